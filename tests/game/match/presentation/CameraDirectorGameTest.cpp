// The camera director over whole computer games of the simulator, headless, at the fixed step:
// every frame's camera position and aim are finite, the camera stays above the ground, a camera
// that follows the play stays inside the fence, and no fixed view lies beyond the flyover's
// corners. The share of time in each shot is written to the test's output.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "framework/nixSlushCamera.h"
#include "game/field/GameServices.h"
#include "game/field/qvtRevarazaScene.h"
#include "game/match/play/FlatStadium.h"
#include "game/match/presentation/CameraDirector.h"
#include "platform/NiHeadlessRenderer.h"
#include "tests/support/CameraDirectorFixture.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/SoundDevice.h"
#include "tools/revaraza-sim/Simulator.h"

namespace {

// Indexed by CameraShot, so the order must follow the enum and each shot needs a name: a gap would
// leave a null pointer, from which PlayGame would build a string. The tests look frames up by
// these texts, so a rename has to be made there too.
const char* const SHOT_NAMES[SHOT_COUNT] = {
    "preset view",         "idle sequence",   "follow flight",       "lock on",
    "home run",            "home-run trot",   "over the shoulder",   "chase ball",
    "throw to first",      "throw to second (third side)", "throw to second (first side)",
    "throw to third",      "hold",            "foul from first side", "foul from third side",
};

// Needed beside the range checks, because comparisons with NaN are false: a NaN height would pass
// the test for being too low.
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Shots whose camera goes where the play goes.
bool Follows(CameraShot s) {
    return s == SHOT_FOLLOW_FLIGHT || s == SHOT_LOCK_ON || s == SHOT_CHASE_BALL || s == SHOT_OVER_SHOULDER ||
           s == SHOT_HOME_RUN_TROT;
}

// Running totals and extremes of one game. The lowest height starts huge so that the first frame
// replaces it.
struct CameraRecord {
    int frames = 0, badFrames = 0;
    double directorSeconds = 0.0, gameSeconds = 0.0;
    float lowest = 1e9f, farthest = 0.0f, farthestFollowing = 0.0f;
    std::string firstBad;
    std::map<std::string, int> framesIn;
};

// Fixture holding the scene and the data folder. PlayGame hooks a director into the simulator and
// judges the camera after each frame; the tests then check the record it filled.
class CameraDirectorGameTest : public SoundDeviceTest {
protected:
    void SetUp() override {
        SoundDeviceTest::SetUp();
        ASSERT_TRUE(data.Ok()) << data.Error();
        renderer = new NiHeadlessRenderer;
        scene = new qvtRevarazaScene;
        scene->SetDisplay(renderer);
        // Set before the scene's Init, as are the renderer and the display.
        gGameServices.textureFilterMode = 1;
        ASSERT_TRUE(scene->Init());
    }
    void TearDown() override {
        // The scene is let go while the services and the sound device still stand.
        scene = nullptr;
        ResetGameServices();
        SoundDeviceTest::TearDown();
    }

    // One game of the mode from the seed with a director on it; false when the game did not run.
    bool PlayGame(int32_t mode, uint32_t seed, CameraRecord& out, SimGame& game) {
        Simulator sim;
        std::string error;
        if (!sim.Open(data.Folder(), error)) {
            ADD_FAILURE() << error;
            return false;
        }
        RefPtr<CameraDirector> director;
        nixSlushCamera* camera = scene->GetFollowCamera();
        sim.SetFrameHook([&](PlayManager& manager, float t, float dt) {
            // Made on the first frame, when the manager and its match are there to follow. Its
            // random source is seeded before Init, so a seed gives the same shots on each run.
            if (!director) {
                director = new CameraDirector;
                director->SetScene(scene);
                director->GetRandom().Seed(seed);
                director->Init();
            }
            const auto start = std::chrono::steady_clock::now();
            director->Update(t, dt, manager.GetMatchState());
            out.directorSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // Read after the director's Update, so these are the values for this very frame.
            const Vec3 p = camera->GetWorldTranslate();
            const Vec3 aim = camera->GetWorldDirection();
            // Distance over the ground from the origin, height left out: a camera at (3, 50, 4)
            // counts as 5 m away.
            const float h = std::sqrt(p.x * p.x + p.z * p.z);
            const CameraShot shot = director->GetCurrentShot();
            ++out.frames;
            out.lowest = std::min(out.lowest, p.y);
            out.farthest = std::max(out.farthest, h);
            if (Follows(shot)) out.farthestFollowing = std::max(out.farthestFollowing, h);
            std::string key = SHOT_NAMES[shot];
            // Preset views are told apart by number, giving keys such as "preset view 15".
            if (shot == SHOT_NONE) key += " " + std::to_string(director->GetLastPresetView());
            ++out.framesIn[key];
            // The aim must be a unit vector to within a thousandth. 100 m over the ground bounds
            // all shots, and those that follow the play are held to the fence radius as well.
            const bool bad = !Finite(p) || !Finite(aim) || std::fabs(aim.Length() - 1.0f) > 1e-3f || p.y <= 0.1f ||
                             h > 100.0f || (Follows(shot) && h > FlatStadium::FENCE_RADIUS);
            // The old count is tested before it goes up, so only the first bad frame is described
            // while later ones are still counted.
            if (bad && out.badFrames++ == 0) {
                char what[200];
                std::snprintf(what, sizeof what, "t %.2f status %d %s: camera (%.2f, %.2f, %.2f)", t,
                              int(manager.GetMatchState()->GetBallStatus()), key.c_str(), p.x, p.y, p.z);
                out.firstBad = what;
            }
        });
        SimOptions options;
        options.flatField = true;  // the stand-in data here has no stadium
        options.mode = mode;
        options.seed = seed;
        const bool played = sim.Play(options, seed, game);
        // Null when the game failed before its first frame.
        if (director) director->Shutdown();
        out.gameSeconds = game.wallSeconds;
        EXPECT_TRUE(played) << game.failure;
        EXPECT_EQ(CheckSimGame(game, options), "");
        return played;
    }

    static void Report(const char* title, const CameraRecord& r) {
        std::printf("%s: %d frames, lowest %.2f m, farthest %.1f m (following %.1f m); director %.3f s of %.1f s\n",
                    title, r.frames, r.lowest, r.farthest, r.farthestFollowing, r.directorSeconds, r.gameSeconds);
        // The floor of 1 keeps the division valid for a record without frames.
        for (const auto& [shot, frames] : r.framesIn)
            std::printf("  %-34s %5.1f %%\n", shot.c_str(), 100.0 * frames / std::max(1, r.frames));
    }

    ScratchSettings settings;
    ScratchDataSet data{"players", "ball", "marker"};
    RefPtr<NiHeadlessRenderer> renderer;
    RefPtr<qvtRevarazaScene> scene;
};

TEST_F(CameraDirectorGameTest, AWholeGameKeepsTheCameraFiniteAboveTheGroundAndInsideThePark) {
    CameraRecord record;
    SimGame game;
    ASSERT_TRUE(PlayGame(PlayManager::PLAY_COMPUTER_COMPUTER, 3, record, game));
    Report("single game, seed 3", record);
    EXPECT_EQ(record.badFrames, 0) << record.firstBad;
    EXPECT_GT(record.frames, 1000);
    // The game was seen through more than the pitch: its batted balls, catches and throws.
    EXPECT_GT(record.framesIn["follow flight"] + record.framesIn["lock on"], 0);
    // Looking up a shot that never came adds it with 0 frames, so the check fails cleanly. This
    // comes after Report, which therefore lists only shots that were seen.
    EXPECT_GT(record.framesIn["idle sequence"], 0);
    EXPECT_GT(record.framesIn["preset view 15"], 0);
}

TEST_F(CameraDirectorGameTest, AWholeDerbyKeepsTheCameraFiniteAboveTheGroundAndInsideThePark) {
    CameraRecord record;
    SimGame game;
    // A derby has to show only the preset view; no minimum of frames or of following shots is
    // asked of it.
    ASSERT_TRUE(PlayGame(PlayManager::PLAY_DERBY_BOTH, 5, record, game));
    Report("home run derby, seed 5", record);
    EXPECT_EQ(record.badFrames, 0) << record.firstBad;
    EXPECT_GT(record.framesIn["preset view 15"], 0);
}

}  // namespace
