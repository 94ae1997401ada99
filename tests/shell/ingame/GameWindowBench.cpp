// One frame of the game window as the player sees it: the real application object at 640x480 in the
// GL renderer, a computer-against-computer game of twenty figures at the fixed step, the park under
// its sky through the director's camera, the head-up display and the simulation step, finished on
// the GPU each frame. Reports the median and the 99th percentile over the timed frames.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/nixRandom.h"
#include "game/data/GameSettings.h"
#include "game/data/TeamList.h"
#include "game/field/AnimationLibrary.h"
#include "game/match/presentation/CameraDirector.h"
#include "game/match/session/GameSession.h"
#include "platform/NiGLRenderer.h"
#include "platform/PlatformSettings.h"
#include "shell/app/RevarazaApp.h"
#include "shell/app/ScreenTable.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/SeededTeamFile.h"
#include "tools/common/Install.h"
#include "tools/revaraza-data/Generator.h"

namespace {

constexpr int kWarmUpFrames = 120, kTimedFrames = 600;

void BM_GameWindowFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X server");
        return;
    }
    ::setenv("REVARAZA_MESSAGE_BOXES", "off", 1);
    ScratchSettings scratch;
    const auto data = scratch.Root() / "data";
    std::string error;
    if (!GenerateDataSet(data, DataPiece::Registry(), &error) || !WriteInstallValues(data) ||
        !WriteSeededTeamFile(data, 3)) {
        state.SkipWithError(("no data: " + error).c_str());
        return;
    }
    PlatformSettings::SetValue(GameSettings::GetRegistryKey(), "PinValue", "1");
    auto app = std::make_unique<RevarazaApp>("", 1);
    if (!app->Init()) {
        state.SkipWithError("the application did not start");
        return;
    }
    LoadAnimationLibrary(nullptr, nullptr);
    RefPtr<TeamRecord> slots[RevarazaApp::TEAM_SLOTS];
    slots[0] = app->GetTeamList()->At(0);
    slots[1] = app->GetTeamList()->At(1);
    gRandom.Seed(7);
    if (!app->StartGame(GAME_COMPUTER_COMPUTER, slots, 0, 0, nullptr, nullptr)) {
        state.SkipWithError("the game did not start");
        return;
    }
    // The same shots every run: the director's own generator otherwise follows the calendar.
    if (CameraDirector* director = app->GetGame()->GetCameraDirector()) director->GetRandom().Seed(7);
    app->ChangeScreen(SCREEN_GAME);
    auto* gl = dynamic_cast<NiGLRenderer*>(app->GetRenderer().Get());
    double t = 0.0;
    auto frame = [&] {
        t += 1.0 / 60.0;
        app->Frame(t, 1.0 / 60.0, false);
        if (gl) gl->Finish();
    };
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    std::vector<double> ms;
    ms.reserve(kTimedFrames);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
    state.counters["gl"] = gl ? 1.0 : 0.0;
    app.reset();
    ClearAnimationLibrary();
}
BENCHMARK(BM_GameWindowFrame)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames);

}  // namespace
