// The real application object under the virtual X server: a computer-against-computer single game
// started as the single-game set-up starts it, played on screen at the fixed step, with the game
// window, its panels, the pause menu and the message box. Pictures are checked by colour regions;
// REVARAZA_SCREENSHOT_DIR keeps them for a look.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/nixDebugText.h"
#include "framework/nixFrameTrace.h"
#include "framework/nixKeyMapper.h"
#include "framework/nixRandom.h"
#include "framework/nixSkyDome.h"
#include "framework/nixWeather.h"
#include "framework/nixSlushCamera.h"
#include "game/data/GameSettings.h"
#include "game/data/SoundEffectBank.h"
#include "game/data/TeamList.h"
#include "game/field/AnimationLibrary.h"
#include "game/field/BallNode.h"
#include "game/field/BallTrailEffect.h"
#include "game/field/BaseRunnerCoordinator.h"
#include "game/field/OffenseRole.h"
#include "game/field/MatchState.h"
#include "game/field/PlayerCharacter.h"
#include "game/field/TeamSquad.h"
#include "game/field/qvtRevarazaScene.h"
#include "game/match/play/PlayManager.h"
#include "game/match/presentation/Announcer.h"
#include "game/match/presentation/CameraDirector.h"
#include "game/match/presentation/ClodTriangleCounter.h"
#include "game/match/presentation/CrowdAmbience.h"
#include "game/match/presentation/SkyController.h"
#include "game/match/session/GameSession.h"
#include "platform/NiGLRenderer.h"
#include "platform/NiImage.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformSafeFile.h"
#include "platform/PlatformSettings.h"
#include "shell/app/RevarazaApp.h"
#include "shell/app/ScreenTable.h"
#include "shell/ingame/BannerText.h"
#include "shell/frontend/ChoiceButton.h"
#include "shell/frontend/DerbySetupWindow.h"
#include "shell/frontend/StandingsWindow.h"
#include "shell/frontend/TournamentSetupWindow.h"
#include "shell/ingame/BoxScorePanel.h"
#include "shell/ingame/DerbyLeaderPanel.h"
#include "shell/ingame/DiamondPanel.h"
#include "shell/ingame/GameWindow.h"
#include "shell/ingame/MessageBoxWindow.h"
#include "shell/ingame/PauseMenuWindow.h"
#include "shell/ingame/Scoreboard.h"
#include "tests/framework/uDBTestArchive.h"
#include "tests/support/SceneFixtures.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/SeededTeamFile.h"
#include "tests/support/XScreenshot.h"
#include "tools/common/ImageWriter.h"
#include "tools/common/Install.h"
#include "tools/revaraza-data/Generator.h"

namespace fs = std::filesystem;

namespace {

using scenefix::CountPixels;
using scenefix::Rgb;

// The application as the tests drive it: other programs' windows on the same X server may take
// the focus, which would leave this one inactive and its frames empty.
class TestApp : public RevarazaApp {
public:
    TestApp() : RevarazaApp("", 1) {}
    void KeepActive() { mActive = true; }
};

class GameOnScreen : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60.0;

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
        // An X server of its own: the other tests' windows on a shared one take the keyboard focus
        // now and then, and a key pressed meanwhile never reaches the game.
        server = std::make_unique<PrivateXServer>(1024, 768);
        if (!server->Running()) server.reset();
        // The application moves into its install folder, which goes with the scratch folder.
        oldCwd = fs::current_path();
        ::setenv("REVARAZA_MESSAGE_BOXES", "off", 1);
        const fs::path data = scratch.Root() / "data";
        std::string error;
        ASSERT_TRUE(GenerateDataSet(data, DataPiece::Registry(), &error)) << error;
        ASSERT_TRUE(WriteInstallValues(data));
        // The same players every run, so that the seeded games below play the same.
        ASSERT_TRUE(WriteSeededTeamFile(data, 3));
        ASSERT_TRUE(PlatformSettings::SetValue(GameSettings::GetRegistryKey(), "PinValue", "1"));
        app = std::make_unique<TestApp>();
        ASSERT_TRUE(app->Init());
        LoadAnimationLibrary(nullptr, nullptr);
    }
    void TearDown() override {
        app.reset();
        server.reset();
        ClearAnimationLibrary();
        std::error_code ec;
        if (!oldCwd.empty()) fs::current_path(oldCwd, ec);
    }

    // Starts the game as the single-game set-up does and opens the game window.
    void StartComputerGame() {
        TeamList* teams = app->GetTeamList();
        ASSERT_TRUE(teams);
        RefPtr<TeamRecord> slots[RevarazaApp::TEAM_SLOTS];
        slots[0] = teams->At(0);
        slots[1] = teams->At(1);
        gRandom.Seed(5);
        ASSERT_TRUE(app->StartGame(GAME_COMPUTER_COMPUTER, slots, 0, 0, nullptr, nullptr));
        ASSERT_TRUE(app->GetGame());
        // The director's own generator follows the calendar; the camera steers which distant
        // figures pause, so a seeded game needs it seeded too.
        ASSERT_TRUE(Game()->GetCameraDirector());
        Game()->GetCameraDirector()->GetRandom().Seed(5);
        // The weather draws from a generator seeded by the calendar's second, so the sky at the
        // pitch (cloud, fog, the background's colour) would follow the second the game started:
        // the same weather every run, set up by one step as the game's start sets up its own.
        SkyController* sky = Game()->GetSkyController();
        ASSERT_TRUE(sky);
        nixWeather* weather = new nixWeather;
        weather->SeedRandom(7);
        weather->SetClock(sky->GetClock());
        weather->OnIdle(0.0, 0.0);
        sky->SetWeather(weather);
        app->ChangeScreen(SCREEN_GAME);
        ASSERT_EQ(app->GetCurrentScreenId(), SCREEN_GAME);
    }
    // The derby the set-up window starts with its first choices, in the game window.
    void StartDerbyFromItsSetUp() {
    app->ChangeScreen(SCREEN_DERBY);
    auto* setup = dynamic_cast<DerbySetupWindow*>(app->GetCurrentScreen());
    ASSERT_TRUE(setup);
    gRandom.Seed(5);
    setup->OnActivate(DerbySetupWindow::PLAY);
    ASSERT_TRUE(Game() && Game()->IsDerby());
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(app->GetCurrentScreenId(), SCREEN_GAME);
    }
    GameSession* Game() const { return app->GetGame(); }
    MatchState* Match() const {
        PlayManager* m = Game() ? Game()->GetPlayManager() : nullptr;
        return m ? m->GetMatchState() : nullptr;
    }
    GameWindow* Window() const { return static_cast<GameWindow*>(app->GetScreen(SCREEN_GAME)); }

    // One pass of the main loop: the waiting messages, then a frame.
    void Frame() {
        if (PlatformMessageWaiting()) {
            PlatformMessage m;
            while (PlatformPeekMessage(&m)) PlatformDispatchMessage(m);
        }
        t += FRAME;
        app->KeepActive();
        app->Frame(t, FRAME, false);
    }
    // Frames until 'done' holds or 'limit' frames have run; true when it held.
    bool RunUntil(int limit, const std::function<bool()>& done) {
        for (int i = 0; i < limit; ++i) {
            Frame();
            if (done()) return true;
        }
        return false;
    }
    // From the bottom of the seventh set up below: two outs once the home side is up, so that its
    // next out ends the game, a few plays away (well within five minutes of play).
    bool PlayToTheGameOver() {
        if (!RunUntil(60 * 60, [&] { return Match()->GetHalf() == 1; })) return false;
        Match()->mOuts = 2;
        return RunUntil(60 * 60 * 5, [&] { return Game()->GetPlayManager()->IsGameOver(); });
    }
    // Defined below, after the game set-up it starts from.
    void PlayToTheSummary();
    // A key pressed for one frame and released in the next. The window takes the keyboard focus
    // first: the keyboard is read only while the game's window has it, and other programs' windows
    // share the X server.
    void Press(int key) {
        if (SDL_Window* window = SDL_GetWindowFromID(1)) {
            SDL_RaiseWindow(window);
            SDL_SetWindowInputFocus(window);
        }
        for (int i = 0; i < 3; ++i) Frame();
        SDL_KeyDown(key, true);
        Frame();
        SDL_KeyDown(key, false);
        Frame();
    }
    // Presses the key until what it does has happened, in case the focus was taken meanwhile.
    bool PressUntil(int key, const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            Press(key);
            if (done()) return true;
        }
        return false;
    }
    static void SDL_KeyDown(int key, bool down);

    std::vector<uint8_t> Screenshot(const char* name) {
        std::vector<uint8_t> rgb;
        EXPECT_TRUE(app->GetRenderer()->ReadBackBuffer(rgb));
        if (const char* dir = std::getenv("REVARAZA_SCREENSHOT_DIR"); dir && !rgb.empty()) {
            std::vector<uint8_t> rgba(640 * 480 * 4, 255);
            for (size_t i = 0; i < 640 * 480; ++i)
                for (int c = 0; c < 3; ++c) rgba[i * 4 + c] = rgb[i * 3 + c];
            ImageWriter::WriteFile((fs::path(dir) / (std::string(name) + ".bmp")).string(),
                                   ImageWriter::EncodeBmp(640, 480, rgba.data()));
        }
        return rgb;
    }
    static bool Grass(Rgb p) { return p.g > p.r + 20 && p.g > p.b + 10; }
    static bool White(Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }
    // A strong colour that is not the grass: the uniforms (the dirt, fences and sky are duller).
    static bool Uniformed(Rgb p) {
        return !Grass(p) && std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 100;
    }
    static bool Dirt(Rgb p) { return p.r > p.b + 40 && p.r > p.g; }

    ScratchSettings scratch;
    std::unique_ptr<PrivateXServer> server;
    std::unique_ptr<TestApp> app;
    fs::path oldCwd;
    double t = 0.0;
};

// A key event into SDL's queue, as the window system delivers it to the game's window.
void GameOnScreen::SDL_KeyDown(int scancode, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = 1;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = SDL_Scancode(scancode);
    event.key.keysym.sym = SDL_GetKeyFromScancode(SDL_Scancode(scancode));
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// A minute of match time plays without a stall; the picture shows the players with the
// scoreboard, the radar and the due-up card over them, under a sky of the weather's pictures. The
// follow camera takes the pitch from its fixed view behind the plate and goes after a batted ball.
TEST_F(GameOnScreen, AMinuteOfComputerPlayWithTheHeadUpDisplay) {
    StartComputerGame();
    ASSERT_TRUE(Match());
    qvtRevarazaScene* scene = app->GetScene();
    ASSERT_EQ(scene->GetActiveCameraIndex(), 1) << "the director drives the follow camera";
    nixSlushCamera* camera = scene->GetFollowCamera();
    ASSERT_TRUE(camera);
    Frame();
    auto entry = Screenshot("entry");
    // The scoreboard, shown for its first 8 seconds: the mode picture (dark blue) and the line
    // score's white text under it.
    EXPECT_GT(CountPixels(entry, 12, 12, 420, 58, [](Rgb p) { return p.b > p.r + 30 && p.b > 60; }), 5000);
    EXPECT_GT(CountPixels(entry, 12, 66, 420, 150, White), 100);
    // The radar's field, and the due-up card's outline and text.
    EXPECT_GT(CountPixels(entry, 461, 10, 630, 130, Grass), 3000);
    EXPECT_GT(CountPixels(entry, 478, 286, 631, 471, White), 300);

    const float start = Game()->GetMatchClock();
    ASSERT_TRUE(RunUntil(60 * 40, [&] { return Match()->mPitchReleaseTime >= 0.0f; })) << "no pitch";
    auto first = Screenshot("first-pitch");
    // The figures on the field in the 3D view, in their uniforms' colours, and the batter's card over it.
    EXPECT_GT(CountPixels(first, 0, 160, 460, 480, Uniformed), 200);
    EXPECT_GT(CountPixels(first, 478, 140, 631, 277, White), 300);
    EXPECT_GT(CountPixels(first, 461, 10, 630, 130, Grass), 3000);
    // The pitch is seen from low behind the plate, the sky above the park: the domes' pictures
    // shade from the horizon up, where a sky left to the background would be one flat colour.
    EXPECT_LT((camera->GetTranslate() - CameraDirector::PRESET_POSITIONS[CameraDirector::PITCH_VIEW]).Length(), 0.01f);
    ASSERT_TRUE(Game()->GetSkyController());
    for (int i = 0; i < SkyController::DOME_COUNT; ++i)
        EXPECT_EQ(Game()->GetSkyController()->GetDome(i)->GetParent(), scene->GetLayer(1)) << "dome " << i;
    const NiColor background = app->GetRenderer()->GetBackgroundColor();
    const Rgb flat = {int(background.r * 255.0f + 0.5f), int(background.g * 255.0f + 0.5f),
                      int(background.b * 255.0f + 0.5f)};
    const int skyLeft = 80, skyTop = 160, skyRight = 250, skyBottom = 240;
    const int skyArea = (skyRight - skyLeft) * (skyBottom - skyTop);
    EXPECT_LT(CountPixels(first, skyLeft, skyTop, skyRight, skyBottom, [&](Rgb p) {
                  return std::abs(p.r - flat.r) <= 2 && std::abs(p.g - flat.g) <= 2 && std::abs(p.b - flat.b) <= 2;
              }), skyArea / 20);
    std::vector<int> shades;
    for (int y = skyTop; y < skyBottom; ++y)
        for (int x = skyLeft; x < skyRight; ++x) {
            const uint8_t* p = &first[(size_t(y) * 640 + x) * 3];
            shades.push_back(p[0] << 16 | p[1] << 8 | p[2]);
        }
    // How many shades depends on the hour, and the sky's day clock runs on the wall clock (a loaded
    // machine reaches the pitch later in the day): a sky left to the background has one.
    std::sort(shades.begin(), shades.end());
    EXPECT_GT(std::unique(shades.begin(), shades.end()) - shades.begin(), 12);

    // Every frame of a batted ball's flight: the camera moves after it and keeps it ahead.
    int frames = 0, flightFrames = 0, ballBehind = 0;
    float flightPath = 0.0f;
    Vec3 last = camera->GetWorldTranslate();
    std::vector<uint8_t> flight;
    while (Game()->GetMatchClock() - start < 60.0f) {
        Frame();
        ++frames;
        ASSERT_FALSE(Game()->GetPlayManager()->IsGameOver());
        ASSERT_EQ(app->GetCurrentScreenId(), SCREEN_GAME);
        const Vec3 at = camera->GetWorldTranslate();
        if (Match()->GetBallStatus() == BALL_IN_FLIGHT) {
            ++flightFrames;
            flightPath += (at - last).Length();
            Vec3 ball;
            Game()->GetPlayManager()->GetBallPosition(ball);
            ballBehind += camera->GetWorldDirection().Dot(ball - at) <= 0.0f;
            if (flightFrames == 40) flight = Screenshot("flight");
        }
        last = at;
    }
    auto mid = Screenshot("mid-play");
    // At the fixed step a minute of play is 1200 steps, whatever the frame time.
    EXPECT_LE(frames, 1200);
    EXPECT_GT(CountPixels(mid, 0, 160, 460, 480, Uniformed), 200);
    // Wherever the camera has gone with the play, the field fills the view below the panels.
    EXPECT_GT(CountPixels(mid, 0, 160, 460, 480, [](Rgb p) { return Grass(p) || Dirt(p); }), 460 * 320 / 2);
    EXPECT_GT(CountPixels(mid, 461, 10, 630, 130, Grass), 3000);
    ASSERT_GT(flightFrames, 20) << "no ball was batted in the minute";
    EXPECT_GT(flightPath, 5.0f);
    EXPECT_EQ(ballBehind, 0);
    ASSERT_FALSE(flight.empty());
    EXPECT_GT(CountPixels(flight, 0, 160, 460, 480, [](Rgb p) { return Grass(p) || Dirt(p); }), 460 * 320 / 4);
}

// The menus' textures leave video memory when a game starts: a picture drawn in the menus stays
// resident while they run (a second draw uploads nothing) and is uploaded anew when drawn after
// the start.
TEST_F(GameOnScreen, AGameStartPurgesTheTexturesTheMenusLeftInVideoMemory) {
    auto* renderer = dynamic_cast<NiGLRenderer*>(app->GetRenderer().Get());
    ASSERT_TRUE(renderer);
    RefPtr<NiImage> picture = new NiImage(new NiRawImageData(8, 8, NiRawImageData::RGB24));
    auto draw = [&] {
        const int before = renderer->GetTextureUploadCount();
        renderer->Blit(picture, 0, 8, 0, 8, 0, 0, 0);
        return renderer->GetTextureUploadCount() - before;
    };
    EXPECT_EQ(draw(), 1) << "first use";
    EXPECT_EQ(draw(), 0) << "resident";
    StartComputerGame();
    EXPECT_EQ(draw(), 1) << "purged by the start, uploaded again on use";
    EXPECT_EQ(draw(), 0);
}

// Every frame of the game ends with the triangle count of its level-of-detail meshes cleared.
TEST_F(GameOnScreen, EachFrameEndsWithTheTriangleCountReset) {
    ClodTriangleCounter::OnDraw(nullptr, nullptr, 0, 1234);
    StartComputerGame();
    for (int i = 0; i < 3; ++i) {
        ClodTriangleCounter::OnDraw(nullptr, nullptr, 0, 99);
        Frame();
        EXPECT_EQ(ClodTriangleCounter::GetTrianglesDrawn(), 0u) << i;
        EXPECT_EQ(ClodTriangleCounter::GetBudget(), ClodTriangleCounter::FRAME_BUDGET) << i;
    }
}

// What a seeded game has done: every player's counters, the line score, the count and where the
// camera stands.
std::string BoxScore(PlayManager& manager, nixSlushCamera& camera) {
    std::string out;
    MatchState& match = *manager.GetMatchState();
    for (int side = 0; side < 2; ++side) {
        out += manager.GetTeamRecord(side)->GetName();
        for (int i = 0; i < TeamRecord::kPlayerCount; ++i)
            for (int c = 0; c < COUNTER_COUNT; ++c) out += " " + std::to_string(manager.GetTeamRecord(side)->GetPlayer(i)->mGameCounters[c]);
        out += " |";
        for (int n = 1; n <= match.GetInning(); ++n) out += " " + std::to_string(match.GetInningRuns(side, n));
        out += "\n";
    }
    char line[160];
    const Vec3 at = camera.GetWorldTranslate();
    std::snprintf(line, sizeof line, "inning %d half %d outs %d balls %d strikes %d camera %.3f %.3f %.3f\n",
                  match.GetInning(), match.GetHalf(), match.GetOuts(), match.GetBalls(), match.GetStrikes(), at.x, at.y,
                  at.z);
    return out + line;
}

// The same seeds play the same game with the camera, the sky and the spots running: a second
// start in the same program gives the same box score and the same camera. (The sky's clock and the
// spots follow real time; neither may reach the play.)
TEST_F(GameOnScreen, ASeededGamePlaysTheSameTwice) {
    std::string scores[2];
    for (int run = 0; run < 2; ++run) {
        // As a program started afresh: the frame time from 0, and the new game's match clock with it.
        t = 0.0;
        StartComputerGame();
        ASSERT_TRUE(Match());
        // Long enough for a batted ball, which the camera follows out among the fielders.
        int flightFrames = 0;
        while (Game()->GetMatchClock() < 70.0f) {
            Frame();
            flightFrames += Match()->GetBallStatus() == BALL_IN_FLIGHT;
        }
        EXPECT_GT(flightFrames, 20);
        scores[run] = BoxScore(*Game()->GetPlayManager(), *app->GetScene()->GetFollowCamera()) +
                      "flight frames " + std::to_string(flightFrames) + "\n";
        app->EndCurrentGame();
        app->ChangeScreen(SCREEN_MAIN_MENU);
    }
    std::printf("%s", scores[0].c_str());
    EXPECT_EQ(scores[0], scores[1]);
}

// Escape opens the pause menu, and Resume goes back to the game with the count as it stood.
TEST_F(GameOnScreen, EscapePausesAndResumeGoesBackWithTheCountUnchanged) {
    StartComputerGame();
    ASSERT_TRUE(RunUntil(60 * 30, [&] { return Match()->GetBalls() + Match()->GetStrikes() > 0; }));
    ASSERT_TRUE(PressUntil(SDL_SCANCODE_ESCAPE, [&] { return app->GetCurrentScreenId() == SCREEN_PAUSE; }));
    const int balls = Match()->GetBalls(), strikes = Match()->GetStrikes(), outs = Match()->GetOuts();
    const float clock = Game()->GetMatchClock();
    for (int i = 0; i < 120; ++i) Frame();  // the match stands still under the menu
    EXPECT_EQ(Game()->GetMatchClock(), clock);
    static_cast<PauseMenuWindow*>(app->GetScreen(SCREEN_PAUSE))->OnActivate(PauseMenuWindow::RESUME);
    Frame();
    ASSERT_EQ(app->GetCurrentScreenId(), SCREEN_GAME);
    EXPECT_EQ(Match()->GetBalls(), balls);
    EXPECT_EQ(Match()->GetStrikes(), strikes);
    EXPECT_EQ(Match()->GetOuts(), outs);
    EXPECT_GE(Game()->GetMatchClock(), clock);  // the entry step does not take the clock back
}

}  // namespace

namespace {

// The third out of the top of the seventh just made, the visitors five runs ahead: the home team
// bats last, and the game ends with its third out unless it scores five runs first (six end it at
// once). Only a tie would play on.
void SetBottomOfTheSeventh(MatchState& match) {
    const int32_t visitors[7] = {1, 1, 0, 2, 0, 3, 0}, home[7] = {0, 0, 0, 0, 1, 1, 0};
    for (int n = 1; n <= 7; ++n) {
        match.SetInningRuns(0, n, visitors[n - 1]);
        match.SetInningRuns(1, n, home[n - 1]);
    }
    match.mVisitorRuns = 7;
    match.mHomeTeamRuns = 2;
    match.mInning = 7;
    match.mHalf = 0;
    match.mOuts = 3;
}

std::vector<int32_t> SeasonCounters(const TeamRecord& team) {
    std::vector<int32_t> out;
    for (int i = 0; i < TeamRecord::kPlayerCount; ++i)
        if (const PlayerRecord* p = team.GetPlayer(i))
            for (int c = 0; c < COUNTER_COUNT; ++c) out.push_back(p->mSeasonCounters[c]);
    return out;
}

// The end of a game on screen: the banner, the summary with the box score, the statistics committed
// once even when the window is left and entered again, each phase ended by a key, then the main
// menu; the team file holds the new season counters, and they grew by the box score's figures.
TEST_F(GameOnScreen, GameOverSequenceCommitsOnceAndWritesTheTeamFile) {
    StartComputerGame();
    ASSERT_TRUE(Match());
    SetBottomOfTheSeventh(*Match());
    RefPtr<TeamRecord> home = Game()->GetPlayManager()->GetTeamRecord(0);
    RefPtr<TeamRecord> away = Game()->GetPlayManager()->GetTeamRecord(1);
    const std::string homeName = home->GetName(), awayName = away->GetName();
    const std::vector<int32_t> homeBefore = SeasonCounters(*home), awayBefore = SeasonCounters(*away);

    ASSERT_TRUE(PlayToTheGameOver()) << "no end";
    Frame();
    GameWindow* window = Window();
    ASSERT_TRUE(window->GetBanner(0));
    EXPECT_STREQ(window->GetBanner(0)->GetText(), "Game Over");
    EXPECT_GT(window->GetGameOverTimer(), 10.0f);
    EXPECT_FALSE(window->IsSummaryShown());
    // A single game of two computer sides: no side lost to the computer, so any of rows 0-3.
    EXPECT_GE(window->GetEndCue(), 0);
    EXPECT_LE(window->GetEndCue(), 3);
    // The frame the banner came up in shows it: a frame draws what its step made.
    auto banner = Screenshot("game-over");
    // Its white frame and text within its own rectangle.
    const nixControl* shown = window->GetBanner(0);
    EXPECT_GT(CountPixels(banner, shown->GetLeft(), shown->GetTop(), shown->GetRight(), shown->GetBottom(), White), 100);

    ASSERT_TRUE(PressUntil(SDL_SCANCODE_SPACE, [&] { return window->IsSummaryShown(); }));
    EXPECT_FALSE(window->GetBanner(0));
    ASSERT_TRUE(window->GetBoxScore());
    EXPECT_TRUE(window->GetBoxScore()->IsVisible());
    EXPECT_TRUE(Game()->AreStatsCommitted());
    auto summary = Screenshot("summary");
    EXPECT_GT(CountPixels(summary, 12, 165, 420, 455, White), 1000);
    // What the box score shows: the game's hits and at-bats of every batter, home and away.
    std::vector<int32_t> homeGame, awayGame;
    for (int i = 0; i < TeamRecord::kPlayerCount; ++i) {
        for (int c = 0; c < COUNTER_COUNT; ++c) {
            homeGame.push_back(home->GetPlayer(i)->mGameCounters[c]);
            awayGame.push_back(away->GetPlayer(i)->mGameCounters[c]);
        }
    }
    const std::vector<int32_t> homeAfter = SeasonCounters(*home), awayAfter = SeasonCounters(*away);
    for (size_t i = 0; i < homeAfter.size(); ++i) {
        EXPECT_EQ(homeAfter[i], homeBefore[i] + homeGame[i]) << i;
        EXPECT_EQ(awayAfter[i], awayBefore[i] + awayGame[i]) << i;
    }

    // Escape during the summary opens the pause menu rather than ending the phase; resumed, the
    // sequence starts again from its banner, and the statistics are not counted twice.
    ASSERT_TRUE(PressUntil(SDL_SCANCODE_ESCAPE, [&] { return app->GetCurrentScreenId() == SCREEN_PAUSE; }));
    static_cast<PauseMenuWindow*>(app->GetScreen(SCREEN_PAUSE))->OnActivate(PauseMenuWindow::RESUME);
    Frame();
    ASSERT_EQ(app->GetCurrentScreenId(), SCREEN_GAME);
    Frame();
    EXPECT_FALSE(window->IsSummaryShown());
    ASSERT_TRUE(window->GetBanner(0));
    EXPECT_TRUE(PressUntil(SDL_SCANCODE_SPACE, [&] { return window->IsSummaryShown(); }));
    EXPECT_EQ(app->GetCurrentScreenId(), SCREEN_GAME);
    EXPECT_EQ(SeasonCounters(*home), homeAfter);
    EXPECT_EQ(SeasonCounters(*away), awayAfter);

    EXPECT_TRUE(PressUntil(SDL_SCANCODE_SPACE, [&] { return app->GetCurrentScreenId() == SCREEN_MAIN_MENU; }));
    EXPECT_FALSE(app->GetGame());

    // The file written at the end holds the new season counters.
    RefPtr<TeamDatabase> reread = new TeamDatabase;
    ASSERT_TRUE(reread->Open((scratch.Root() / "data" / RevarazaApp::TEAM_FILE).c_str()));
    TeamList* list = reread->GetTeamList();
    ASSERT_GE(list->IndexOf(homeName.c_str()), 0);
    ASSERT_GE(list->IndexOf(awayName.c_str()), 0);
    EXPECT_EQ(SeasonCounters(*list->At(list->IndexOf(homeName.c_str()))), homeAfter);
    EXPECT_EQ(SeasonCounters(*list->At(list->IndexOf(awayName.c_str()))), awayAfter);
    reread->Close();
}

// A computer game from the bottom of the seventh played to its game over, a key then pressed to
// bring up the summary.
void GameOnScreen::PlayToTheSummary() {
    StartComputerGame();
    ASSERT_TRUE(Match());
    SetBottomOfTheSeventh(*Match());
    ASSERT_TRUE(PlayToTheGameOver()) << "no end";
    ASSERT_TRUE(PressUntil(SDL_SCANCODE_SPACE, [&] { return Window()->IsSummaryShown(); }));
}

// A game whose team file cannot be written at its end: the game window is left for the main menu
// as always, and the message stands over the main menu until it is answered. Then the next game
// gets its own head-up display and plays, and message boxes show again.
TEST_F(GameOnScreen, AFailedTeamFileWriteAtTheEndIsToldAndTheNextGamePlays) {
    ASSERT_NO_FATAL_FAILURE(PlayToTheSummary());
    GameWindow* window = Window();
    PlatformSafeFile::SetFaultHook([](PlatformSafeFile::Step step) { return step == PlatformSafeFile::Step::RENAME; });
    const bool told = PressUntil(SDL_SCANCODE_SPACE, [&] { return app->IsMessageShown(); });
    PlatformSafeFile::SetFaultHook({});
    ASSERT_TRUE(told);
    EXPECT_FALSE(app->GetGame());
    EXPECT_EQ(app->GetCurrentScreenId(), SCREEN_MESSAGE_BOX);
    EXPECT_EQ(app->GetScreenUnderMessage(), app->GetScreen(SCREEN_MAIN_MENU));
    auto* box = static_cast<MessageBoxWindow*>(app->GetScreen(SCREEN_MESSAGE_BOX));
    EXPECT_NE(box->GetMessageText().find("could not be saved"), std::string::npos) << box->GetMessageText();
    // The game window was left: nothing of its display is left to read the ended game.
    EXPECT_FALSE(window->GetScoreboard());
    EXPECT_FALSE(window->GetDiamond());
    EXPECT_EQ(window->GetControlCount(), 0);
    for (int i = 0; i < 3; ++i) Frame();
    // The box's pale page over the main menu's sky and grass, gone once it is answered.
    auto pale = [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 170; };
    const int page = CountPixels(Screenshot("team-file-message"), 65, 100, 580, 126, pale);
    box->OnActivate(MessageBoxWindow::OK);
    EXPECT_FALSE(app->IsMessageShown());
    ASSERT_EQ(app->GetCurrentScreenId(), SCREEN_MAIN_MENU);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_GT(page, 8000);
    EXPECT_LT(CountPixels(Screenshot("main-menu-after-message"), 65, 100, 580, 126, pale), 1000);
    EXPECT_TRUE(static_cast<nixSimpleWindow*>(app->GetCurrentScreen())->IsInputEnabled());

    StartComputerGame();
    ASSERT_TRUE(Window()->GetScoreboard());
    ASSERT_TRUE(Window()->GetDiamond());
    const float start = Match()->mTime;
    for (int i = 0; i < 60 * 20; ++i) Frame();
    EXPECT_GT(Match()->mTime, start + 15.0f) << "the second game plays";
    EXPECT_TRUE(Window()->IsInputEnabled());
    // A question comes up again.
    ASSERT_TRUE(PressUntil(SDL_SCANCODE_ESCAPE, [&] { return app->GetCurrentScreenId() == SCREEN_PAUSE; }));
    static_cast<PauseMenuWindow*>(app->GetScreen(SCREEN_PAUSE))->OnActivate(PauseMenuWindow::MAIN_MENU);
    EXPECT_TRUE(app->IsMessageShown());
    EXPECT_EQ(app->GetCurrentScreenId(), SCREEN_MESSAGE_BOX);
}

// The frame in which the summary runs out ends the game, and by the end of that frame the head-up
// display is down: the frame draws after the game has gone, and the window is left only after it.
TEST_F(GameOnScreen, TheFrameThatEndsTheGameTakesItsHeadUpDisplayDown) {
    ASSERT_NO_FATAL_FAILURE(PlayToTheSummary());
    GameWindow* window = Window();
    ASSERT_TRUE(window->GetScoreboard());
    ASSERT_TRUE(window->GetDiamond());
    // The window's own frame as the main loop runs it, the summary's time run out in it; the loop
    // switches to the window it names once the frame is over.
    const float dt = GameWindow::SUMMARY_SECONDS + 1.0f;
    t += dt;
    EXPECT_EQ(window->Update(float(t), dt), SCREEN_MAIN_MENU);
    EXPECT_FALSE(app->GetGame());
    EXPECT_EQ(app->GetCurrentScreen(), window);
    EXPECT_FALSE(window->GetScoreboard());
    EXPECT_FALSE(window->GetDiamond());
    EXPECT_EQ(window->GetControlCount(), 0);
    Frame();
    EXPECT_EQ(app->GetCurrentScreenId(), SCREEN_MAIN_MENU);
}

// A one-batter derby of 10 outs from its set-up with a team beyond the sixth of its row, the
// batter swinging on the swing key at every pitch: played to its end, the result entered into the
// install folder's high scores and shown by the leader panel, and read back by a program started
// afresh.
TEST_F(GameOnScreen, AOneBatterDerbyFromItsSetUpToItsTopTen) {
    const fs::path file = scratch.Root() / "data" / DerbyHighScores::FILE_NAME;
    app->ChangeScreen(SCREEN_DERBY);
    auto* setup = dynamic_cast<DerbySetupWindow*>(app->GetCurrentScreen());
    ASSERT_TRUE(setup);
    for (int i = 0; i < 6; ++i) setup->OnRight(DerbySetupWindow::FIRST_TEAM);
    ASSERT_EQ(setup->GetValue(DerbySetupWindow::FIRST_TEAM), 7);
    const std::string firstTeam = setup->Choice(DerbySetupWindow::FIRST_TEAM)->SelectedText();
    gRandom.Seed(5);
    setup->OnActivate(DerbySetupWindow::PLAY);
    ASSERT_TRUE(Game() && Game()->GetCameraDirector());
    Game()->GetCameraDirector()->GetRandom().Seed(5);
    Frame();
    ASSERT_EQ(app->GetCurrentScreenId(), SCREEN_GAME);
    ASSERT_TRUE(Game() && Game()->IsDerby());
    PlayManager* manager = Game()->GetPlayManager();
    ASSERT_EQ(manager->GetDerbyOutsLimit(), 10);
    ASSERT_EQ(Game()->GetGameType(), uint32_t(GAME_DERBY_TARGET));
    MatchState* match = Match();
    PlayerCharacter* batter = manager->GetSquad(1) ? manager->GetSquad(1)->GetCharacter(0) : nullptr;
    ASSERT_TRUE(batter);
    EXPECT_EQ(std::string(manager->GetSquad(1)->GetTeam()->GetName()), firstTeam);

    // The swing key when the pitch is due at the plate, once for each pitch.
    float swungAt = -1.0f;
    int swings = 0;
    const bool over = RunUntil(60 * 60 * 30, [&] {
        const float release = match->mPitchReleaseTime;
        if (release > 0.0f && release != swungAt && match->mTime >= batter->GetOptimalSwingTime(match)) {
            swungAt = release;
            ++swings;
            Press(SDL_SCANCODE_SPACE);
        }
        return manager->IsGameOver();
    });
    ASSERT_TRUE(over) << "outs " << match->GetOuts() << " after " << swings << " swings";
    EXPECT_GE(swings, 10);
    const int32_t homeRuns = match->GetInningRuns(0, 1), target = match->GetInningRuns(1, 1);
    GameWindow* window = Window();
    ASSERT_TRUE(RunUntil(60 * 20, [&] { return window->IsSummaryShown(); })) << "no summary";
    Frame();
    DerbyLeaderPanel* leaders = window->GetDerbyLeaders();
    ASSERT_TRUE(leaders);
    EXPECT_FALSE(window->GetBoxScore());
    EXPECT_TRUE(leaders->IsVisible());
    auto summary = Screenshot("derby-summary");
    EXPECT_GT(CountPixels(summary, 12, 165, 420, 455, White), 300);

    // The file holds the batter's home runs and the computed target, more first; the panel shows them.
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), DerbyHighScores::IMAGE_SIZE);
    std::vector<std::pair<int32_t, std::string>> want;
    if (homeRuns > 0) want.push_back({homeRuns, batter->GetRecord()->GetShortName()});
    if (target > 0) {
        PlayerCharacter* computer = manager->GetSquad(0)->GetCharacter(0);
        // Side 0 is entered after side 1, so above it on equal home runs.
        auto at = std::find_if(want.begin(), want.end(), [&](const auto& w) { return w.first <= target; });
        want.insert(at, {target, computer->GetRecord()->GetShortName()});
    }
    ASSERT_FALSE(want.empty()) << "neither side scored";
    for (size_t row = 0; row < want.size(); ++row) {
        char team[32], player[32];
        uint32_t h = 0;
        Game()->GetHighScore(0, int(row), team, player, &h);
        EXPECT_EQ(h, uint32_t(want[row].first)) << row;
        EXPECT_EQ(player, want[row].second) << row;
        bool shown = false;
        for (const HudText& text : leaders->GetTexts()) shown |= text.y == 99 + 21 * int(row) && text.text == want[row].second;
        EXPECT_TRUE(shown) << want[row].second;
    }
    const std::vector<uint8_t> before = ReadBytes(file);

    // The summary runs out into the main menu; a program started afresh reads the same tables.
    ASSERT_TRUE(RunUntil(60 * 50, [&] { return app->GetCurrentScreenId() == SCREEN_MAIN_MENU; }));
    EXPECT_FALSE(app->GetGame());
    app.reset();
    DerbyHighScores::Shared().Clear();
    app = std::make_unique<TestApp>();
    ASSERT_TRUE(app->Init());
    RefPtr<GameSession> session = new GameSession;
    ASSERT_TRUE(session->LoadHighScores());
    for (size_t row = 0; row < want.size(); ++row) {
        char team[32], player[32];
        uint32_t h = 0;
        session->GetHighScore(0, int(row), team, player, &h);
        EXPECT_EQ(h, uint32_t(want[row].first)) << row;
        EXPECT_EQ(player, want[row].second) << row;
    }
    EXPECT_EQ(ReadBytes(file), before);
}

// A derby's result that cannot be written to the high scores is told to the player over the
// summary; the summary still shows, and the game ends as usual once the message is answered.
TEST_F(GameOnScreen, AFailedHighScoreWriteIsToldToThePlayer) {
    StartDerbyFromItsSetUp();
    if (HasFatalFailure()) return;
    PlayManager* manager = Game()->GetPlayManager();
    Match()->mOuts = manager->GetDerbyOutsLimit();
    ASSERT_TRUE(manager->IsGameOver());
    GameWindow* window = Window();
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_GT(window->GetGameOverTimer(), 0.0f);
    PlatformSafeFile::SetFaultHook([](PlatformSafeFile::Step step) { return step == PlatformSafeFile::Step::RENAME; });
    testing::internal::CaptureStderr();
    const bool summary = PressUntil(SDL_SCANCODE_SPACE, [&] { return window->IsSummaryShown(); });
    const std::string said = testing::internal::GetCapturedStderr();
    PlatformSafeFile::SetFaultHook({});
    ASSERT_TRUE(summary);
    EXPECT_NE(said.find("high scores"), std::string::npos) << said;
    ASSERT_TRUE(app->IsMessageShown());
    EXPECT_EQ(app->GetScreenUnderMessage(), window);
    auto* box = static_cast<MessageBoxWindow*>(app->GetScreen(SCREEN_MESSAGE_BOX));
    EXPECT_NE(box->GetMessageText().find("high scores could not be saved"), std::string::npos) << box->GetMessageText();
    ASSERT_TRUE(window->GetDerbyLeaders());
    EXPECT_TRUE(window->GetDerbyLeaders()->IsVisible());
    // The key that answers the box is the box's: the summary stays.
    Press(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(app->IsMessageShown());
    EXPECT_EQ(app->GetCurrentScreenId(), SCREEN_GAME);
    EXPECT_TRUE(window->IsSummaryShown());
    EXPECT_TRUE(PressUntil(SDL_SCANCODE_SPACE, [&] { return app->GetCurrentScreenId() == SCREEN_MAIN_MENU; }));
    EXPECT_FALSE(app->GetGame());
}

// What the first frames of play would otherwise stop for is ready before them: both looks of the
// ball's trail are in video memory once the window is open, the line score's text is drawn again
// only in a frame whose texts differ from those drawn last, and no effect is read in play.
TEST_F(GameOnScreen, TheTrailIsReadyAndTheLineScoreIsDrawnOnlyWhenItChanges) {
    StartComputerGame();
    auto* gl = dynamic_cast<NiGLRenderer*>(app->GetRenderer().Get());
    ASSERT_TRUE(gl);
    BallNode* ball = Game()->GetPlayManager()->GetBall();
    ASSERT_TRUE(ball && ball->GetTrail() && ball->GetTrail()->IsBuilt());
    BallTrailEffect* trail = ball->GetTrail();
    for (int look : {BallTrailEffect::NORMAL_LOOK, BallTrailEffect::HOME_RUN_LOOK})
        for (int k = 0; k < BallTrailEffect::IMAGES; ++k) {
            ASSERT_TRUE(trail->GetImage(look, k)) << look << " " << k;
            EXPECT_TRUE(gl->HasTextureOf(trail->GetImage(look, k))) << "look " << look << " image " << k;
        }
    EXPECT_EQ(trail->GetImage(BallTrailEffect::HOME_RUN_LOOK, 9), trail->GetImage(BallTrailEffect::HOME_RUN_LOOK, 0))
        << "the home-run look's one picture is read and uploaded once";

    Scoreboard* board = Window()->GetScoreboard();
    ASSERT_TRUE(board && board->IsVisible());
    const int drawsBefore = board->GetTextDrawCount();
    std::vector<HudText> last = board->GetTexts();
    int frames = 0, changes = 0;
    bool scored = false;
    while (frames < 60 * 6 && board->IsVisible()) {
        if (frames == 120) {
            // A run shows at the next frame.
            Match()->SetInningRuns(0, 1, Match()->GetInningRuns(0, 1) + 7);
            scored = true;
        }
        Frame();
        ++frames;
        changes += board->GetTexts() != last;
        last = board->GetTexts();
    }
    ASSERT_TRUE(scored) << "the board was hidden after " << frames << " frames";
    EXPECT_GE(changes, 2) << "the first drawing and the run";
    EXPECT_EQ(board->GetTextDrawCount() - drawsBefore, changes) << "over " << frames << " frames";
    auto rgb = Screenshot("line-score");
    EXPECT_GT(CountPixels(rgb, 12, 66, 420, 150, White), 100) << "the line score's text is on screen";

    // Every effect of the game plays in a frame without a file read.
    nixFrameTrace::Take();
    SoundEffectBank* effects = Game()->GetSoundEffects();
    ASSERT_TRUE(effects);
    for (int kind = 0; kind < 8; ++kind) effects->PlayBat(kind);
    for (int i = 0; i < 4; ++i) effects->PlayCatch(i), effects->PlayPitch(i);
    for (int call = 0; call < 7; ++call) effects->PlayUmpire(call);
    for (int i = 0; i < 3; ++i) effects->PlayGroundHit(i);
    Frame();
    EXPECT_EQ(nixFrameTrace::Take().fileReads, 0);
}

// A banner keeps the picture of its text: frames that show the same text blit that picture without
// drawing it again, and the frame after the text changes draws and shows the new text. Where the
// picture is not black (the black is keyed out) the screen holds its very pixels.
TEST_F(GameOnScreen, ABannerIsDrawnAgainOnlyWhenItsTextChanges) {
    StartComputerGame();
    GameWindow* window = Window();
    // A slot that play does not use, shown longer than the frames below.
    const int slot = 3;
    window->ShowBanner("Strike !", slot, 60.0f);
    BannerText* banner = window->GetBanner(slot);
    ASSERT_TRUE(banner);
    const int left = banner->GetLeft(), top = banner->GetTop(), right = banner->GetRight(), bottom = banner->GetBottom();
    // The pixels of the banner's picture that are not black, against the screen's at the same place.
    auto check = [&](const char* name) {
        NiImage* picture = banner->GetPicture();
        ASSERT_TRUE(picture && picture->GetRawData());
        ASSERT_EQ(picture->GetWidth(), right - left);
        ASSERT_EQ(picture->GetHeight(), bottom - top);
        const std::vector<uint8_t> screen = Screenshot(name);
        ASSERT_EQ(screen.size(), size_t(640 * 480 * 3));
        const uint8_t* pixels = picture->GetRawData()->GetPixels();
        int lit = 0, differ = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint8_t* p = pixels + (size_t(y - top) * (right - left) + (x - left)) * 3;
                if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
                ++lit;
                const uint8_t* s = &screen[(size_t(y) * 640 + x) * 3];
                differ += s[0] != p[0] || s[1] != p[1] || s[2] != p[2];
            }
        EXPECT_GT(lit, 100) << name << ": the outline and the text";
        EXPECT_EQ(differ, 0) << name << ": of " << lit << " lit pixels";
    };
    auto picturePixels = [&] {
        const uint8_t* p = banner->GetPicture()->GetRawData()->GetPixels();
        return std::vector<uint8_t>(p, p + size_t(right - left) * size_t(bottom - top) * 3);
    };
    for (int frame = 0; frame < 30; ++frame) {
        Frame();
        ASSERT_EQ(window->GetBanner(slot), banner) << frame;
    }
    EXPECT_EQ(banner->GetDrawCount(), 1) << "over 30 frames of the same text";
    check("banner-strike");
    const std::vector<uint8_t> strike = picturePixels();

    banner->SetText("Out !");
    for (int frame = 0; frame < 10; ++frame) Frame();
    EXPECT_EQ(banner->GetDrawCount(), 2) << "once for the new text";
    const std::vector<uint8_t> out = picturePixels();
    EXPECT_NE(out, strike) << "the picture holds the new text";
    check("banner-out");
}

// Nothing that play brings up stops a frame to read a file or to upload a picture seen for the first
// time: the radar's pictures and every dirt level of the ball are in video memory once the window
// is open, and no frame reads a data file through a minute of play, with the crowd's reactions and
// the narrator's comments, nor when the ball takes on each level of dirt (as at an inning's end).
TEST_F(GameOnScreen, PlayReadsNoDataFileInItsFrames) {
    StartComputerGame();
    auto* gl = dynamic_cast<NiGLRenderer*>(app->GetRenderer().Get());
    ASSERT_TRUE(gl);
    DiamondPanel* radar = Window()->GetDiamond();
    ASSERT_TRUE(radar);
    for (int i = 0; i < DiamondPanel::PICTURE_COUNT; ++i) {
        ASSERT_TRUE(radar->GetPicture(i)) << i;
        EXPECT_TRUE(gl->HasTextureOf(radar->GetPicture(i))) << "radar picture " << i;
    }
    BallNode* ball = Game()->GetPlayManager()->GetBall();
    ASSERT_TRUE(ball);
    for (int level = 0; level <= BallNode::MAX_DIRT; ++level) {
        NiTextureProperty* texture = ball->GetDirtTexture(level);
        ASSERT_TRUE(texture && texture->GetImage()) << level;
        EXPECT_TRUE(gl->HasTextureOf(texture->GetImage())) << "dirt level " << level;
    }

    int comments = 0, reactions = 0;
    Game()->GetAnnouncer()->SetCueObserver([&](const char*, float) { ++comments; });
    Game()->GetCrowd()->SetPlayObserver([&](int32_t channel, int32_t) { reactions += channel == 1; });
    nixFrameTrace::SetOn(true);
    std::vector<std::string> read;
    auto frame = [&] {
        Frame();
        for (const std::string& name : nixFrameTrace::Take().filesRead) read.push_back(name);
    };
    while (Game()->GetMatchClock() < 60.0f) frame();
    EXPECT_GT(comments, 0);
    EXPECT_GT(reactions, 0);
    for (int level = 1; level <= BallNode::MAX_DIRT; ++level) {
        ball->AddDirt();
        frame();
    }
    EXPECT_EQ(ball->GetDirt(), BallNode::MAX_DIRT);
    nixFrameTrace::SetOn(false);
    EXPECT_EQ(read, std::vector<std::string>{}) << "read in play";
}

// Both derby batters' short names head their rows of the scoreboard, the computer's target row too,
// though the derby's match state keeps no squads.
TEST_F(GameOnScreen, TheDerbyScoreboardNamesBothBatters) {
    StartDerbyFromItsSetUp();
    if (HasFatalFailure()) return;
    PlayManager* manager = Game()->GetPlayManager();
    Scoreboard* board = Window()->GetScoreboard();
    ASSERT_TRUE(board && board->IsVisible());
    std::vector<std::pair<int, std::string>> names;
    for (const HudText& text : board->GetTexts())
        if (text.x == 4) names.push_back({text.y, text.text});
    ASSERT_EQ(names.size(), 2u);
    std::sort(names.begin(), names.end());
    for (int side : {1, 0}) {
        PlayerCharacter* batter = manager->GetSquad(side) ? manager->GetSquad(side)->GetCharacter(0) : nullptr;
        ASSERT_TRUE(batter) << side;
        const std::string want = batter->GetRecord()->GetShortName();
        ASSERT_FALSE(want.empty());
        // Side 1 bats first: the upper row.
        EXPECT_EQ(names[side == 1 ? 0 : 1].second, want) << "side " << side;
    }
}

// A tournament from the main menu: the set-up's Play opens the City standings (the eight teams
// on their plates, the player's team dark), Continue loads the player's game on screen, which is
// played out by the computer from the bottom of the seventh; its end leads through the game-over
// sequence back to the standings with the first round's winners and scores. The team file holds
// the game's statistics.
TEST_F(GameOnScreen, ATournamentFromItsSetUpThroughTheStandingsAndAGame) {
    app->ChangeScreen(SCREEN_MAIN_MENU);
    static_cast<nixSimpleWindow*>(app->GetCurrentScreen())->OnActivate(2);
    Frame();
    auto* setup = dynamic_cast<TournamentSetupWindow*>(app->GetCurrentScreen());
    ASSERT_TRUE(setup);
    setup->OnRight(TournamentSetupWindow::LEAGUE);
    gRandom.Seed(1);
    setup->OnActivate(TournamentSetupWindow::PLAY);
    Frame();
    ASSERT_EQ(app->GetCurrentScreenId(), SCREEN_STANDINGS);
    ASSERT_TRUE(Game());
    EXPECT_EQ(Game()->GetGameType(), uint32_t(GAME_TOURNAMENT));
    for (int i = 0; i < 3; ++i) Frame();
    auto city = Screenshot("standings-city");
    const auto plate = [](Rgb p) { return std::abs(p.r - 133) < 8 && std::abs(p.g - 88) < 8 && std::abs(p.b - 57) < 8; };
    const auto dark = [](Rgb p) { return p.r < 40 && p.g < 40 && p.b < 40; };
    // The player's team on its plate in dark letters; its opponent below in white ones.
    EXPECT_GT(CountPixels(city, 37, 112, 187, 132, plate), 1000);
    EXPECT_GT(CountPixels(city, 37, 112, 187, 132, dark), 20);
    EXPECT_GT(CountPixels(city, 37, 152, 187, 172, White), 20);
    EXPECT_EQ(CountPixels(city, 196, 132, 346, 152, White), 0) << "no winners before the first game";
    auto* standings = static_cast<StandingsWindow*>(app->GetScreen(SCREEN_STANDINGS));
    TeamRecord* player = Game()->GetTeamSlot(0);

    standings->OnActivate(StandingsWindow::CONTINUE_ID);
    Frame();
    ASSERT_EQ(app->GetCurrentScreenId(), SCREEN_GAME);
    PlayManager* manager = Game()->GetPlayManager();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->GetTeamRecord(0), player);
    EXPECT_EQ(manager->GetPlayMode(), PlayManager::PLAY_HUMAN_COMPUTER);
    // The computer plays the player's side too, so that the game goes on without keys.
    manager->GetSquad(0)->SetComputerControlled(1);
    SetBottomOfTheSeventh(*Match());
    ASSERT_TRUE(PlayToTheGameOver()) << "no end";
    // The game window sees the end in its next frame, with the player's side a person's again.
    manager->GetSquad(0)->SetComputerControlled(0);
    int32_t first = 0, second = 0;
    manager->GetScores(first, second);
    const bool won = first > second;
    Frame();
    EXPECT_EQ(standings->IsKnockedOut(), !won);
    ASSERT_TRUE(PressUntil(SDL_SCANCODE_SPACE, [&] { return Window()->IsSummaryShown(); }));
    ASSERT_TRUE(PressUntil(SDL_SCANCODE_SPACE, [&] { return app->GetCurrentScreenId() == SCREEN_STANDINGS; }));
    ASSERT_TRUE(Game());
    EXPECT_EQ(Game()->GetTournamentPosition(), 1);
    int32_t a = 0, b = 0;
    Game()->GetBracketScores(0, a, b);
    EXPECT_EQ(a, first);
    EXPECT_EQ(b, second);
    for (int i = 0; i < 3; ++i) Frame();
    auto after = Screenshot("standings-after-first-round");
    // The four winners and their scores are written in.
    for (int y : {132, 222, 310, 399, 159, 249, 337, 426})
        EXPECT_GT(CountPixels(after, 196, y, 346, y + 20, won && (y == 132 || y == 159) ? dark : White), 10) << y;
    const std::string name = player->GetName();

    standings->OnActivate(StandingsWindow::CONTINUE_ID);
    Frame();
    if (won) {
        EXPECT_EQ(app->GetCurrentScreenId(), SCREEN_GAME) << "the second round";
        ASSERT_TRUE(Game() && Game()->GetPlayManager());
        EXPECT_EQ(Game()->GetPlayManager()->GetTeamRecord(0), player);
    } else {
        EXPECT_EQ(app->GetCurrentScreenId(), SCREEN_MAIN_MENU);
        EXPECT_FALSE(app->GetGame()) << "a lost tournament ends its game";
    }
    // The team file written after the game holds its statistics.
    RefPtr<TeamDatabase> reread = new TeamDatabase;
    ASSERT_TRUE(reread->Open((scratch.Root() / "data" / RevarazaApp::TEAM_FILE).c_str()));
    TeamList* list = reread->GetTeamList();
    ASSERT_GE(list->IndexOf(name.c_str()), 0);
    EXPECT_EQ(SeasonCounters(*list->At(list->IndexOf(name.c_str()))), SeasonCounters(*player));
    reread->Close();
}

// Main Menu in the pause menu asks whether to save; the No reaches the pause menu, which ends the
// game and opens the main menu.
TEST_F(GameOnScreen, TheMessageBoxAnswerReachesThePauseMenu) {
    StartComputerGame();
    Frame();
    ASSERT_TRUE(PressUntil(SDL_SCANCODE_ESCAPE, [&] { return app->GetCurrentScreenId() == SCREEN_PAUSE; }));
    auto* pause = static_cast<PauseMenuWindow*>(app->GetScreen(SCREEN_PAUSE));
    pause->OnActivate(PauseMenuWindow::MAIN_MENU);
    ASSERT_EQ(app->GetCurrentScreenId(), SCREEN_MESSAGE_BOX);
    ASSERT_TRUE(app->IsMessageShown());
    Frame();  // the box over the menu
    auto* box = static_cast<nixSimpleWindow*>(app->GetScreen(SCREEN_MESSAGE_BOX));
    box->OnActivate(1);  // Yes: a save is asked for
    EXPECT_EQ(app->GetCurrentScreenId(), SCREEN_PAUSE);
    EXPECT_FALSE(app->IsMessageShown());
    Frame();
    EXPECT_EQ(app->GetCurrentScreenId(), SCREEN_SAVE_GAME);  // the save window
    ASSERT_TRUE(app->GetGame());

    app->ChangeScreen(SCREEN_PAUSE);
    pause->OnActivate(PauseMenuWindow::MAIN_MENU);
    ASSERT_EQ(app->GetCurrentScreenId(), SCREEN_MESSAGE_BOX);
    box->OnActivate(2);  // No
    Frame();
    EXPECT_EQ(app->GetCurrentScreenId(), SCREEN_MAIN_MENU);
    EXPECT_FALSE(app->GetGame());
}

// The debug overlay's runners line: the batting side's runners, lead first, by action and the base
// each is bound for.
TEST_F(GameOnScreen, TheDebugTextNamesTheBattingSidesRunners) {
    std::string line = "unchanged";
    Window()->GetDebugLine(line, 19);
    EXPECT_EQ(line, "") << "no game";
    StartComputerGame();
    Frame();
    PlayManager* manager = Game()->GetPlayManager();
    TeamSquad* batting = manager->GetSquad(manager->GetBattingSide());
    BaseRunnerCoordinator* runners = batting->GetRunnerCoordinator();
    ASSERT_TRUE(runners);
    runners->ClearRunners();
    Window()->GetDebugLine(line, 19);
    EXPECT_EQ(line, "Runners [0] Lead [X,X], 2 [X,X] 3 [X,X] 4 [X,X]");

    // Played until a runner is on the list: each runner by his action and the base he is bound for.
    ASSERT_TRUE(RunUntil(60 * 60 * 10, [&] {
        TeamSquad* side = manager->GetSquad(manager->GetBattingSide());
        return side && side->GetRunnerCoordinator() && side->GetRunnerCoordinator()->CountRunners() > 0;
    })) << "nobody reached base";
    runners = manager->GetSquad(manager->GetBattingSide())->GetRunnerCoordinator();
    static const char* const kActions[] = {"Stop", "Slide", "Go", "Idle"};
    static const char* const kBases[] = {"1st", "2nd", "3rd", "Home", "HBench", "ABench", "X"};
    std::string words[4][2];
    for (int i = 0; i < 4; ++i) {
        PlayerCharacter* r = runners->GetRunner(i);
        const int32_t action = r ? r->GetRunnerAction() : -1, base = r ? r->GetOffenseRole()->mBaseValue : 6;
        words[i][0] = action >= 0 && action < 4 ? kActions[action] : "X";
        words[i][1] = base >= 0 && base < 7 ? kBases[base] : "X";
    }
    const std::string want = "Runners [" + std::to_string(runners->CountRunners()) + "] Lead [" + words[0][0] + "," +
                             words[0][1] + "], 2 [" + words[1][0] + "," + words[1][1] + "] 3 [" + words[2][0] + "," +
                             words[2][1] + "] 4 [" + words[3][0] + "," + words[3][1] + "]";
    Window()->GetDebugLine(line, 19);
    EXPECT_EQ(line, want);
    EXPECT_NE(words[0][0], "X");
    // With the debug overlay on and the window chosen, its lines are drawn over the game in yellow.
    nixDebugText* debug = app->mDebugText;
    ASSERT_TRUE(debug);
    int source = -1;
    for (int i = 0; i < debug->GetSourceCount(); ++i)
        if (debug->GetSource(i) == Window()) source = i;
    ASSERT_GE(source, 0) << "the window is a source of the overlay";
    auto yellow = [](Rgb p) { return p.r > 200 && p.g > 200 && p.b < 80; };
    Frame();
    const int without = CountPixels(Screenshot("no-debug-overlay"), 100, 20 + 16 * 19, 600, 20 + 16 * 20, yellow);
    debug->SetCurrentSource(source);
    debug->mOn = true;
    Frame();
    const int with = CountPixels(Screenshot("debug-overlay"), 100, 20 + 16 * 19, 600, 20 + 16 * 20, yellow);
    debug->mOn = false;
    EXPECT_GT(with, without + 50);
}

TEST(GameWindowEndCue, ChosenByTheRules) {
    struct Case {
        uint32_t type;
        bool lost;
        int32_t round;
        uint32_t draw;
        int32_t row;
    } cases[] = {
        {GAME_HUMAN_COMPUTER, true, 0, 4, 3},  {GAME_HUMAN_COMPUTER, true, 0, 7, 1},
        {GAME_HUMAN_COMPUTER, false, 0, 7, 3}, {GAME_COMPUTER_COMPUTER, false, 0, 9, 1},
        {GAME_TOURNAMENT, true, 2, 5, 6},      {GAME_TOURNAMENT, true, 1, 5, 5},
        {GAME_TOURNAMENT, true, 0, 4, 4},      {GAME_TOURNAMENT, false, 2, 6, 2},
        {GAME_DERBY_BOTH, false, 0, 3, -1},    {GAME_DERBY_TARGET, true, 0, 3, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameWindow::ChooseEndCue(c.type, c.lost, c.round, c.draw), c.row)
            << c.type << " lost " << c.lost << " round " << c.round << " draw " << c.draw;
}

TEST(GameWindowBanners, SlotsByPlace) {
    struct Case {
        int slot, left, top;
    } cases[] = {{0, 270, 220}, {1, 270, 180}, {2, 10, 430}, {3, 270, 430}, {4, 530, 430}};
    for (const Case& c : cases) {
        int left = 0, top = 0;
        GameWindow::PlaceBanner(c.slot, 100, 40, left, top);
        EXPECT_EQ(left, c.left) << c.slot;
        EXPECT_EQ(top, c.top) << c.slot;
    }
}

}  // namespace
