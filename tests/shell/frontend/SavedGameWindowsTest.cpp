// The save and load windows in the installed application, headless: the name box, the list of
// saved games, a save under the typed name, a failed save told to the player, a failed load's
// picture and its two seconds, and a load that opens the game window.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/nixListButton.h"
#include "framework/nixSimpleEditControl.h"
#include "game/data/TeamList.h"
#include "game/field/AnimationLibrary.h"
#include "game/field/MatchState.h"
#include "game/match/play/PlayManager.h"
#include "game/match/session/GameSession.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/SavedGameWindows.h"
#include "shell/ingame/MessageBoxWindow.h"
#include "tests/support/InstalledGame.h"

namespace fs = std::filesystem;

namespace {

// Drives the save and load windows by control id on the current window, running a frame after each
// activation so that work left to the frame loop is done before the checks. Each test arranges
// .sav entries in the installed folder, opens a window and compares the name box, the screen, the
// message box and the folder itself. The folder is cleared before Init and again after the game
// has ended. The clock t runs through every frame of a test and is never set back.
class SavedGameWindows : public ::testing::Test {
protected:
    void SetUp() override {
        game.SetInstallValue("SkipIntro", 1);
        RemoveSaves();
        ASSERT_TRUE(app.Init());
    }
    void TearDown() override {
        // The game ends before the shared animation library is emptied, so no game is left running
        // on cleared animations.
        app.EndCurrentGame();
        ClearAnimationLibrary();
        RemoveSaves();
    }
    // The installed folder serves every test of the program: each leaves it without saved games.
    void RemoveSaves() {
        // With an error code passed in, a folder that can't be opened gives an empty loop instead
        // of an exception, and a missing notes.txt is no error.
        std::error_code ec;
        // remove_all rather than remove, because one test leaves a directory with a .sav name.
        for (const auto& entry : fs::directory_iterator(game.Folder(), ec))
            if (entry.path().extension() == ".sav") fs::remove_all(entry.path(), ec);
        fs::remove(game.Folder() / "notes.txt", ec);
    }
    nixSimpleWindow* Current() { return dynamic_cast<nixSimpleWindow*>(app.GetCurrentScreen()); }
    void Frame(double dt = 0.02) {
        // The clock moves first, so the absolute time and the step handed to the application
        // agree.
        t += dt;
        app.Frame(t, dt, false);
    }
    void Activate(int id) {
        // A failed ASSERT returns from this helper only; the calling test goes on with its next
        // line.
        ASSERT_NE(Current(), nullptr);
        Current()->OnActivate(id);
        Frame();
    }
    std::string NameBox() {
        auto* box = Current() ? dynamic_cast<nixSimpleEditControl*>(Current()->GetControl(SavedGameWindow::NAME_BOX)) : nullptr;
        return box && box->GetText() ? box->GetText() : "<none>";
    }
    // Replaces the whole text at once and does not go through OnChar, where the first test checks
    // which characters are taken.
    void SetName(const char* text) {
        auto* box = dynamic_cast<nixSimpleEditControl*>(Current()->GetControl(SavedGameWindow::NAME_BOX));
        ASSERT_TRUE(box);
        box->SetText(text);
    }
    // A real game between two teams of the women's league.
    void StartGame() {
        // Takes the first two women's teams that are not generic; the search stops as soon as both
        // slots are filled.
        RefPtr<TeamRecord> slots[RevarazaApp::TEAM_SLOTS];
        TeamList* teams = app.GetTeamList();
        int found = 0;
        for (int i = 0; i < teams->Count() && found < 2; ++i)
            if (teams->At(i)->mLeague == LEAGUE_WOMENS && !teams->At(i)->mGeneric) slots[found++] = teams->At(i);
        // Naming the base class calls its StartGame directly, past any override in the test
        // application.
        ASSERT_TRUE(app.RevarazaApp::StartGame(2, slots, 0, 0, nullptr, nullptr));
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // a window can read it.
    void Touch(const char* name, const std::string& bytes = "not a game") {
        std::ofstream(game.Folder() / name, std::ios::binary) << bytes;
    }

    InstalledGame game;
    TestRevarazaApp app;
    double t = 0.0;
};

TEST_F(SavedGameWindows, SaveWritesTheTypedNameAndAnEmptyNameNothing) {
    StartGame();
    app.ChangeScreen(SCREEN_SAVE_GAME);
    ASSERT_TRUE(dynamic_cast<SaveGameWindow*>(Current()));
    EXPECT_EQ(NameBox(), "Untitled");
    EXPECT_EQ(Current()->GetFocusId(), SavedGameWindow::NAME_BOX) << "typing goes into the name box";
    // Of the five characters "/" and "." are dropped, while "2", the space and "x" are added to
    // the default name. The cast through uint8_t keeps a negative char from becoming a huge code.
    for (char c : std::string("/.2 x")) Current()->OnChar(uint32_t(uint8_t(c)));
    EXPECT_EQ(NameBox(), "Untitled2 x") << "only letters, digits and white space are typed";
    Activate(SavedGameWindow::ACTION);
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_PAUSE);
    EXPECT_TRUE(fs::exists(game.Folder() / "Untitled2 x.sav"));
    // A successful save marks the running match as saved; the failed save below leaves the mark at
    // 0.
    EXPECT_EQ(app.GetGame()->GetPlayManager()->GetMatchState()->mSaved, 1);

    app.ChangeScreen(SCREEN_SAVE_GAME);
    SetName("");
    Activate(SavedGameWindow::ACTION);
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_PAUSE);
    EXPECT_FALSE(app.IsMessageShown());
    // The one file counted is from the first save: the empty name added none, not even one called
    // ".sav" alone.
    size_t saves = 0;
    for (const auto& entry : fs::directory_iterator(game.Folder())) saves += entry.path().extension() == ".sav";
    EXPECT_EQ(saves, 1u);
}

TEST_F(SavedGameWindows, AFailedSaveIsToldAndLeavesForThePauseMenu) {
    StartGame();
    // A directory of that name makes the write fail without touching access rights.
    fs::create_directory(game.Folder() / "Blocked.sav");  // a folder where the file would go
    app.ChangeScreen(SCREEN_SAVE_GAME);
    SetName("Blocked");
    Activate(SavedGameWindow::ACTION);
    ASSERT_TRUE(app.IsMessageShown()) << "the player is told";
    EXPECT_EQ(app.GetGame()->GetPlayManager()->GetMatchState()->mSaved, 0);
    app.AnswerMessage(0);
    Frame();
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_PAUSE);
    // The failed save neither removed nor replaced what stood in its way.
    EXPECT_TRUE(fs::is_directory(game.Folder() / "Blocked.sav"));
}

TEST_F(SavedGameWindows, TheListShowsTheSavedGamesSortedAndTheFirstStandsInTheLoadBox) {
    Touch("beta.sav");
    Touch("Alpha.sav");
    // Has no .sav extension, so it must not be listed; the names that are listed appear without
    // theirs.
    Touch("notes.txt");
    app.ChangeScreen(SCREEN_LOAD_GAME);
    ASSERT_TRUE(dynamic_cast<LoadGameWindow*>(Current()));
    auto* list = dynamic_cast<nixListButton*>(Current()->GetControl(SavedGameWindow::LIST));
    ASSERT_TRUE(list);
    char text[SavedGameWindow::NAME_LENGTH] = {};
    ASSERT_TRUE(list->GetSelectedText(text, sizeof text));
    EXPECT_EQ(NameBox(), text);
    EXPECT_EQ(NameBox(), "Alpha");
    // The save window lists the same and keeps its own default name.
    StartGame();
    app.ChangeScreen(SCREEN_SAVE_GAME);
    EXPECT_EQ(NameBox(), "Untitled");
    // Stands for the player picking a row: the selected name replaces the default only on this
    // notice, not when the window opens.
    Current()->OnChanged(SavedGameWindow::LIST);
    EXPECT_EQ(NameBox(), "Alpha");
}

TEST_F(SavedGameWindows, AFailedLoadShowsItsPictureForTwoSecondsAndStays) {
    Touch("Broken.sav");
    app.ChangeScreen(SCREEN_LOAD_GAME);
    auto* window = dynamic_cast<LoadGameWindow*>(Current());
    ASSERT_TRUE(window);
    EXPECT_EQ(NameBox(), "Broken");
    Activate(SavedGameWindow::ACTION);
    EXPECT_FALSE(app.HasGame());
    EXPECT_TRUE(window->IsFailureShown());
    EXPECT_EQ(window->GetControl(SavedGameWindow::PROGRESS), nullptr) << "the bar is taken away";
    // The reason in the message box over the window, which stays.
    ASSERT_TRUE(app.IsMessageShown());
    // The load window remains open beneath the message, so the pointer taken earlier is still good
    // for the checks that follow.
    EXPECT_EQ(app.GetScreenUnderMessage(), window);
    auto* box = dynamic_cast<MessageBoxWindow*>(app.GetScreen(SCREEN_MESSAGE_BOX));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetMessageText(), app.GetSavedGameError());
    // The file holds the ten bytes of "not a game", too few for a header.
    EXPECT_NE(box->GetMessageText().find("ends before the end of its header"), std::string::npos) << box->GetMessageText();
    app.AnswerMessage(0);
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_LOAD_GAME);
    // Nine frames of 0.2 make 1.8 seconds, still inside the two; the two frames after them bring
    // it to 2.2, past the limit.
    for (int i = 0; i < 9; ++i) Frame(0.2);
    EXPECT_TRUE(window->IsFailureShown());
    Frame(0.2);
    Frame(0.2);
    EXPECT_FALSE(window->IsFailureShown());
    // With no saved game the box is empty and Load does nothing.
    fs::remove(game.Folder() / "Broken.sav");
    // Going by way of the main menu opens the load window afresh, so it reads the folder without
    // the deleted file.
    app.ChangeScreen(SCREEN_MAIN_MENU);
    app.ChangeScreen(SCREEN_LOAD_GAME);
    EXPECT_EQ(NameBox(), "");
    Activate(SavedGameWindow::ACTION);
    EXPECT_FALSE(dynamic_cast<LoadGameWindow*>(Current())->IsFailureShown());
}

TEST_F(SavedGameWindows, ALoadOpensTheGameWindow) {
    StartGame();
    ASSERT_TRUE(app.SaveGame("Resume Me.sav"));
    // With the first game ended, the HasGame check at the end can only be met by the loaded one.
    app.EndCurrentGame();
    app.ChangeScreen(SCREEN_LOAD_GAME);
    EXPECT_EQ(NameBox(), "Resume Me");
    Activate(SavedGameWindow::ACTION);
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_GAME);
    EXPECT_TRUE(app.HasGame());
}

}  // namespace
