// One frame of the game window as the player sees it: the real application object at 640x480 in the
// GL renderer, a computer-against-computer game of twenty figures at the fixed step, the park under
// its sky through the director's camera, the head-up display and the simulation step, finished on
// the GPU each frame. Reports the median, the 95th and the 99th percentile over the timed frames.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/nixFrameTrace.h"
#include "framework/nixRandom.h"
#include "game/data/GameSettings.h"
#include "game/data/TeamList.h"
#include "game/field/AnimationLibrary.h"
#include "game/field/MatchState.h"
#include "game/match/play/PlayManager.h"
#include "game/match/presentation/CameraDirector.h"
#include "game/match/session/GameSession.h"
#include "platform/NiGLRenderer.h"
#include "platform/PlatformSettings.h"
#include "shell/app/RevarazaApp.h"
#include "shell/app/ScreenTable.h"
#include "tests/support/FrameTimes.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/SeededTeamFile.h"
#include "tools/common/Install.h"
#include "tools/revaraza-data/Generator.h"

namespace {

constexpr int kWarmUpFrames = 120, kTimedFrames = 600;
// An inning is over well within this many frames of the fixed step.
constexpr int kInningFrameLimit = 30000;

// The application on generated data with a computer-against-computer game on screen; null (with the
// reason given to the benchmark) when any of it cannot be made.
std::unique_ptr<RevarazaApp> StartGameOnScreen(benchmark::State& state, ScratchSettings& scratch) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X server");
        return nullptr;
    }
    ::setenv("REVARAZA_MESSAGE_BOXES", "off", 1);
    const auto data = scratch.Root() / "data";
    std::string error;
    if (!GenerateDataSet(data, DataPiece::Registry(), &error) || !WriteInstallValues(data) ||
        !WriteSeededTeamFile(data, 3)) {
        state.SkipWithError(("no data: " + error).c_str());
        return nullptr;
    }
    PlatformSettings::SetValue(GameSettings::GetRegistryKey(), "PinValue", "1");
    auto app = std::make_unique<RevarazaApp>("", 1);
    if (!app->Init()) {
        state.SkipWithError("the application did not start");
        return nullptr;
    }
    LoadAnimationLibrary(nullptr, nullptr);
    RefPtr<TeamRecord> slots[RevarazaApp::TEAM_SLOTS];
    slots[0] = app->GetTeamList()->At(0);
    slots[1] = app->GetTeamList()->At(1);
    gRandom.Seed(7);
    if (!app->StartGame(GAME_COMPUTER_COMPUTER, slots, 0, 0, nullptr, nullptr)) {
        state.SkipWithError("the game did not start");
        return nullptr;
    }
    // The same shots every run: the director's own generator otherwise follows the calendar.
    if (CameraDirector* director = app->GetGame()->GetCameraDirector()) director->GetRandom().Seed(7);
    app->ChangeScreen(SCREEN_GAME);
    return app;
}

void BM_GameWindowFrame(benchmark::State& state) {
    ScratchSettings scratch;
    auto app = StartGameOnScreen(state, scratch);
    if (!app) return;
    auto* gl = dynamic_cast<NiGLRenderer*>(app->GetRenderer().Get());
    double t = 0.0;
    auto frame = [&] {
        t += 1.0 / 60.0;
        app->Frame(t, 1.0 / 60.0, false);
        if (gl) gl->Finish();
    };
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    FrameTimes times;
    for (auto _ : state) times.Time(frame);
    times.Report(state);
    state.counters["gl"] = gl ? 1.0 : 0.0;
    app.reset();
    ClearAnimationLibrary();
}
BENCHMARK(BM_GameWindowFrame)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames);

// The first inning of the same game on screen, frame by frame, with where each frame's time went
// (scene, head-up display, the game's update, present and the wait for the GPU) and what happened
// in it: textures uploaded, data files read, 2-D redraws, heap grown. A frame is slow when it takes
// more than 1.5 times the median; the slow_* counters say how many slow frames had each of those
// in them. REVARAZA_FRAME_TRACE names a file that gets every frame as a line of text.
void BM_GameWindowInning(benchmark::State& state) {
    ScratchSettings scratch;
    auto app = StartGameOnScreen(state, scratch);
    if (!app) return;
    auto* gl = dynamic_cast<NiGLRenderer*>(app->GetRenderer().Get());
    PlayManager* play = app->GetGame() ? app->GetGame()->GetPlayManager() : nullptr;
    MatchState* match = play ? play->GetMatchState() : nullptr;
    if (!gl || !match) {
        state.SkipWithError("no GL renderer or no match");
        return;
    }
    struct Traced {
        double ms;
        nixFrameTrace::Totals phases;
        int uploads;
        bool heapGrew;
    };
    std::vector<Traced> frames;
    frames.reserve(kInningFrameLimit);
    double t = 0.0;
    auto heap = [] {
        struct mallinfo2 m = mallinfo2();
        return m.arena + m.hblkhd;
    };
    for (auto _ : state) {
        nixFrameTrace::SetOn(true);
        while (match->GetInning() < 2 && frames.size() < size_t(kInningFrameLimit) && !play->IsGameOver()) {
            const int uploads = gl->GetTextureUploadCount();
            const size_t heapBefore = heap();
            auto start = std::chrono::steady_clock::now();
            t += 1.0 / 60.0;
            app->Frame(t, 1.0 / 60.0, false);
            nixFrameTrace::Mark(nixFrameTrace::PRESENT);
            gl->Finish();
            nixFrameTrace::End();
            Traced f;
            f.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            f.phases = nixFrameTrace::Take();
            f.uploads = gl->GetTextureUploadCount() - uploads;
            f.heapGrew = heap() > heapBefore;
            frames.push_back(f);
        }
        nixFrameTrace::SetOn(false);
    }
    if (frames.empty()) return;
    std::vector<double> sorted;
    for (const Traced& f : frames) sorted.push_back(f.ms);
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](size_t percent) { return sorted[std::min(sorted.size() - 1, sorted.size() * percent / 100)]; };
    const double median = at(50);
    state.counters["frames"] = double(frames.size());
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = at(95);
    state.counters["p99_ms"] = at(99);
    state.counters["max_ms"] = sorted.back();
    const char* names[nixFrameTrace::PHASES] = {"scene", "hud", "update", "present"};
    for (int p = 0; p < nixFrameTrace::PHASES; ++p) {
        std::vector<double> phase;
        for (const Traced& f : frames) phase.push_back(f.phases.ms[p]);
        std::sort(phase.begin(), phase.end());
        state.counters[std::string(names[p]) + "_median_ms"] = phase[phase.size() / 2];
        state.counters[std::string(names[p]) + "_p99_ms"] = phase[std::min(phase.size() - 1, phase.size() * 99 / 100)];
    }
    int slow = 0, uploads = 0, reads = 0, redraws = 0, heapGrew = 0, unexplained = 0;
    for (const Traced& f : frames) {
        if (f.ms <= 1.5 * median) continue;
        ++slow;
        uploads += f.uploads > 0;
        reads += f.phases.fileReads > 0;
        redraws += f.phases.redraws > 0;
        heapGrew += f.heapGrew;
        unexplained += f.uploads == 0 && f.phases.fileReads == 0 && f.phases.redraws == 0 && !f.heapGrew;
    }
    state.counters["slow"] = slow;
    state.counters["slow_upload"] = uploads;
    state.counters["slow_file_read"] = reads;
    state.counters["slow_redraw"] = redraws;
    state.counters["slow_heap_grew"] = heapGrew;
    state.counters["slow_none_of_these"] = unexplained;
    if (const char* path = std::getenv("REVARAZA_FRAME_TRACE")) {
        if (FILE* out = std::fopen(path, "w")) {
            std::fprintf(out, "frame ms scene hud update present uploads file_reads redraws heap_grew files\n");
            for (size_t i = 0; i < frames.size(); ++i) {
                const Traced& f = frames[i];
                std::fprintf(out, "%zu %.3f %.3f %.3f %.3f %.3f %d %d %d %d", i, f.ms, f.phases.ms[0], f.phases.ms[1],
                             f.phases.ms[2], f.phases.ms[3], f.uploads, f.phases.fileReads, f.phases.redraws,
                             int(f.heapGrew));
                for (const std::string& name : f.phases.filesRead) std::fprintf(out, " %s", name.c_str());
                std::fprintf(out, "\n");
            }
            std::fclose(out);
        }
    }
    app.reset();
    ClearAnimationLibrary();
}
BENCHMARK(BM_GameWindowInning)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
