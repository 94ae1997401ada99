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
    const int clips[] = {75, 72, 68, 3, 65, 83, 82, 87, 16, 17};
    for (int i = 0; i < 20; ++i) {
        RefPtr<PlayerRecord> record = new PlayerRecord;
        record->mSex = uint8_t(i % 3 != 0);
        record->mBuild = uint32_t(i % 4);
        RefPtr<PlayerCharacter> figure = new PlayerCharacter;
        if (figure->Create(record, i % 10, 0, 2) != 0) {
            state.SkipWithError("figure not created");
            return;
        }
        int clip = clips[i % 10];
        figure->ShowBatterModel(clip == 16 || clip == 17);
        figure->QueueGesture(figure->MapGesture(clip));
        figure->SetQueuedId(1);
        figure->StartQueue(0.0f, 0.0f);
        figures.push_back(figure);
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
