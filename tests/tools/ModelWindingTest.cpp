// Every generated model is wound the way the renderer expects: a triangle's corners run
// counter-clockwise seen from the side its vertex normals point to, which is the side that is drawn.
// Shapes seen from both sides carry the double-sided property instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/NiGeometry.h"
#include "platform/NiNode.h"
#include "platform/NiProperty.h"
#include "platform/NiStream.h"
#include "tests/framework/uDBTestArchive.h"
#include "tools/common/ArchiveWriter.h"
#include "tools/revaraza-data/Generator.h"
#include "tools/revaraza-data/StadiumPiece.h"

namespace {

struct Facing {
    std::string shape;
    size_t triangles = 0, backwards = 0;
};

// Triangles whose corners turn the other way round from their normals, in every single-sided shape.
void CheckShapes(const NiAVObject* obj, bool doubleSided, float handedness, std::vector<Facing>& out) {
    if (!obj) return;
    if (auto* d = static_cast<NiDoubleSidedProperty*>(obj->GetProperty(NiProperty::DOUBLE_SIDED)))
        doubleSided = d->doubleSided;
    const NiTransform& local = obj->GetLocalTransform();
    const Mat3& r = local.rotate;
    handedness *= local.scale * r.GetColumn(0).Dot(r.GetColumn(1).Cross(r.GetColumn(2))) < 0.0f ? -1.0f : 1.0f;
    if (auto* geom = NiDynamicCast<const NiTriBasedGeom>(obj)) {
        const NiTriShapeData* data = geom->GetData();
        if (!data || doubleSided) return;
        Facing f;
        f.shape = geom->GetName();
        const auto& v = data->vertices;
        const auto& n = data->normals;
        for (size_t i = 0; i + 2 < data->triangles.size(); i += 3) {
            uint16_t a = data->triangles[i], b = data->triangles[i + 1], c = data->triangles[i + 2];
            Vec3 e1 = v[b] - v[a], e2 = v[c] - v[a];
            Vec3 face = e1.Cross(e2) * handedness;
            // A sliver (the corners of a sphere's pole, rounded apart) faces nowhere in particular.
            if (face.Length() <= 1e-4f * (e1.Dot(e1) + e2.Dot(e2))) continue;
            ++f.triangles;
            // A shape without normals is lit by none: nothing says which way it faces but its use.
            if (n.size() != v.size()) continue;
            Vec3 normal = n[a] + n[b] + n[c];
            if (face.Dot(normal) < 0.0f) ++f.backwards;
        }
        out.push_back(f);
        return;
    }
    if (auto* node = NiDynamicCast<const NiNode>(obj))
        for (const auto& c : node->GetChildren()) CheckShapes(c.Get(), doubleSided, handedness, out);
}

TEST(ModelWinding, EveryGeneratedShapeFacesTheWayItsNormalsPoint) {
    ScratchDir raw;
    std::string error;
    ASSERT_TRUE(WritePieces(raw.path(), DataPiece::Registry(), &error)) << error;
    int models = 0;
    for (const ArchiveInput& in : CollectFolder(raw.path())) {
        std::string name = in.name;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".nif") != 0) continue;
        // Collision models are never drawn, and the collision test takes a triangle from either side.
        if (name.find("physics") != std::string::npos) continue;
        std::vector<uint8_t> bytes = ReadBytes(in.file);
        NiStream stream;
        ASSERT_TRUE(stream.Load(bytes.data(), bytes.size())) << in.name << ": " << stream.GetLastError();
        ++models;
        std::vector<Facing> shapes;
        for (size_t i = 0; i < stream.GetObjectCount(); ++i)
            CheckShapes(NiDynamicCast<NiAVObject>(stream.GetObjectAt(i)), false, 1.0f, shapes);
        for (const Facing& f : shapes)
            EXPECT_EQ(f.backwards, 0u) << in.name << " / " << f.shape << ": " << f.backwards << " of " << f.triangles
                                       << " triangles face away from their normals";
    }
    EXPECT_GT(models, 20);
}

}  // namespace

// The walls and fences round the field are seen from the stands behind them too.
TEST(ModelWinding, FencesAreDrawnFromBothSides) {
    int fences = 0;
    for (int level = 0; level < 4; ++level) {
        std::vector<uint8_t> bytes = StadiumData::FenceModel(level);
        NiStream stream;
        ASSERT_TRUE(stream.Load(bytes.data(), bytes.size())) << stream.GetLastError();
        auto* root = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
        ASSERT_NE(root, nullptr);
        for (const char* name : {"outfield wall", "side fences", "backstop"}) {
            NiAVObject* fence = root->GetObjectByName(name);
            ASSERT_NE(fence, nullptr) << name;
            auto* sides = static_cast<NiDoubleSidedProperty*>(fence->GetProperty(NiProperty::DOUBLE_SIDED));
            EXPECT_TRUE(sides && sides->doubleSided) << "level " << level << ": " << name;
            ++fences;
        }
    }
    EXPECT_EQ(fences, 12);
}
