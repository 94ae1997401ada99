// One frame of a full field: twenty generated figures, each playing a clip of its own, updated by
// the squad's per-frame call.

#include <benchmark/benchmark.h>

#include <vector>

#include "game/field/AnimationLibrary.h"
#include "game/field/PlayerCharacter.h"
#include "tests/support/PlayerDataFixture.h"

namespace {

void BM_UpdateTwentyFigures(benchmark::State& state) {
    PlayerData data;
    LoadAnimationLibrary(nullptr, nullptr);
    std::vector<RefPtr<PlayerCharacter>> figures;
    if (!MakeClipPlayingFigures(20, figures)) {
        state.SkipWithError("figure not created");
        return;
    }
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        for (auto& f : figures) f->Update(t, 1.0f / 60.0f, nullptr);
    }
    for (auto& f : figures) f->ReleaseModels();
}
BENCHMARK(BM_UpdateTwentyFigures)->Unit(benchmark::kMicrosecond);

}  // namespace
