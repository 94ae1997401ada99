// One frame of a game at 640x480 in the GL renderer: the generated National ballpark with its
// trees, the two sky domes and the fog, twenty posed figures each playing a clip, seen from the
// follow camera's spot behind home plate; the sky and the figures stepped as a frame steps them.
// Reports the median and the 99th percentile frame time and the triangles counted.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/nixRandom.h"
#include "framework/nixSkyDome.h"
#include "game/field/AnimationLibrary.h"
#include "game/field/GameServices.h"
#include "game/field/PlayerCharacter.h"
#include "game/field/qvtRevarazaScene.h"
#include "game/match/presentation/ClodTriangleCounter.h"
#include "game/match/presentation/StadiumScene.h"
#include "platform/NiA3dSoundSystem.h"
#include "tests/support/FixedWeatherSky.h"
#include "tests/support/FrameTimes.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/GeneratedStadium.h"
#include "tests/support/PlayerDataFixture.h"

namespace {

// Figures, ballpark and scene are held in the inner block, so their references are dropped before
// the sound system shuts down. SkipWithError only marks the run, so each failure also has to
// return.
void BM_StadiumFrame(benchmark::State& state) {
    // The last argument, 0, keeps a driver already chosen in the environment.
    setenv("ALSOFT_DRIVERS", "null", 0);
    GLTestWindow win;
    if (!win.Renderer()) {
        state.SkipWithError(win.Why().c_str());
        return;
    }
    if (!NiA3dSoundSystem::GetSoundSystem()->Startup()) {
        state.SkipWithError("no sound device for the game scene");
        return;
    }
    {
        // The figures first, from the player data; then the ballpark from the stadium data.
        auto players = std::make_unique<PlayerData>();
        LoadAnimationLibrary(nullptr, nullptr);
        std::vector<RefPtr<PlayerCharacter>> figures;
        if (!MakeClipPlayingFigures(20, figures)) {
            state.SkipWithError("figure not created");
            return;
        }
        // Five figures to a row, with i / 5 an integer division: figure 7 stands at x = 2 * 7 - 14
        // = 0 and z = 1 * 14 + 1 = 15.
        for (size_t i = 0; i < figures.size(); ++i)
            figures[i]->SetTranslate(Vec3(float(i % 5) * 7.0f - 14.0f, 0.0f, float(i / 5) * 14.0f + 1.0f));

        GeneratedStadium data;
        gGameServices.textureFilterMode = 1;
        RefPtr<qvtRevarazaScene> scene = new qvtRevarazaScene;
        scene->SetDisplay(win.Renderer());
        if (!scene->Init()) {
            state.SkipWithError("game scene not made");
            return;
        }
        gGameServices.scene = scene;
        scene->SetFullViewport(true);
        scene->SetActiveCamera(1);
        auto sky = std::make_unique<FixedWeatherSky>();
        sky->SetRenderer(win.Renderer());
        // Cloud 0.1 falls between two sky pictures with a mix of 0.6, so both domes take part in
        // the blend.
        sky->values = {0.1f, 0.0f, 1.0f, 0.3f};
        for (int i = 0; i < sky->GetDomeCount(); ++i) scene->AttachToLayer1(sky->GetDome(i));
        scene->AttachProperty(sky->GetFogProperty());
        // Seeded right before the load, so that its draws, such as the backdrop variant, do not
        // depend on how many numbers the setup above has taken.
        gRandom.Seed(1234);
        RefPtr<StadiumScene> stadium = new StadiumScene;
        if (!stadium->Load(3, 0, nullptr, nullptr, 1.0f, false, false)) {
            state.SkipWithError(stadium->GetLoadError().c_str());
            return;
        }
        stadium->AttachToScene(scene);
        for (auto& figure : figures) scene->AttachToLayer0(figure);
        NiCamera* camera = scene->GetCamera(1);
        camera->SetTranslate(Vec3(0.0f, 2.9f, -7.3f));
        // Updated after the move and again after the turn, so that LookAt works from the new
        // position and the frames see the new direction.
        camera->Update(0.0f);
        camera->LookAt(Vec3(0.0f, 1.0f, 15.0f));
        camera->Update(0.0f);
        ClodTriangleCounter::Install();

        float t = 0.0f;
        uint32_t triangles = 0;
        // Time moves by a fixed 1/60 s however long a frame really takes, so each run poses the
        // same frames. Finish makes the measured time include the drawing and not just its
        // queueing. The counter is read and then reset, so it holds one frame's triangles.
        auto frame = [&] {
            t += 1.0f / 60.0f;
            sky->Update(1.0f / 60.0f);
            for (auto& f : figures) f->Update(t, 1.0f / 60.0f, nullptr);
            scene->RenderFrame(t);
            win.Renderer()->Present();
            win.Renderer()->Finish();
            triangles = ClodTriangleCounter::GetTrianglesDrawn();
            ClodTriangleCounter::Reset();
        };
        // The warm-up runs the same lambda, so t carries on from there into the timed frames.
        FrameTimes::WarmUp(frame);
        FrameTimes times;
        for (auto _ : state) times.Time(frame);
        times.Report(state);
        // This is the count of the last frame drawn, not a sum or a mean.
        state.counters["triangles"] = double(triangles);
        state.counters["trees"] = double(stadium->GetTreeCount());

        // Teardown runs backwards: the domes and the fog property come from the sky, so they leave
        // the scene before the sky is destroyed.
        NiClod::SetDrawCallback(nullptr, 0);
        for (auto& figure : figures) scene->DetachChild(figure);
        stadium->DetachFromScene(scene);
        scene->DetachProperty(sky->GetFogProperty());
        for (int i = 0; i < sky->GetDomeCount(); ++i) scene->DetachChild(sky->GetDome(i));
        sky.reset();
        ResetGameServices();
        scene->Shutdown();
        for (auto& f : figures) f->ReleaseModels();
    }
    NiA3dSoundSystem::GetSoundSystem()->Shutdown();
}
// The fixed iteration count makes the loop time exactly TIMED_FRAMES frames instead of a number
// the library picks.
BENCHMARK(BM_StadiumFrame)->Unit(benchmark::kMillisecond)->Iterations(FrameTimes::TIMED_FRAMES)->Repetitions(1);

}  // namespace
