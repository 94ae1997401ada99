// One frame of posing for a full field: twenty figures of thirty bones, each bone keyed with 30
// rotation and 30 position keys, every figure at another clip time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/nixKeyFramedModel.h"
#include "framework/nixKeyGesture.h"

namespace {

const int kFigures = 20, kBones = 30, kKeys = 30;

// Both variants have the same names and tree; only the keyed one carries keys. The root counts as
// one of the kBones nodes, so 29 bones are added.
RefPtr<NiNode> MakeSkeleton(bool keyed) {
    RefPtr<Ni3dsAnimationNode> root = new Ni3dsAnimationNode;
    root->SetName("Scene Root");
    std::vector<Ni3dsAnimationNode*> bones{root.Get()};
    // The parent index works out in threes: bones 0 to 2 hang under the root, 3 to 5 under Bone2,
    // 6 to 8 under Bone5.
    for (int b = 0; b < kBones - 1; ++b) {
        RefPtr<Ni3dsBone> bone = new Ni3dsBone;
        bone->SetName("Bone" + std::to_string(b));
        bone->SetTranslate({0, 0, 10});
        if (keyed) {
            auto** rot = new NiRotKey*[kKeys];
            auto** pos = new NiPosKey*[kKeys];
            for (int k = 0; k < kKeys; ++k) {
                // Keys run from 0 to 29/30 of a second, and the angle below differs per bone and
                // key.
                float t = k / 30.0f;
                rot[k] = new NiRotKey(t, NiQuaternion::FromRotation(Mat3::RotationZ(0.1f * k + 0.01f * b)));
                pos[k] = new NiPosKey(t, {float(k), 0, 10});
            }
            bone->SetRotationKeys(rot, kKeys, true);
            bone->SetPositionKeys(pos, kKeys, true);
        }
        // A branching skeleton: each bone hangs under one of the last few.
        bones[size_t(std::max(0, int(bones.size()) - 1 - b % 3))]->AttachChild(bone);
        bones.push_back(bone);
    }
    return root;
}

void BM_PoseTwentyFigures(benchmark::State& state) {
    // One keyed clip feeds the shared library; the figures themselves are built without keys. All
    // of this setup stays outside the timed loop.
    RefPtr<NiNode> clip = MakeSkeleton(true);
    nixKeyGesture library;
    library.BuildFromScene(clip);
    std::vector<RefPtr<nixKeyFramedModel>> models;
    std::vector<std::unique_ptr<nixKeyGesture>> bound;
    for (int f = 0; f < kFigures; ++f) {
        RefPtr<nixKeyFramedModel> model = new nixKeyFramedModel;
        model->AttachChild(MakeSkeleton(false));
        // The skeleton must be attached first, since GetAt(0) fetches it back from the model.
        model->CollectAnimationNodes(model->GetAt(0));
        auto g = std::make_unique<nixKeyGesture>();
        g->BindToModel(library, model);
        g->Apply();
        models.push_back(model);
        bound.push_back(std::move(g));
    }
    double t = 0.0;
    for (auto _ : state) {
        t += 0.016;
        // Figure f runs f * 0.037 s ahead, so figure 19 is 0.703 s in front of figure 0 and no two
        // share a clip time.
        for (int f = 0; f < kFigures; ++f) models[size_t(f)]->OnIdle(t + f * 0.037, 0.016);
        benchmark::DoNotOptimize(models[0]->GetAt(0)->GetWorldTranslate());
    }
}
BENCHMARK(BM_PoseTwentyFigures)->Unit(benchmark::kMicrosecond);

}  // namespace
