/*
 * Measures loading a model from memory, cloning a loaded one, and decoding a 256 by 256 picture.
 * The inputs are generated and encoded by the tools' writers before timing starts, so no file
 * access is measured. Both model benchmarks use the same generated bytes, which keeps their times
 * comparable.
 */
#include <benchmark/benchmark.h>

#include "framework/nixTextureCache.h"
#include "platform/Ni3dsAnimationNode.h"
#include "platform/NiGeometry.h"
#include "platform/NiImageReader.h"
#include "platform/NiProperty.h"
#include "platform/NiStream.h"
#include "tools/common/ImageWriter.h"
#include "tools/common/ModelWriter.h"

namespace {

// About a player: 30 key-framed nodes, 2,000 triangles in textured strips.
std::vector<uint8_t> PlayerSizedModel() {
    const int nodes = 30, triangles = 2000;
    RefPtr<Ni3dsAnimationNode> root = new Ni3dsAnimationNode;
    root->SetName("Scene Root");
    std::vector<NiNode*> all = {root};
    // Integer division rounds down: 2000 / 29 = 68, then 34 quads per mesh, so the 29 meshes hold
    // 1,972 triangles in all.
    int quads = triangles / (nodes - 1) / 2;
    for (int i = 1; i < nodes; ++i) {
        RefPtr<Ni3dsBone> bone = new Ni3dsBone;
        bone->SetName("Bip01 Bone" + std::to_string(i));
        bone->SetTranslate({0, 0, 10.0f});
        bone->SetRotationKeys(new NiRotKey*[2]{new NiRotKey(0, {}), new NiRotKey(1, {})}, 2, true);
        RefPtr<NiTriShapeData> data = new NiTriShapeData;
        // One more column than quads closes the strip: 34 quads need 35 columns of two vertices,
        // 70 in all.
        for (int q = 0; q <= quads; ++q)
            for (int s = 0; s < 2; ++s) {
                data->vertices.push_back({float(q), float(s), 0});
                data->normals.push_back({0, 0, 1});
                data->uvs.push_back({float(q) / quads, float(s)});
            }
        for (int q = 0; q < quads; ++q) {
            // Index of the column's first vertex. For q = 1 it is 2, giving triangles 2, 4, 3 and
            // 3, 4, 5, which share the edge 3-4.
            uint16_t a = uint16_t(q * 2);
            data->triangles.insert(data->triangles.end(),
                                   {a, uint16_t(a + 2), uint16_t(a + 1), uint16_t(a + 1), uint16_t(a + 2), uint16_t(a + 3)});
        }
        RefPtr<NiTriShape> shape = new NiTriShape(data);
        shape->SetName("Mesh" + std::to_string(i));
        RefPtr<NiTextureProperty> tex = new NiTextureProperty;
        tex->SetFileName("Uniform01.bmp");
        shape->AttachProperty(tex);
        bone->AttachChild(shape);
        // Builds a binary tree: nodes 1 and 2 hang under the root, 3 and 4 under node 1.
        all[size_t(i - 1) / 2]->AttachChild(bone);
        all.push_back(bone);
    }
    std::vector<uint8_t> bytes;
    ModelWriter::Write({root.Get()}, bytes);
    return bytes;
}

void BM_LoadPlayerSizedModel(benchmark::State& state) {
    std::vector<uint8_t> bytes = PlayerSizedModel();
    for (auto _ : state) {
        // A new stream per iteration makes every pass load from the start.
        NiStream stream;
        bool ok = stream.Load(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("model did not load");
    }
    // Lets the report show throughput in bytes beside the time.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_LoadPlayerSizedModel)->Unit(benchmark::kMicrosecond);

void BM_ClonePlayerSizedModel(benchmark::State& state) {
    std::vector<uint8_t> bytes = PlayerSizedModel();
    // Loading happens once outside the loop, so only Clone is timed.
    NiStream stream;
    stream.Load(bytes.data(), bytes.size());
    auto* root = static_cast<NiAVObject*>(stream.GetObjectAt(0));
    for (auto _ : state) benchmark::DoNotOptimize(root->Clone());
}
BENCHMARK(BM_ClonePlayerSizedModel)->Unit(benchmark::kMicrosecond);

void BM_DecodeTexture256(benchmark::State& state) {
    std::vector<uint8_t> px(256 * 256 * 4);
    // Neighbouring bytes differ by 31 modulo 256, so no two adjacent pixels are equal.
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 31);
    std::vector<uint8_t> bytes = state.range(0) ? ImageWriter::EncodeTga(256, 256, px.data())
                                                : ImageWriter::EncodeBmp(256, 256, px.data());
    // Must match the encoder chosen above: argument 1 is TGA, 0 is BMP.
    int format = state.range(0) ? NiImageReader::TGA : NiImageReader::BMP;
    for (auto _ : state) {
        RefPtr<NiRawImageData> raw = NiImageReader::Read(bytes.data(), bytes.size(), format);
        if (!raw) state.SkipWithError("picture did not decode");
        benchmark::DoNotOptimize(raw);
    }
}
BENCHMARK(BM_DecodeTexture256)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
