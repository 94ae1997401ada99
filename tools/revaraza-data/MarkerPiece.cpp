/*
 * Builds a flat textured ring and the picture that covers it, both in memory, and hands them over
 * to be written. Files pairs each relative path with the bytes from RingModel or RingTexture, and
 * Write passes that list to the context. The model refers to its texture by name, so that name and
 * the texture's path in Files must change together.
 */
#include "tools/revaraza-data/MarkerPiece.h"

#include <cmath>

#include "platform/NiGeometry.h"
#include "platform/NiNode.h"
#include "platform/NiProperty.h"
#include "tools/common/ImageWriter.h"
#include "tools/common/ModelWriter.h"
#include "tools/revaraza-data/DataPiece.h"

namespace MarkerData {

namespace {
constexpr float PI = 3.14159265f;
constexpr int SEGMENTS = 40;
}  // namespace

std::vector<uint8_t> RingModel() {
    // A flat ring in the model's x-y plane, facing +z: up once the model is turned to y-up. The
    // texture's u runs round the ring, v across it.
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    // The loop runs to SEGMENTS inclusive, giving 41 pairs of points. The last pair lies on the
    // first but has u 1 instead of 0; sharing the first pair would squeeze the whole texture
    // backwards into the last segment.
    for (int s = 0; s <= SEGMENTS; ++s) {
        float phi = 2.0f * PI * float(s) / SEGMENTS;
        float c = std::cos(phi), n = std::sin(phi);
        data->vertices.push_back({c * INNER_RADIUS, n * INNER_RADIUS, 0});
        data->vertices.push_back({c * OUTER_RADIUS, n * OUTER_RADIUS, 0});
        data->normals.push_back({0, 0, 1});
        data->normals.push_back({0, 0, 1});
        data->uvs.push_back({float(s) / SEGMENTS, 0.0f});
        data->uvs.push_back({float(s) / SEGMENTS, 1.0f});
    }
    for (int s = 0; s < SEGMENTS; ++s) {
        // Even indices are inner points and odd ones outer. Segment 0 gives triangles 0 1 2 and 2
        // 1 3, counter-clockwise seen from +z, in agreement with the normals.
        uint16_t a = uint16_t(2 * s), b = uint16_t(a + 1), c = uint16_t(a + 2), d = uint16_t(a + 3);
        data->triangles.insert(data->triangles.end(), {a, b, c, c, b, d});
    }
    RefPtr<NiTriShape> shape = new NiTriShape(data);
    shape->SetName("Active Player Marker");
    RefPtr<NiTextureProperty> texture = new NiTextureProperty;
    texture->SetFileName("Active Player Marker.tga");
    shape->AttachProperty(texture);
    RefPtr<NiAlphaProperty> alpha = new NiAlphaProperty;
    // Without blending the texture's alpha would not fade the ring's edges.
    alpha->blending = true;
    shape->AttachProperty(alpha);
    RefPtr<NiNode> root = new NiNode;
    root->SetName("Scene Root");
    root->AttachChild(shape);
    std::vector<uint8_t> bytes;
    ModelWriter::Write({root.Get()}, bytes);
    return bytes;
}

std::vector<uint8_t> RingTexture() {
    // Bright yellow with four dark arrow heads round the ring, so that its spin can be seen; the
    // edges fade out.
    const int width = 128, height = 16;
    std::vector<uint8_t> rgba(width * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(y * width + x) * 4];
            float u = (x + 0.5f) / width * 4.0f, v = (y + 0.5f) / height;
            float inQuarter = u - std::floor(u);
            // A slanted stripe bent at mid-height: its centre is at 0.5 of the quarter in the
            // middle and moves to 0.65 at the edges, which makes the arrow head.
            bool arrow = std::fabs(inQuarter - 0.5f - 0.3f * std::fabs(v - 0.5f)) < 0.06f;
            float edge = std::fmin(v, 1.0f - v) * 2.0f;
            p[0] = arrow ? 40 : 255;
            p[1] = arrow ? 40 : 215;
            p[2] = arrow ? 12 : 20;
            // Alpha climbs over the outer sixth on each side, then holds at 235: row 0 gets 0.1875
            // * 235 = 44, row 3 is already full.
            p[3] = uint8_t(std::fmin(1.0f, edge * 3.0f) * 235.0f);
        }
    return ImageWriter::EncodeTga(width, height, rgba.data());
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> Files() {
    return {
        {"Data/Field/Active Player Marker.nif", RingModel()},
        {"Data/Textures/Fields/Active Player Marker.tga", RingTexture()},
    };
}

}  // namespace MarkerData

namespace {

class MarkerPiece : public DataPiece {
public:
    const char* GetName() const override { return "marker"; }
    bool Write(const DataContext& context) override { return context.WriteFiles("marker", MarkerData::Files()); }
};

REVARAZA_DATA_PIECE(MarkerPiece);

}  // namespace
