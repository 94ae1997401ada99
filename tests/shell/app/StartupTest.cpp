// Start-up of the application object in this process, on generated data, with the headless renderer.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>
#include <string>

#include "framework/nixBaseApp.h"
#include "framework/nixDebugText.h"
#include "framework/nixRegistry.h"
#include "framework/nixSimpleWindow.h"
#include "framework/nixTextureCache.h"
#include "game/field/AnimationLibrary.h"
#include "platform/NiHeadlessRenderer.h"
#include "platform/PlatformMessageBox.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/MainMenuWindow.h"
#include "shell/frontend/SingleGameSetupWindow.h"
#include "shell/frontend/TeamPhotoWindow.h"
#include "shell/frontend/VideoWindow.h"
#include "platform/PlatformSafeFile.h"
#include "platform/PlatformSettings.h"
#include "game/data/TeamList.h"
#include "game/match/session/DerbyHighScores.h"
#include "game/match/session/GameSession.h"
#include "shell/ingame/MessageBoxWindow.h"
#include "tests/support/FileText.h"
#include "tests/support/InstalledGame.h"
#include "tests/support/UnreachableDisplay.h"

namespace fs = std::filesystem;

namespace {

// Starts the application on good, damaged or incomplete data and checks what Init returns, what
// the player is told and which screen is left. A test first builds an InstalledGame, spoils
// whatever it needs to, and only then calls Init, since the fault has to be there when start-up
// meets it. Message boxes are recorded instead of awaited, and the record belongs to the process,
// so it is emptied before each test and again wherever one test starts the application several
// times. The later tests also look at the files a start leaves behind and at the picture drawn
// after it.
class Startup : public ::testing::Test {
protected:
    void SetUp() override { PlatformClearRecordedMessageBoxes(); }
    // The library is shared by the process, so it is emptied here to keep one test's animations
    // out of the next.
    void TearDown() override { ClearAnimationLibrary(); }
};

// Puts every recorded box on one line with its caption, for failure messages: when Init fails, the
// box usually holds the reason.
std::string Boxes() {
    std::string all;
    for (const auto& box : PlatformRecordedMessageBoxes()) all += "[" + box.caption + "] " + box.text + "\n";
    return all;
}

}  // namespace

TEST_F(Startup, StartsOnTheIntroWithEveryWindowRegisteredAndTheOverlayOff) {
    InstalledGame game;
    TestRevarazaApp app;
    ASSERT_TRUE(app.Init()) << Boxes();
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_INTRO);
    EXPECT_TRUE(dynamic_cast<IntroVideoWindow*>(app.GetScreen(SCREEN_INTRO)));
    EXPECT_TRUE(dynamic_cast<TeamPhotoWindow*>(app.GetScreen(SCREEN_TEAM_PHOTO)));
    EXPECT_TRUE(dynamic_cast<MainMenuWindow*>(app.GetScreen(SCREEN_MAIN_MENU)));
    EXPECT_TRUE(dynamic_cast<SingleGameSetupWindow*>(app.GetScreen(SCREEN_SINGLE_GAME)));
    EXPECT_TRUE(dynamic_cast<CreditsWindow*>(app.GetScreen(SCREEN_CREDITS)));
    // Screen ids run from 1 to kScreenCount without a gap, so a window that was never registered
    // shows up here by its id; the id just past the end must give null.
    for (int id = 1; id <= kScreenCount; ++id) EXPECT_NE(app.GetScreen(id), nullptr) << id;
    EXPECT_EQ(app.GetScreen(kScreenCount + 1), nullptr);
    // Fatal, because the next line reads through the pointer.
    ASSERT_NE(app.mDebugText, nullptr);
    EXPECT_FALSE(app.mDebugText->mOn);
    EXPECT_STREQ(nixSimpleWindow::GetFaceName(), "Jade");
    EXPECT_NE(app.GetLoadingImage(), nullptr);
    EXPECT_NE(app.GetClickSounds(), nullptr);
    EXPECT_NE(app.GetMenuMusic(), nullptr);
    ASSERT_NE(app.GetInterfaceScene(), nullptr);
    EXPECT_NE(app.GetInterfaceScene()->CurrentCamera(), nullptr);
    EXPECT_TRUE(PlatformRecordedMessageBoxes().empty()) << Boxes();
    ASSERT_NE(app.GetTeamList(), nullptr);
    EXPECT_GT(app.GetTeamList()->Count(), 0);
    EXPECT_TRUE(fs::exists(game.Folder() / "qvt.asa")) << "the default leagues are saved on a first start";
}

// Each row starts the application on a data set or machine with one thing wrong.
TEST_F(Startup, FailuresAsATable) {
    struct Row {
        const char* what;
        // A plain function pointer is enough because the preparations capture nothing. It runs
        // when both objects exist but before Init, so it can change the files, the stored values
        // or the application.
        void (*prepare)(InstalledGame&, TestRevarazaApp&);
        InstalledGame::Kind kind;
        const char* text;     // the message box, "" for none
        const char* caption;
        bool started;
    };
    // The missing pictures are not treated alike: without the pointer or the caret start-up fails
    // and no box is shown, while a missing menu picture does not stop it.
    const Row rows[] = {
        {"no install values", [](InstalledGame& g, TestRevarazaApp&) {
             // Both values are taken away, the path and the mark of a complete installation.
             RegSetString(RevarazaApp::REGISTRY_KEY, "InstPath", "");
             g.SetInstallValue("InstallComplete", 0);
         }, InstalledGame::PACKED, "You must install QVT Revaraza before running it.", "ERROR", false},
        {"video check failing", [](InstalledGame&, TestRevarazaApp& app) { app.videoAvailable = false; },
         InstalledGame::PACKED, "Unable to run videos. Please re-install before running.", "ERROR", false},
        {"interface archive missing, interface files loose", [](InstalledGame& g, TestRevarazaApp&) {
             // Checks the ground the row stands on: the loose file is there and the archive is
             // not, so a successful start must have used the loose files.
             ASSERT_TRUE(fs::exists(g.Folder() / "Interface" / "Loading_red.bmp"));
             ASSERT_FALSE(fs::exists(g.Folder() / "qvtInterface.db"));
         }, InstalledGame::LOOSE, "", "", true},
        {"pointer missing", [](InstalledGame& g, TestRevarazaApp&) {
             // The removal is asserted, because a file that was never there would make the row
             // prove nothing.
             ASSERT_TRUE(fs::remove(g.Folder() / "Data" / "Base" / "Arrow.bmp"));
         }, InstalledGame::LOOSE, "", "", false},
        {"caret missing", [](InstalledGame& g, TestRevarazaApp&) {
             ASSERT_TRUE(fs::remove(g.Folder() / "Data" / "Base" / "Cursor.bmp"));
         }, InstalledGame::LOOSE, "", "", false},
        {"a menu picture missing", [](InstalledGame& g, TestRevarazaApp&) {
             ASSERT_TRUE(fs::remove(g.Folder() / "Interface" / "TeamPhoto.bmp"));
         }, InstalledGame::LOOSE, "", "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The fixture clears the record once per test, but each row counts its own boxes.
        PlatformClearRecordedMessageBoxes();
        InstalledGame game(row.kind);
        TestRevarazaApp app;
        row.prepare(game, app);
        EXPECT_EQ(app.Init(), row.started) << Boxes();
        if (*row.text) {
            ASSERT_EQ(PlatformRecordedMessageBoxes().size(), 1u) << Boxes();
            // The system's own sentence first; run from the source tree, a hint on mending it follows.
            EXPECT_EQ(PlatformRecordedMessageBoxes()[0].text.rfind(row.text, 0), 0u) << Boxes();
            EXPECT_EQ(PlatformRecordedMessageBoxes()[0].caption, row.caption);
        } else {
            EXPECT_TRUE(PlatformRecordedMessageBoxes().empty()) << Boxes();
        }
        // Screen id 0 means that no screen is up, which is what a failed start leaves.
        EXPECT_EQ(app.GetCurrentScreenId(), row.started ? SCREEN_INTRO : 0);
    }
}

TEST_F(Startup, WithoutARendererStartUpEndsAfterTheRendererMessage) {
    InstalledGame game;
    // Set after the installed game is built and before Init, so that this factory, which makes no
    // renderer, is the one start-up finds.
    nixDisplayMode::SetRendererFactory([](const nixRendererParams&) -> NiRenderer* { return nullptr; });
    TestRevarazaApp app;
    EXPECT_FALSE(app.Init());
    ASSERT_EQ(PlatformRecordedMessageBoxes().size(), 1u) << Boxes();
    EXPECT_EQ(PlatformRecordedMessageBoxes()[0].caption, "Error");
    EXPECT_NE(PlatformRecordedMessageBoxes()[0].text.find("Renderer Creation Failed!"), std::string::npos);
    EXPECT_EQ(app.GetCurrentScreenId(), 0);
    // Screens are looked up even after the failed start; a null here shows that start-up ended
    // before the windows were made.
    EXPECT_EQ(app.GetScreen(SCREEN_MAIN_MENU), nullptr) << "no window is made without a renderer";
}

// A game that could not reach the display would run on unseen: start-up ends before the sound,
// the data and the renderer.
TEST_F(Startup, WithoutAReachableDisplayStartUpEndsBeforeAnythingRuns) {
    InstalledGame game;
    // Stays in force until the end of the test, so it covers the whole of Init.
    UnreachableDisplay display;
    ASSERT_FALSE(display.Name().empty());
    TestRevarazaApp app;
    EXPECT_FALSE(app.Init());
    // No window and no renderer may exist, which places the end of start-up before both.
    EXPECT_EQ(app.mWindow, nullptr);
    EXPECT_EQ(app.GetRenderer(), nullptr);
    EXPECT_EQ(app.GetCurrentScreenId(), 0);
    EXPECT_EQ(app.GetScreen(SCREEN_MAIN_MENU), nullptr);
}

TEST_F(Startup, TextureLevelFromTheVideoMemoryAndTheSetting) {
    InstalledGame game;
    TestRevarazaApp app;
    ASSERT_TRUE(app.Init()) << Boxes();
    // Asked for after Init, when the renderer has been made.
    NiHeadlessRenderer* renderer = InstalledGame::Renderer();
    ASSERT_NE(renderer, nullptr);
    struct Row {
        uint32_t memory;
        int32_t setting;
        int level;
    };
    // Setting 0 leaves the choice to the memory: below 6300000 gives level 2, from there to below
    // 17000000 gives level 1, and more gives 0. The pairs 6299999 and 6300000, and 16999999 and
    // 17000000, pin the two limits. Any other setting is used as it is: 4000000 bytes with setting
    // 1 gives 1, although the memory alone would give 2.
    const Row rows[] = {
        {0, 0, 0},            // the query gives nothing: full resolution
        {4000000, 0, 2},      {6299999, 0, 2}, {6300000, 0, 1}, {8000000, 0, 1},
        {16999999, 0, 1},     {17000000, 0, 0}, {64000000, 0, 0},
        {8000000, 2, 2},      {64000000, 1, 1}, {64000000, 2, 2}, {4000000, 1, 1},
    };
    for (const Row& row : rows) {
        renderer->SetVideoMemory(row.memory);
        ASSERT_TRUE(app.GetSettings()->SetTextureResolution(row.setting));
        // Called again for each row, because the choice made during Init came before this memory
        // and setting.
        app.ChooseTextureResolution();
        EXPECT_EQ(app.mTextureCache->GetLevel(), row.level) << row.memory << " bytes, setting " << row.setting;
    }
}

// Bad input starts the game all the same, says what is wrong, and loses nothing.
TEST_F(Startup, BadSettingsAMissingMenuPictureAndUnreadableMusicAreNamedOnStandardError) {
    InstalledGame game(InstalledGame::LOOSE);
    const char* key = RevarazaApp::REGISTRY_KEY;
    // The values lie above and below their ranges, and Interpolation is in range to show that good
    // values stay unreported. The replacement is not always the nearest limit: the volume -3
    // becomes 0 and the ambient level 40 becomes 10, but the texture resolution 7 becomes 1.
    RegSetInt(key, "TextureResolution", 7);
    RegSetInt(key, "FXVolume", -3);
    RegSetInt(key, "Interpolation", 1);
    game.SetInstallValue("AmbientLevel", 40);
    ASSERT_TRUE(fs::remove(game.Folder() / "Interface" / "MainMenu09.bmp"));
    {
        // The file is closed inside this block, so the damaged bytes are on disk before the
        // application looks for its music.
        std::FILE* music = std::fopen((game.Folder() / "Data" / "Sounds" / "music" / "LOOKBACK.wav").c_str(), "wb");
        ASSERT_NE(music, nullptr);
        std::fputs("RIFF, but no sound", music);
        std::fclose(music);
    }
    TestRevarazaApp app;
    // The capture covers both Init and the entry to the main menu, so a report made by either is
    // caught.
    testing::internal::CaptureStderr();
    // The result is kept instead of asserted at once: a fatal assertion here would leave the test
    // with standard error still captured and its text unseen.
    bool started = app.Init();
    if (started) app.ChangeScreen(SCREEN_MAIN_MENU);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started) << err << Boxes();
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_MAIN_MENU);
    EXPECT_NE(err.find("TextureResolution is 7, outside 0 to 2; 1 is used"), std::string::npos) << err;
    EXPECT_NE(err.find("FXVolume is -3, outside 0 to 10; 0 is used"), std::string::npos) << err;
    EXPECT_NE(err.find("AmbientLevel is 40, outside 0 to 10; 10 is used"), std::string::npos) << err;
    EXPECT_EQ(err.find("Interpolation"), std::string::npos) << "a value in range is not reported";
    EXPECT_NE(err.find("MainMenu09.bmp is missing"), std::string::npos) << err;
    EXPECT_NE(err.find("LOOKBACK.wav cannot be read"), std::string::npos) << err;
    EXPECT_EQ(app.GetMenuMusic(), nullptr);
    app.PlayMusic(true);  // harmless without music
    // The resolution used in place of the stored 7 really takes effect: setting 1 gives level 1.
    EXPECT_EQ(app.mTextureCache->GetLevel(), 1);
    // The stored values are the player's: nothing was rewritten.
    int32_t stored = 0;
    // Read back from the registry and not from the application, since the point is that the
    // replacement was used without being stored.
    RegGetInt(key, "TextureResolution", &stored, 0);
    EXPECT_EQ(stored, 7);
    RegGetInt(key, "Interpolation", &stored, 0);
    EXPECT_EQ(stored, 1);
    EXPECT_TRUE(PlatformRecordedMessageBoxes().empty()) << Boxes();
    EXPECT_TRUE(fs::exists(game.Folder() / "qvt.asa"));
}

namespace {

// What the player was told: the system message boxes of the start-up, then the game's own box.
std::vector<std::string> Told(TestRevarazaApp& app) {
    std::vector<std::string> told;
    for (const auto& box : PlatformRecordedMessageBoxes()) told.push_back(box.text);
    // The box window is registered whether or not a message is up, so it is read only while one is
    // shown.
    if (app.IsMessageShown())
        if (auto* box = dynamic_cast<MessageBoxWindow*>(app.GetScreen(SCREEN_MESSAGE_BOX)))
            told.push_back(box->GetMessageText());
    return told;
}

// Replaces the whole content. The stream is closed when the function returns, so the bytes are
// written before the application starts.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace

// Each failure a player must understand says what happened in one message that names the file, and
// leaves him where he can go on: in the set-up after a game that cannot start, in the game with the
// default leagues after a damaged team file, or told before the game ends at start-up.
TEST_F(Startup, EachFailureThePlayerMustSeeIsOneMessageNamingTheFile) {
    struct Row {
        const char* what;
        // An empty std::function means that there is nothing to do, which is why the act of a row
        // can be null and is tested before the call.
        std::function<void(InstalledGame&)> prepare;
        // What the player does once the game is up (nothing when it does not start).
        std::function<void(TestRevarazaApp&)> act;
        bool started;
        const char* file;   // named in the message
        int screen;         // where the player is left (under the message, when it is the game's box)
    };
    const Row rows[] = {
        {"a damaged stadium model, then Play in the single-game set-up",
         [](InstalledGame& g) { WriteText(g.Folder() / "Data" / "Field" / "CityField.nif", "not a model"); },
         [](TestRevarazaApp& app) {
             app.ChangeScreen(SCREEN_SINGLE_GAME);
             auto* setup = dynamic_cast<SingleGameSetupWindow*>(app.GetScreen(SCREEN_SINGLE_GAME));
             ASSERT_NE(setup, nullptr);
             // Activated without a frame afterwards, so what follows is the state the failed start
             // itself left.
             setup->OnActivate(SingleGameSetupWindow::PLAY);
             // A start that failed must not leave a game behind.
             EXPECT_FALSE(app.HasGame());
         },
         true, "CityField.nif", SCREEN_SINGLE_GAME},
        {"the loading picture missing",
         [](InstalledGame& g) { ASSERT_TRUE(fs::remove(g.Folder() / "Interface" / "Loading_red.bmp")); }, nullptr,
         false, "Loading_red.bmp", 0},
        {"a damaged archive", [](InstalledGame& g) { WriteText(g.Folder() / "qvt.db", std::string(600, 'x')); }, nullptr,
         false, "qvt.db", 0},
        {"a damaged team file",
         [](InstalledGame& g) { WriteText(g.Folder() / "qvt.asa", "no teams in here"); }, nullptr, true,
         "qvt.asa", SCREEN_INTRO},
        {"a read-only install folder without a team file",
         [](InstalledGame& g) {
             // Done once the installed game is complete, so only what start-up tries to write is
             // refused.
             ASSERT_EQ(::chmod(g.Folder().c_str(), 0555), 0);
             // No folder mode refuses the superuser: the write then fails as the folder would refuse it.
             if (::geteuid() == 0)
                 PlatformSafeFile::SetFaultHook([](PlatformSafeFile::Step s) { return s == PlatformSafeFile::Step::CREATE_TEMPORARY; });
         },
         nullptr, false, "qvt.asa", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PlatformClearRecordedMessageBoxes();
        InstalledGame game(InstalledGame::LOOSE);
        TestRevarazaApp app;
        // Play must go through the real start here, or the damaged model would never be opened.
        app.realStart = true;
        row.prepare(game);
        // An assertion inside a preparation leaves only that function, so its failure is looked up
        // here to stop the test before Init runs on data that was not prepared.
        ASSERT_FALSE(HasFatalFailure());
        const bool started = app.Init();
        // The fault and the folder mode are undone straight after Init, before any check can leave
        // the test, and for every row alike, so no later write meets them.
        PlatformSafeFile::SetFaultHook(nullptr);
        ::chmod(game.Folder().c_str(), 0755);
        EXPECT_EQ(started, row.started);
        if (started && row.act) row.act(app);
        const std::vector<std::string> told = Told(app);
        EXPECT_EQ(told.size(), 1u) << Boxes();
        // Goes on with the next row instead of ending the test, and keeps the code below from
        // reading a message that is not there.
        if (told.size() != 1) continue;
        EXPECT_NE(told[0].find(row.file), std::string::npos) << told[0];
        // In this row the game's own box is the current screen, so the set-up has to be looked for
        // underneath. The other messages are system boxes, which leave the current screen id as it
        // was: the intro after a start, 0 without one.
        if (row.screen == SCREEN_SINGLE_GAME) {
            EXPECT_EQ(app.GetScreenUnderMessage(), app.GetScreen(SCREEN_SINGLE_GAME));
        } else {
            EXPECT_EQ(app.GetCurrentScreenId(), row.screen);
        }
    }
    // The damaged team file stays beside the new one, which holds the default leagues.
    InstalledGame game(InstalledGame::LOOSE);
    // A separate run of the damaged team file, since the table looks only at the message and the
    // screen.
    WriteText(game.Folder() / "qvt.asa", "no teams in here");
    PlatformClearRecordedMessageBoxes();
    TestRevarazaApp app;
    ASSERT_TRUE(app.Init());
    // The copy must hold the old bytes unchanged, so that the player loses nothing by the new
    // file.
    EXPECT_EQ(ReadFileText((game.Folder() / "qvt.asa.damaged").string()), "no teams in here");
    ASSERT_NE(app.GetTeamList(), nullptr);
    EXPECT_GT(app.GetTeamList()->Count(), 100);
    ASSERT_EQ(PlatformRecordedMessageBoxes().size(), 1u);
    // The message names the copy, so the player can find it.
    EXPECT_NE(PlatformRecordedMessageBoxes()[0].text.find("qvt.asa.damaged"), std::string::npos);
}

namespace {

// The temporary files a write of the saves, the team file, the high scores or the settings leaves.
std::vector<std::string> Temporaries(const std::vector<fs::path>& folders) {
    std::vector<std::string> found;
    for (const fs::path& folder : folders)
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == ".tmp") found.push_back(e.path().string());
    return found;
}

}  // namespace

// Writes killed part-way leave their temporary files; the next start removes every one that no
// live process is writing, and leaves the file of a write still going on.
TEST_F(Startup, TheNextStartRemovesWhatWritesKilledPartWayLeft) {
    InstalledGame game(InstalledGame::LOOSE);
    // The settings live in a directory of their own, so both places have to be searched.
    const fs::path folder = game.Folder(), settings = PlatformSettings::Directory();
    const std::string save = (folder / "Killed.sav").string(), teams = (folder / RevarazaApp::TEAM_FILE).string(),
                      scores = (folder / DerbyHighScores::FILE_NAME).string();
    // Large enough that a write takes a noticeable time, which makes it likely that a kill lands
    // inside one.
    const std::string bytes(300 * 1024, 's');
    // A fixed seed repeats the same delays in every run, though where a kill lands still depends
    // on the scheduling.
    std::srand(7);
    for (int kill = 0; kill < 200; ++kill) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child never leaves this loop by itself, so it cannot run on into the rest of the
            // test; the parent's kill ends it.
            for (int i = 0;; ++i) {
                // Takes the four kinds of write in turn, so that kills can land in each: i = 0 is
                // a save, 1 the team file, 2 the high scores, 3 a setting, and 4 a save again.
                switch (i % 4) {
                    case 0: PlatformSafeFile::ReplaceFile(save, GameSession::SAVE_TEMPORARY_PREFIX, bytes.data(), bytes.size(), nullptr); break;
                    case 1: PlatformSafeFile::ReplaceFile(teams, TeamList::TemporaryPrefix(teams.c_str()), bytes.data(), bytes.size(), nullptr); break;
                    case 2: PlatformSafeFile::ReplaceFile(scores, DerbyHighScores::TEMPORARY_PREFIX, bytes.data(), 9720, nullptr); break;
                    default: PlatformSettings::SetValue("software\\Killed", "Value", std::to_string(i)); break;
                }
            }
        }
        // Waits between 500 and 4499 microseconds, so the kills fall at different points of the
        // writes. The child is then waited for, so it is gone before the next one starts on the
        // same files.
        std::this_thread::sleep_for(std::chrono::microseconds(500 + std::rand() % 4000));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    const size_t left = Temporaries({folder, settings}).size();
    // Without a leftover there would be nothing for the next start to remove, and the test would
    // pass without proving anything.
    ASSERT_GT(left, 0u) << "no kill came during a write";
    std::printf("(%zu temporary files left by 200 kills)\n", left);

    // A write that is still going on: held in the middle of its temporary file.
    int ready[2];
    // The pipe lets the second child tell when it has reached the middle of its write; it must
    // exist before the fork so that both processes hold it.
    ASSERT_EQ(::pipe(ready), 0);
    pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // Set in the child only, so the parent's own writes during Init are not held up. At the
        // SYNC step the child sends one byte and then sleeps, with its temporary file made but not
        // yet put in place.
        PlatformSafeFile::SetFaultHook([&](PlatformSafeFile::Step step) {
            if (step == PlatformSafeFile::Step::SYNC) {
                ::write(ready[1], "x", 1);
                ::pause();
            }
            // False lets the step go ahead; returning true, as the read-only folder case does,
            // makes it fail.
            return false;
        });
        PlatformSafeFile::ReplaceFile(save, GameSession::SAVE_TEMPORARY_PREFIX, bytes.data(), bytes.size(), nullptr);
        ::_exit(0);
    }
    char c;
    // Blocks until the child's byte arrives, so the list taken next surely includes the live file.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    const std::vector<std::string> before = Temporaries({folder, settings});

    TestRevarazaApp app;
    ASSERT_TRUE(app.Init()) << Boxes();
    // Taken while the writer is still alive. Killing it first would turn its file into one more
    // leftover and leave nothing to tell the two apart.
    const std::vector<std::string> after = Temporaries({folder, settings});
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(after.size(), 1u) << "only the live write's file is left";
    // The survivor must carry the prefix of the saves, since the held write is a save.
    EXPECT_NE(after[0].find(GameSession::SAVE_TEMPORARY_PREFIX), std::string::npos) << after[0];
    EXPECT_GT(before.size(), after.size());
    // The killed writer's file has no one left to finish it, so the test removes it along with the
    // save.
    fs::remove(after[0]);
    fs::remove(save);
}

// A menu whose background picture is missing is drawn over the background colour, not over what
// the screen before it left in the picture.
TEST_F(Startup, AMenuWithoutItsBackgroundPictureStandsOnTheBackgroundColour) {
    InstalledGame game(InstalledGame::LOOSE);
    ASSERT_TRUE(fs::remove(game.Folder() / "Interface" / "MainMenu09.bmp"));
    TestRevarazaApp app;
    // The missing picture is reported on standard error; the text is captured and dropped because
    // another test checks it.
    testing::internal::CaptureStderr();
    const bool started = app.Init();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started) << Boxes();
    NiHeadlessRenderer* renderer = InstalledGame::Renderer();
    ASSERT_NE(renderer, nullptr);
    // What the screen before left: a white picture.
    renderer->FillRect(0, 0, 640, 480, 255, 255, 255);
    app.ChangeScreen(SCREEN_MAIN_MENU);
    // Three frames, at 0.1, 0.2 and 0.3, so the menu is drawn more than once over the white
    // picture before it is read back.
    for (int i = 0; i < 3; ++i) app.Frame(0.1 * (i + 1), 0.1, false);
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(renderer->ReadBackBuffer(rgb));
    // Turns a colour part from 0 to 1 into a byte, rounded to the nearest: 0.5 gives 127.5, plus
    // 0.5 is 128.
    auto byte = [](float c) { return int(c * 255.0f + 0.5f); };
    const int background[3] = {byte(gBackgroundColor.r), byte(gBackgroundColor.g), byte(gBackgroundColor.b)};
    int white = 0, cleared = 0;
    // Three bytes make a pixel, and the bound i + 2 keeps an incomplete one at the end from being
    // read.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        // Each comparison adds 1 or 0, so the sums are pixel counts.
        white += rgb[i] == 255 && rgb[i + 1] == 255 && rgb[i + 2] == 255;
        cleared += rgb[i] == background[0] && rgb[i + 1] == background[1] && rgb[i + 2] == background[2];
    }
    EXPECT_EQ(white, 0) << "the last screen's picture shows behind the menu";
    // More than 153600 of the 307200 pixels must match, which leaves room for the buttons and
    // their text.
    EXPECT_GT(cleared, 640 * 480 / 2) << "most of the screen is the background colour";
}
