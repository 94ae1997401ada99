#include "tools/revaraza-data/BallPiece.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/NiGeometry.h"
#include "platform/NiNode.h"
#include "platform/NiProperty.h"
#include "tools/common/ImageWriter.h"
#include "tools/common/ModelWriter.h"
#include "tools/revaraza-data/DataPiece.h"

namespace BallData {

namespace {

constexpr float PI = 3.14159265f;

std::vector<uint8_t> WriteModel(NiAVObject* root) {
    std::vector<uint8_t> bytes;
    ModelWriter::Write({root}, bytes);
    return bytes;
}

RefPtr<NiTextureProperty> Texture(const char* file) {
    RefPtr<NiTextureProperty> t = new NiTextureProperty;
    t->SetFileName(file);
    return t;
}

uint8_t Clamp(float v) { return uint8_t(std::clamp(v, 4.0f, 255.0f)); }

}  // namespace

std::vector<uint8_t> BallModel() {
    // A UV sphere: the same from every side, so however it is hung it looks right.
    const int rings = 12, segments = 16;
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    for (int r = 0; r <= rings; ++r) {
        float theta = PI * float(r) / rings;
        for (int s = 0; s <= segments; ++s) {
            float phi = 2.0f * PI * float(s) / segments;
            Vec3 n(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
            data->vertices.push_back(n * BALL_RADIUS);
            data->normals.push_back(n);
            data->uvs.push_back({float(s) / segments, float(r) / rings});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            uint16_t a = uint16_t(r * (segments + 1) + s), b = uint16_t(a + segments + 1);
            data->triangles.insert(data->triangles.end(), {a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1)});
        }
    RefPtr<NiTriShape> shape = new NiTriShape(data);
    shape->SetName("Ball");
    shape->AttachProperty(Texture("balltext00.bmp"));
    RefPtr<NiNode> root = new NiNode;
    root->SetName("Scene Root");
    root->AttachChild(shape);
    return WriteModel(root);
}

std::vector<uint8_t> TargetModel() {
    // A flat disc in the model's x-y plane, facing +z: up once the model is turned to y-up.
    const int segments = 32;
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    data->vertices.push_back({0, 0, 0});
    data->normals.push_back({0, 0, 1});
    data->uvs.push_back({0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        float phi = 2.0f * PI * float(s) / segments;
        data->vertices.push_back({std::cos(phi) * TARGET_RADIUS, std::sin(phi) * TARGET_RADIUS, 0});
        data->normals.push_back({0, 0, 1});
        data->uvs.push_back({0.5f + 0.5f * std::cos(phi), 0.5f - 0.5f * std::sin(phi)});
    }
    for (int s = 0; s < segments; ++s)
        data->triangles.insert(data->triangles.end(), {0, uint16_t(s + 1), uint16_t(s + 2)});
    RefPtr<NiTriShape> shape = new NiTriShape(data);
    shape->SetName("Target");
    shape->AttachProperty(Texture("Target.tga"));
    RefPtr<NiAlphaProperty> alpha = new NiAlphaProperty;
    alpha->blending = true;
    shape->AttachProperty(alpha);
    RefPtr<NiNode> root = new NiNode;
    root->SetName("Scene Root");
    root->AttachChild(shape);
    return WriteModel(root);
}

std::vector<uint8_t> DirtTexture(int level) {
    // White leather with red stitching, browner and blotchier with every level.
    const int size = 64;
    std::vector<uint8_t> rgba(size * size * 4);
    float dirt = float(std::clamp(level, 0, 7)) / 7.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &rgba[(y * size + x) * 4];
            float u = float(x) / size, v = float(y) / size;
            bool stitch = std::fabs(v - 0.5f - 0.2f * std::sin(u * 2.0f * PI)) < 0.03f;
            float blotch = 0.5f + 0.5f * std::sin(u * 23.0f + std::sin(v * 17.0f)) * std::cos(v * 19.0f);
            float brown = dirt * (0.35f + 0.65f * blotch);
            float r = stitch ? 200 : 245, g = stitch ? 30 : 242, b = stitch ? 30 : 235;
            p[0] = Clamp(r + (120 - r) * brown);
            p[1] = Clamp(g + (85 - g) * brown);
            p[2] = Clamp(b + (50 - b) * brown);
            p[3] = 255;
        }
    return ImageWriter::EncodeBmp(size, size, rgba.data());
}

std::vector<uint8_t> TargetTexture() {
    // Red and white rings, fading out at the rim.
    const int size = 64;
    std::vector<uint8_t> rgba(size * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &rgba[(y * size + x) * 4];
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            bool red = int(r * 5.0f) % 2 == 0;
            p[0] = red ? 220 : 250;
            p[1] = red ? 30 : 250;
            p[2] = red ? 30 : 250;
            p[3] = uint8_t(r >= 1.0f ? 0 : 230);
        }
    return ImageWriter::EncodeTga(size, size, rgba.data());
}

namespace {

// A 32 x 32 glow of one colour whose cover at each pixel is cover(r, ray): r the distance from the
// centre in half-sizes, ray 0-1 across six rays turned by 'sparkle'.
template <class Cover>
std::vector<uint8_t> Glow(uint8_t red, uint8_t green, uint8_t blue, float sparkle, Cover cover) {
    const int size = 32;
    std::vector<uint8_t> rgba(size * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &rgba[(y * size + x) * 4];
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            float ray = 0.5f + 0.5f * std::cos(std::atan2(dy, dx) * 6.0f + sparkle);
            p[0] = red;
            p[1] = green;
            p[2] = blue;
            p[3] = uint8_t(std::clamp(cover(r, ray), 0.0f, 1.0f) * 255.0f);
        }
    return ImageWriter::EncodeTga(size, size, rgba.data());
}

}  // namespace

// Ten frames of a white disc, opaque out to 72-80 % of the half-size, that fades to nothing at the
// ends of its turning rays. The normal trail's quads are 5 to 10 cm wide, a few pixels on screen,
// and drawn from the image's smallest levels, which average the whole image: it must cover most
// of it (about 55-60 %) to be seen against the sky.
std::vector<uint8_t> TrailImage(int frame) {
    const float core = 0.72f + 0.02f * float(frame % 5);
    return Glow(255, 255, 255, 0.6f * float(frame % 10), [core](float r, float ray) {
        const float edge = core + (1.0f - core) * (0.6f + 0.4f * ray);
        return (edge - r) / (edge - core);
    });
}

// The home-run look's soft orange star, drawn at up to 0.7 m.
std::vector<uint8_t> RocketImage() {
    return Glow(255, 200, 120, 0.0f, [](float r, float ray) { return (1.0f - r) * (0.75f + 0.25f * ray); });
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> Files() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    files.emplace_back("Data/Field/redWhiteRevaraza1.nif", BallModel());
    files.emplace_back("Data/Field/Target.nif", TargetModel());
    for (int level = 0; level <= 7; ++level) {
        char name[64];
        std::snprintf(name, sizeof name, "Data/Textures/Fields/balltext0%d.bmp", level);
        files.emplace_back(name, DirtTexture(level));
    }
    files.emplace_back("Data/Textures/Fields/Target.tga", TargetTexture());
    for (int frame = 0; frame < 10; ++frame) {
        char name[64];
        std::snprintf(name, sizeof name, "Data/Textures/Fields/BallTrail%02d.tga", frame + 1);
        files.emplace_back(name, TrailImage(frame));
    }
    files.emplace_back("Data/Textures/Fields/Rocket.tga", RocketImage());
    return files;
}

}  // namespace BallData

namespace {

class BallPiece : public DataPiece {
public:
    const char* GetName() const override { return "ball"; }
    bool Write(const DataContext& context) override { return context.WriteAll("ball", BallData::Files()); }
};

}  // namespace

REVARAZA_DATA_PIECE(BallPiece);
