// The application's game operations, music and volumes, on the application started in this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>

#include "framework/nixModelCache.h"
#include "game/data/TeamList.h"
#include "game/field/AnimationLibrary.h"
#include "game/field/GameServices.h"
#include "game/field/MatchState.h"
#include "game/match/play/PlayManager.h"
#include "game/match/presentation/ShadowManager.h"
#include "game/match/presentation/StadiumScene.h"
#include "game/match/session/GameSession.h"
#include "platform/NiA3dSoundSystem.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/DerbySetupWindow.h"
#include "shell/frontend/SavedGameWindows.h"
#include "shell/frontend/SingleGameSetupWindow.h"
#include "shell/frontend/StandingsWindow.h"
#include "shell/frontend/TournamentSetupWindow.h"
#include "shell/ingame/MessageBoxWindow.h"
#include "shell/ingame/PauseMenuWindow.h"
#include "tests/support/FileText.h"
#include "tests/support/InstalledGame.h"

namespace fs = std::filesystem;

namespace {

// The install is a member, so it is there before the test's body runs and outlives an application
// made in that body. TearDown clears the animation library between the two: the application is
// already gone, the install is not.
class GameOperations : public ::testing::Test {
protected:
    void TearDown() override { ClearAnimationLibrary(); }
    InstalledGame game;
};

}  // namespace

TEST_F(GameOperations, VolumesFollowTheInstallValues) {
    struct Row {
        int32_t ambient, sound;
        float musicGain, masterGain;
    };
    // A level from 0 to 10 becomes a gain in tenths: 3 gives 0.3 and 7 gives 0.7. Levels outside
    // the range are clamped, so 25 gives 1.0 and -4 gives 0.0. AmbientLevel drives the music and
    // the clicks, Sound the master gain.
    const Row rows[] = {{0, 10, 0.0f, 1.0f}, {10, 0, 1.0f, 0.0f}, {3, 7, 0.3f, 0.7f}, {25, -4, 1.0f, 0.0f}};
    for (const Row& row : rows) {
        game.SetInstallValue("AmbientLevel", row.ambient);
        game.SetInstallValue("Sound", row.sound);
        // The application is made anew for each row, after the values are set, because the gains
        // checked are those in place right after Init.
        RevarazaApp app;
        ASSERT_TRUE(app.Init());
        SCOPED_TRACE(std::to_string(row.ambient) + ", " + std::to_string(row.sound));
        ASSERT_NE(app.GetMenuMusic(), nullptr);
        EXPECT_FLOAT_EQ(app.GetMenuMusic()->GetGain(), row.musicGain);
        EXPECT_FLOAT_EQ(app.GetClickSounds()->GetGain(), row.musicGain) << "the clicks follow the music";
        EXPECT_FLOAT_EQ(NiA3dSoundSystem::GetSoundSystem()->GetMasterGain(), row.masterGain);
    }
}

TEST_F(GameOperations, MusicOnTwiceDoesNotRestartAndOffStopsIt) {
    RevarazaApp app;
    ASSERT_TRUE(app.Init());
    nix3DSoundSet* music = app.GetMenuMusic();
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->IsEnabled()) << "off until a menu asks for it";
    app.PlayMusic(true);
    ASSERT_TRUE(music->IsEnabled());
    ASSERT_EQ(music->GetState(), NiA3dSource::PLAYING_LOOPED);
    // A second "on" leaves the sound as it is: a restart would give it a new sound object.
    const void* playing = music->GetSoundObject();
    app.PlayMusic(true);
    EXPECT_EQ(music->GetSoundObject(), playing);
    EXPECT_EQ(music->GetState(), NiA3dSource::PLAYING_LOOPED);
    app.PlayMusic(false);
    EXPECT_FALSE(music->IsEnabled());
    EXPECT_EQ(music->GetState(), NiA3dSource::STOPPED);
}

TEST_F(GameOperations, EndingWithoutAGameAndSavingOrLoadingNothingChangeNothing) {
    RevarazaApp app;
    ASSERT_TRUE(app.Init());
    app.EndCurrentGame();
    EXPECT_FALSE(app.HasGame());
    EXPECT_FALSE(app.SaveGame("nothing.sav"));
    // A refused save must not leave an empty file behind.
    EXPECT_FALSE(fs::exists(game.Folder() / "nothing.sav"));
    EXPECT_FALSE(app.LoadGame("missing.sav", nullptr, nullptr));
    EXPECT_FALSE(app.HasGame());
    EXPECT_EQ(gGameServices.shadows, nullptr);
    EXPECT_EQ(gGameServices.soundEffects, nullptr);
}

namespace {

// Takes the first two women's-league teams that are not generic. The list has TEAM_SLOTS entries
// and the unused ones stay null. Were fewer than two teams found, slot 1 would be null, and a
// start with that slot empty fails.
std::vector<RefPtr<TeamRecord>> TwoTeams(RevarazaApp& app) {
    std::vector<RefPtr<TeamRecord>> slots(RevarazaApp::TEAM_SLOTS);
    TeamList* teams = app.GetTeamList();
    int found = 0;
    for (int i = 0; i < teams->Count() && found < 2; ++i)
        if (teams->At(i)->mLeague == LEAGUE_WOMENS && !teams->At(i)->mGeneric) slots[size_t(found++)] = teams->At(i);
    return slots;
}

}  // namespace

TEST_F(GameOperations, AStartedGameWaitsForTheGameWindowAndEndsWithItsObjects) {
    RevarazaApp app;
    ASSERT_TRUE(app.Init());
    std::vector<RefPtr<TeamRecord>> slots = TwoTeams(app);
    float progress = 0.0f;
    // The callback is told increments, not totals, so the sum is kept through the data pointer.
    // The lambda captures nothing, which lets it convert to a plain function pointer.
    auto onProgress = [](float increment, void* data) { *static_cast<float*>(data) += increment; };
    ASSERT_TRUE(app.StartGame(2, slots.data(), 0, 0, onProgress, &progress));
    ASSERT_TRUE(app.HasGame());
    EXPECT_TRUE(app.GetGame()->IsPaused()) << "the match waits for the game window";
    EXPECT_GT(progress, 0.0f);
    // This reference keeps the session alive after EndCurrentGame, so that the checks further down
    // can still look into it.
    RefPtr<GameSession> session = app.GetGame();
    EXPECT_NE(session->GetShadowManager(), nullptr);
    EXPECT_NE(session->GetCrowd(), nullptr);
    EXPECT_NE(session->GetSoundEffects(), nullptr);
    // The global table holds the same pointers as the session and does not make objects of its
    // own, so both have to be set and cleared together.
    EXPECT_EQ(gGameServices.shadows, session->GetShadowManager());
    EXPECT_EQ(gGameServices.soundEffects, session->GetSoundEffects());
    app.EndCurrentGame();
    EXPECT_FALSE(app.HasGame());
    // The session object still exists through the reference above, yet its parts are gone: ending
    // the game takes them down at once and does not wait for the last reference.
    EXPECT_EQ(session->GetShadowManager(), nullptr);
    EXPECT_EQ(session->GetCrowd(), nullptr);
    EXPECT_EQ(session->GetSoundEffects(), nullptr);
    EXPECT_EQ(gGameServices.shadows, nullptr);
    EXPECT_EQ(gGameServices.soundEffects, nullptr);
    // A second game starts afresh.
    ASSERT_TRUE(app.StartGame(2, slots.data(), 1, 2, nullptr, nullptr));
    EXPECT_TRUE(app.HasGame());
}

TEST_F(GameOperations, AFailedStartReleasesWhatItMade) {
    RevarazaApp app;
    ASSERT_TRUE(app.Init());
    std::vector<RefPtr<TeamRecord>> slots = TwoTeams(app);
    slots[1] = nullptr;  // the away side has no team: the play manager's set-up fails
    EXPECT_FALSE(app.StartGame(2, slots.data(), 0, 0, nullptr, nullptr));
    EXPECT_FALSE(app.HasGame());
    EXPECT_EQ(gGameServices.shadows, nullptr);
    EXPECT_EQ(gGameServices.soundEffects, nullptr);
    // Fresh slots put the away team back, so this start differs from the failed one in nothing
    // else.
    slots = TwoTeams(app);
    EXPECT_TRUE(app.StartGame(2, slots.data(), 0, 0, nullptr, nullptr)) << "and a later start succeeds";
}

namespace {

// The application driven frame by frame as its loop drives it.
struct Driver {
    // Borrowed, so the driver must not outlive the application.
    RevarazaApp& app;
    double t = 0.0;
    // One driver serves several games in a row, so the time it passes keeps rising from one game
    // to the next.
    void Frame(double dt = 0.05) {
        t += dt;
        app.Frame(t, dt, false);
    }
    // The game window opened on the game just started, and a few of its frames played.
    void Play() {
        app.ChangeScreen(SCREEN_GAME);
        for (int i = 0; i < 3; ++i) Frame();
    }
    // Opens the pause screen directly and presses the button through its window. The cast relies
    // on the screen check before it. A failed ASSERT returns from this method only, and the caller
    // carries on.
    void Pause(int button) {
        app.ChangeScreen(SCREEN_PAUSE);
        ASSERT_EQ(app.GetCurrentScreenId(), SCREEN_PAUSE);
        static_cast<PauseMenuWindow*>(app.GetCurrentScreen())->OnActivate(button);
    }
};

}  // namespace

// However a game ends, the session takes its objects down with it: no game-service entry is left
// pointing at them, and the next start makes its own, with its own clock.
TEST_F(GameOperations, EveryWayAGameEndsLeavesNoServiceEntryAndTheNextStartIsFresh) {
    RevarazaApp app;
    ASSERT_TRUE(app.Init());
    Driver driver{app};
    const fs::path damaged = game.Folder() / "Damaged.sav";
    struct Way {
        const char* name;
        // Ends the way it names; answers the session it made, null when none was left to see.
        std::function<RefPtr<GameSession>()> end;
    };
    const Way ways[] = {
        {"played to its end in the game window",
         [&] {
             std::vector<RefPtr<TeamRecord>> slots = TwoTeams(app);
             // EXPECT with an early return is used in these lambdas because ASSERT cannot stand in
             // a function that returns a value.
             EXPECT_TRUE(app.StartGame(GAME_COMPUTER_COMPUTER, slots.data(), 0, 0, nullptr, nullptr));
             RefPtr<GameSession> session = app.GetGame();
             if (!session) return session;
             driver.Play();
             // The home side ahead in the bottom of the seventh: the game is over.
             MatchState* match = session->GetPlayManager()->GetMatchState();
             // The score is written straight into the match state, so the next frames find the
             // game decided without seven innings being played.
             match->mInning = 7;
             match->mHalf = 1;
             match->mVisitorRuns = 2;
             match->mHomeTeamRuns = 3;
             // The banner, the summary, then the main menu.
             for (int i = 0; i < 400 && app.GetCurrentScreenId() != SCREEN_MAIN_MENU; ++i) driver.Frame(0.25);
             // The loop above allows 400 frames of 0.25 seconds, 100 seconds of game time, to get
             // here.
             EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_MAIN_MENU);
             return session;
         }},
        {"left from the pause menu for the main menu",
         [&] {
             std::vector<RefPtr<TeamRecord>> slots = TwoTeams(app);
             EXPECT_TRUE(app.StartGame(GAME_HUMAN_COMPUTER, slots.data(), 1, 1, nullptr, nullptr));
             RefPtr<GameSession> session = app.GetGame();
             if (!session) return session;
             driver.Play();
             driver.Pause(PauseMenuWindow::MAIN_MENU);
             EXPECT_TRUE(app.IsMessageShown()) << "asked whether to save first";
             app.AnswerMessage(1);
             // A frame runs between the answer and the check, so a screen change carried out on
             // the next frame counts too.
             driver.Frame();
             EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_MAIN_MENU);
             return session;
         }},
        {"failed part-way through its start",
         [&] {
             std::vector<RefPtr<TeamRecord>> slots = TwoTeams(app);
             slots[1] = nullptr;
             EXPECT_FALSE(app.StartGame(GAME_COMPUTER_COMPUTER, slots.data(), 0, 0, nullptr, nullptr));
             // The set-up got as far as the squads, past the objects the session made first.
             EXPECT_NE(app.GetStartError().find("the visitors have no team"), std::string::npos) << app.GetStartError();
             // A failed start leaves no session to look into, so null is returned and the loop
             // checks just the application and the global entries.
             return RefPtr<GameSession>();
         }},
        {"a Home Run Derby left from the pause menu",
         [&] {
             std::vector<RefPtr<TeamRecord>> teams = TwoTeams(app);
             int32_t batters[2] = {0, 0};
             EXPECT_TRUE(app.StartDerby(GAME_DERBY_BOTH, teams.data(), batters, nullptr, nullptr, 0));
             RefPtr<GameSession> session = app.GetGame();
             if (!session) return session;
             driver.Play();
             driver.Pause(PauseMenuWindow::MAIN_MENU);  // a derby is left without a question
             driver.Frame();
             EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_MAIN_MENU);
             return session;
         }},
        {"a load that fails once its objects are made",
         [&] {
             // The temporary stream is destroyed at the end of the statement, so the file is
             // written and closed before the load opens it.
             std::ofstream(damaged, std::ios::binary) << "not a saved game";
             EXPECT_FALSE(app.LoadGame("Damaged.sav", nullptr, nullptr));
             EXPECT_FALSE(app.GetSavedGameError().empty());
             // Removed here so that the check at the end of the test shows nothing wrote it again.
             fs::remove(damaged);
             return RefPtr<GameSession>();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Beginning from the main menu keeps a row from depending on the screen the row before it
        // left.
        app.ChangeScreen(SCREEN_MAIN_MENU);
        RefPtr<GameSession> ended = way.end();
        EXPECT_FALSE(app.HasGame());
        EXPECT_EQ(gGameServices.shadows, nullptr);
        EXPECT_EQ(gGameServices.soundEffects, nullptr);
        if (ended) {
            EXPECT_EQ(ended->GetShadowManager(), nullptr);
            EXPECT_EQ(ended->GetCrowd(), nullptr);
            EXPECT_EQ(ended->GetSoundEffects(), nullptr);
            // The play manager goes as well, so a match state taken from it must not be used after
            // the game has ended.
            EXPECT_EQ(ended->GetPlayManager(), nullptr);
        }

        std::vector<RefPtr<TeamRecord>> slots = TwoTeams(app);
        ASSERT_TRUE(app.StartGame(GAME_COMPUTER_COMPUTER, slots.data(), 0, 0, nullptr, nullptr));
        GameSession* next = app.GetGame();
        // The old session is still held by this test, so its address cannot have been reused, and
        // a different pointer proves a new session.
        EXPECT_NE(next, ended.Get());
        ASSERT_NE(next->GetShadowManager(), nullptr);
        EXPECT_NE(next->GetCrowd(), nullptr);
        ASSERT_NE(next->GetSoundEffects(), nullptr);
        EXPECT_EQ(gGameServices.shadows, next->GetShadowManager());
        EXPECT_EQ(gGameServices.soundEffects, next->GetSoundEffects());
        // No frame has run since the start, so the clock must be exactly zero and needs no
        // tolerance.
        EXPECT_EQ(next->GetMatchClock(), 0.0f);
        MatchState* match = next->GetPlayManager()->GetMatchState();
        EXPECT_EQ(match->GetInning(), 1);
        EXPECT_EQ(match->GetScore0() + match->GetScore1(), 0);
        // Ended directly, so that the next way begins with no game in place.
        app.EndCurrentGame();
    }
    EXPECT_FALSE(fs::exists(damaged));
}

// A park file gone from the install: every way of starting a game fails at the ballpark, and each
// tells the player in the message box why, naming the file.
TEST(GameStartFailures, AFailedStartOrLoadShowsItsReasonInTheMessageBox) {
    // The install is asked for as LOOSE because the test finds the park's file in the folder tree
    // and deletes it, so it has to stand there as a file of its own.
    InstalledGame game(InstalledGame::LOOSE);
    game.SetInstallValue("SkipIntro", 1);
    RevarazaApp app;
    ASSERT_TRUE(app.Init());
    Driver driver{app};
    std::vector<RefPtr<TeamRecord>> slots = TwoTeams(app);
    // This game is played from an intact install and saved, which gives the load window in the
    // last row a good save to try. Its failure then comes from the park file, not from the save.
    ASSERT_TRUE(app.StartGame(GAME_COMPUTER_COMPUTER, slots.data(), 0, 0, nullptr, nullptr));
    ASSERT_TRUE(app.SaveGame("Before.sav")) << app.GetSavedGameError();
    app.EndCurrentGame();
    // Every park stands in the same surroundings; the program meets the install as one started afresh.
    const std::string missing = StadiumScene::ENVIRONMENT_FILE;
    // Names are compared without case, since the install may spell the file differently from the
    // constant. The unsigned char matters: std::tolower is undefined for negative values other
    // than EOF.
    auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return text;
    };
    fs::path surroundings;
    for (const auto& entry : fs::recursive_directory_iterator(game.Folder()))
        if (lower(entry.path().filename().string()) == lower(missing)) surroundings = entry.path();
    ASSERT_FALSE(surroundings.empty());
    ASSERT_TRUE(fs::remove(surroundings));
    // The game started above has already loaded the park. Its model could still be in the shared
    // cache, and a start served from there would succeed although the file is gone.
    nixModelCache::GetShared()->Clear();

    struct Row {
        const char* way;
        int screen;
        std::function<void(nixSimpleWindow&)> start;
    };
    const Row rows[] = {
        {"the single-game set-up", SCREEN_SINGLE_GAME, [](nixSimpleWindow& w) { w.OnActivate(SingleGameSetupWindow::PLAY); }},
        {"the derby set-up", SCREEN_DERBY, [](nixSimpleWindow& w) { w.OnActivate(DerbySetupWindow::PLAY); }},
        {"the tournament's first game, from the standings", SCREEN_TOURNAMENT,
         [&](nixSimpleWindow& w) {
             w.OnRight(TournamentSetupWindow::LEAGUE);
             w.OnActivate(TournamentSetupWindow::PLAY);
             // The tournament takes two steps: playing leads to the standings, reached after a
             // frame, and continuing from there starts the first game. The other rows start theirs
             // with one press.
             driver.Frame();
             ASSERT_EQ(app.GetCurrentScreenId(), SCREEN_STANDINGS);
             static_cast<nixSimpleWindow*>(app.GetCurrentScreen())->OnActivate(StandingsWindow::CONTINUE_ID);
         }},
        {"the load window", SCREEN_LOAD_GAME, [](nixSimpleWindow& w) { w.OnActivate(SavedGameWindow::ACTION); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.way);
        // Going by way of the main menu leaves whatever screen the previous row ended on, so the
        // window is opened again.
        app.ChangeScreen(SCREEN_MAIN_MENU);
        app.ChangeScreen(row.screen);
        auto* window = dynamic_cast<nixSimpleWindow*>(app.GetCurrentScreen());
        ASSERT_TRUE(window);
        // An ASSERT that fails inside the lambda returns from the lambda only, so the checks below
        // still run.
        row.start(*window);
        EXPECT_FALSE(app.HasGame());
        EXPECT_EQ(gGameServices.shadows, nullptr);
        ASSERT_TRUE(app.IsMessageShown());
        // The box is looked up by its screen number instead of being taken as the current screen,
        // so the check does not depend on which of the two counts as current.
        auto* box = dynamic_cast<MessageBoxWindow*>(app.GetScreen(SCREEN_MESSAGE_BOX));
        ASSERT_TRUE(box);
        EXPECT_NE(box->GetMessageText().find("cannot load the stadium file"), std::string::npos) << box->GetMessageText();
        EXPECT_NE(box->GetMessageText().find(missing), std::string::npos) << box->GetMessageText();
        // The message is answered and a frame run before the next row. Left open, it would let
        // that row find this row's text and pass without showing a message of its own.
        app.AnswerMessage(0);
        driver.Frame();
    }
    fs::remove(game.Folder() / "Before.sav");
}

// Saved under a name, the game's file lands in the install folder and loads back; names that do
// not fit or would leave the folder write nothing anywhere; a damaged file starts no game.
TEST_F(GameOperations, SavesLandInTheInstallFolderUnderTheirNameAndLoadBack) {
    RevarazaApp app;
    ASSERT_TRUE(app.Init());
    std::vector<RefPtr<TeamRecord>> slots = TwoTeams(app);
    // The field choice 2 and the level 1 differ, so the checks after the load would notice the two
    // being swapped.
    ASSERT_TRUE(app.StartGame(2, slots.data(), 2, 1, nullptr, nullptr));
    ASSERT_TRUE(app.SaveGame("Round Trip.sav")) << app.GetSavedGameError();
    const fs::path file = game.Folder() / "Round Trip.sav";
    ASSERT_TRUE(fs::exists(file));
    // Three of the names hold a folder separator, two with a forward slash and one with a
    // backslash. Of the others, one is an extension with nothing before it and one has no
    // extension.
    for (const char* bad : {"../Outside.sav", "sub/Inside.sav", ".sav", "NoExtension", "..\\Up.sav"}) {
        EXPECT_FALSE(app.SaveGame(bad)) << bad;
        EXPECT_FALSE(app.GetSavedGameError().empty()) << bad;
    }
    // 252 letters and the four characters of the extension make 256, one more than the 255 bytes
    // that common Linux file systems allow in a name.
    EXPECT_FALSE(app.SaveGame((std::string(252, 'n') + ".sav").c_str()));
    EXPECT_FALSE(fs::exists(game.Folder().parent_path() / "Outside.sav"));
    // A refused name must not even create the folder it mentions.
    EXPECT_FALSE(fs::exists(game.Folder() / "sub"));
    app.EndCurrentGame();

    float progress = 0.0f;
    auto onProgress = [](float increment, void* data) { *static_cast<float*>(data) += increment; };
    ASSERT_TRUE(app.LoadGame("Round Trip.sav", onProgress, &progress));
    ASSERT_TRUE(app.HasGame());
    EXPECT_TRUE(app.GetGame()->IsPaused());
    EXPECT_GT(progress, 0.0f);
    // LoadGame is given a name and a progress callback but no choices, so the 2 and the 1 have to
    // come back from the file.
    EXPECT_EQ(app.GetGame()->GetFieldChoice(), 2);
    EXPECT_EQ(app.GetGame()->GetLevelOrRound(), 1);
    app.EndCurrentGame();

    // A file cut short: no game, nothing of it left made, the file as it was.
    const std::string bytes = ReadFileText(file.string());
    {
        std::ofstream out(game.Folder() / "Short.sav", std::ios::binary);
        // Half of a real save begins correctly and then runs out, unlike the damaged file of the
        // earlier test, which is wrong from its first byte.
        out.write(bytes.data(), std::streamsize(bytes.size() / 2));
    }
    EXPECT_FALSE(app.LoadGame("Short.sav", nullptr, nullptr));
    EXPECT_FALSE(app.HasGame());
    EXPECT_EQ(gGameServices.soundEffects, nullptr);
    EXPECT_FALSE(app.GetSavedGameError().empty());
    EXPECT_EQ(fs::file_size(game.Folder() / "Short.sav"), bytes.size() / 2);
    EXPECT_EQ(ReadFileText(file.string()), bytes);
    // The installed folder serves every test of the program.
    fs::remove(file);
    fs::remove(game.Folder() / "Short.sav");
}

// A program that ends while a game whose statistics are in the season still runs writes the team
// file on its way out, through a team database that is still there.
TEST_F(GameOperations, EndingTheProgramDuringACommittedGameWritesTheTeamFileFirst) {
    const fs::path teamFile = game.Folder() / RevarazaApp::TEAM_FILE;
    {
        // The application lives in this inner block so that its destructor runs while the game is
        // still on; the writing checked afterwards has to happen there.
        RevarazaApp app;
        ASSERT_TRUE(app.Init());
        std::vector<RefPtr<TeamRecord>> slots = TwoTeams(app);
        ASSERT_TRUE(app.StartGame(2, slots.data(), 0, 0, nullptr, nullptr));
        app.GetGame()->CommitGameStats();
        // Deleting the file after the statistics are committed makes the last check mean
        // something: an old file, or one written by the commit itself, would otherwise satisfy it.
        ASSERT_TRUE(fs::remove(teamFile));
    }
    EXPECT_TRUE(fs::exists(teamFile));
}
