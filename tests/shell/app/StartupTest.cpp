// Start-up of the application object in this process, on generated data, with the headless renderer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
#include "tests/support/InstalledGame.h"
#include "tests/support/UnreachableDisplay.h"

namespace fs = std::filesystem;

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override { PlatformClearRecordedMessageBoxes(); }
    void TearDown() override { ClearAnimationLibrary(); }
};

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
    for (int id = 1; id <= kScreenCount; ++id) EXPECT_NE(app.GetScreen(id), nullptr) << id;
    EXPECT_EQ(app.GetScreen(kScreenCount + 1), nullptr);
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
        void (*prepare)(InstalledGame&, TestRevarazaApp&);
        InstalledGame::Kind kind;
        const char* text;     // the message box, "" for none
        const char* caption;
        bool started;
    };
    const Row rows[] = {
        {"no install values", [](InstalledGame& g, TestRevarazaApp&) {
             RegSetString(RevarazaApp::REGISTRY_KEY, "InstPath", "");
             g.SetInstallValue("InstallComplete", 0);
         }, InstalledGame::PACKED, "You must install QVT Revaraza before running it.", "ERROR", false},
        {"video check failing", [](InstalledGame&, TestRevarazaApp& app) { app.videoAvailable = false; },
         InstalledGame::PACKED, "Unable to run videos. Please re-install before running.", "ERROR", false},
        {"interface archive missing, interface files loose", [](InstalledGame& g, TestRevarazaApp&) {
             ASSERT_TRUE(fs::exists(g.Folder() / "Interface" / "Loading_red.bmp"));
             ASSERT_FALSE(fs::exists(g.Folder() / "qvtInterface.db"));
         }, InstalledGame::LOOSE, "", "", true},
        {"pointer missing", [](InstalledGame& g, TestRevarazaApp&) {
             ASSERT_TRUE(fs::remove(g.Folder() / "Data" / "Base" / "Arrow.bmp"));
         }, InstalledGame::LOOSE, "", "", false},
        {"caret missing", [](InstalledGame& g, TestRevarazaApp&) {
             ASSERT_TRUE(fs::remove(g.Folder() / "Data" / "Base" / "Cursor.bmp"));
         }, InstalledGame::LOOSE, "", "", false},
        {"loading picture missing", [](InstalledGame& g, TestRevarazaApp&) {
             ASSERT_TRUE(fs::remove(g.Folder() / "Interface" / "Loading_red.bmp"));
         }, InstalledGame::LOOSE, "", "", false},
        {"a menu picture missing", [](InstalledGame& g, TestRevarazaApp&) {
             ASSERT_TRUE(fs::remove(g.Folder() / "Interface" / "TeamPhoto.bmp"));
         }, InstalledGame::LOOSE, "", "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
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
        EXPECT_EQ(app.GetCurrentScreenId(), row.started ? SCREEN_INTRO : 0);
    }
}

TEST_F(Startup, WithoutARendererStartUpEndsAfterTheRendererMessage) {
    InstalledGame game;
    nixDisplayMode::SetRendererFactory([](const nixRendererParams&) -> NiRenderer* { return nullptr; });
    TestRevarazaApp app;
    EXPECT_FALSE(app.Init());
    ASSERT_EQ(PlatformRecordedMessageBoxes().size(), 1u) << Boxes();
    EXPECT_EQ(PlatformRecordedMessageBoxes()[0].caption, "Error");
    EXPECT_NE(PlatformRecordedMessageBoxes()[0].text.find("Renderer Creation Failed!"), std::string::npos);
    EXPECT_EQ(app.GetCurrentScreenId(), 0);
    EXPECT_EQ(app.GetScreen(SCREEN_MAIN_MENU), nullptr) << "no window is made without a renderer";
}

// A game that could not reach the display would run on unseen: start-up ends before the sound,
// the data and the renderer.
TEST_F(Startup, WithoutAReachableDisplayStartUpEndsBeforeAnythingRuns) {
    InstalledGame game;
    UnreachableDisplay display;
    ASSERT_FALSE(display.Name().empty());
    TestRevarazaApp app;
    EXPECT_FALSE(app.Init());
    EXPECT_EQ(app.mWindow, nullptr);
    EXPECT_EQ(app.GetRenderer(), nullptr);
    EXPECT_EQ(app.GetCurrentScreenId(), 0);
    EXPECT_EQ(app.GetScreen(SCREEN_MAIN_MENU), nullptr);
}

TEST_F(Startup, TextureLevelFromTheVideoMemoryAndTheSetting) {
    InstalledGame game;
    TestRevarazaApp app;
    ASSERT_TRUE(app.Init()) << Boxes();
    NiHeadlessRenderer* renderer = InstalledGame::Renderer();
    ASSERT_NE(renderer, nullptr);
    struct Row {
        uint32_t memory;
        int32_t setting;
        int level;
    };
    const Row rows[] = {
        {0, 0, 0},            // the query gives nothing: full resolution
        {4000000, 0, 2},      {6299999, 0, 2}, {6300000, 0, 1}, {8000000, 0, 1},
        {16999999, 0, 1},     {17000000, 0, 0}, {64000000, 0, 0},
        {8000000, 2, 2},      {64000000, 1, 1}, {64000000, 2, 2}, {4000000, 1, 1},
    };
    for (const Row& row : rows) {
        renderer->SetVideoMemory(row.memory);
        ASSERT_TRUE(app.GetSettings()->SetTextureResolution(row.setting));
        app.ChooseTextureResolution();
        EXPECT_EQ(app.mTextureCache->GetLevel(), row.level) << row.memory << " bytes, setting " << row.setting;
    }
}

// Bad input starts the game all the same, says what is wrong, and loses nothing.
TEST_F(Startup, BadSettingsAMissingMenuPictureAndUnreadableMusicAreNamedOnStandardError) {
    InstalledGame game(InstalledGame::LOOSE);
    const char* key = RevarazaApp::REGISTRY_KEY;
    RegSetInt(key, "TextureResolution", 7);
    RegSetInt(key, "FXVolume", -3);
    RegSetInt(key, "Interpolation", 1);
    game.SetInstallValue("AmbientLevel", 40);
    ASSERT_TRUE(fs::remove(game.Folder() / "Interface" / "MainMenu09.bmp"));
    {
        std::FILE* music = std::fopen((game.Folder() / "Data" / "Sounds" / "music" / "LOOKBACK.wav").c_str(), "wb");
        ASSERT_NE(music, nullptr);
        std::fputs("RIFF, but no sound", music);
        std::fclose(music);
    }
    TestRevarazaApp app;
    testing::internal::CaptureStderr();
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
    EXPECT_EQ(app.mTextureCache->GetLevel(), 1);
    // The stored values are the player's: nothing was rewritten.
    int32_t stored = 0;
    RegGetInt(key, "TextureResolution", &stored, 0);
    EXPECT_EQ(stored, 7);
    RegGetInt(key, "Interpolation", &stored, 0);
    EXPECT_EQ(stored, 1);
    EXPECT_TRUE(PlatformRecordedMessageBoxes().empty()) << Boxes();
    EXPECT_TRUE(fs::exists(game.Folder() / "qvt.asa"));
}
