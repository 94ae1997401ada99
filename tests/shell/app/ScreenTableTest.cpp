// The windows walked as one table, on the application started in this process.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/nixTextButton.h"
#include "game/data/TeamList.h"
#include "game/field/AnimationLibrary.h"
#include "platform/NiHeadlessRenderer.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/ChoiceButton.h"
#include "shell/frontend/ControllerOptionsWindow.h"
#include "shell/frontend/DerbySetupWindow.h"
#include "shell/frontend/GraphicsOptionsWindow.h"
#include "shell/frontend/SavedGameWindows.h"
#include "shell/frontend/SingleGameSetupWindow.h"
#include "shell/frontend/SoundOptionsWindow.h"
#include "shell/frontend/StandingsWindow.h"
#include "shell/frontend/TeamEditorWindow.h"
#include "shell/frontend/TeamSelectWindow.h"
#include "shell/frontend/TournamentSetupWindow.h"
#include "shell/ingame/MessageBoxWindow.h"
#include "shell/ingame/MeterBar.h"
#include "shell/ingame/PauseMenuWindow.h"
#include "tests/support/InstalledGame.h"

namespace {

// Drives the front-end and in-game windows of a started application and checks where each action
// leads. A test puts a screen up with ChangeScreen, presses a button by id or steps a row, lets a
// frame run, and then reads the current screen id, the controls or the recorded starts. The
// fixture owns one installed game, one application and one clock, so what one step does is still
// there for the next step of the same test. Init must succeed before a helper is used, and the
// helpers that look at a window always mean the one that is current at that moment.
class ScreenTable : public ::testing::Test {
protected:
    // SkipIntro is stored before Init, so the setting is already in place when start-up runs. A
    // fatal failure here keeps the test body from running on an application that did not start.
    void SetUp() override {
        game.SetInstallValue("SkipIntro", 1);
        ASSERT_TRUE(app.Init());
    }
    // Runs while the application and the installed game still exist, because the fixture's members
    // are destroyed only after TearDown.
    void TearDown() override { ClearAnimationLibrary(); }

    // Null when no screen is up or when the screen is not a nixSimpleWindow, so callers that
    // cannot be sure check it first.
    nixSimpleWindow* Current() { return dynamic_cast<nixSimpleWindow*>(app.GetCurrentScreen()); }
    // Moves the clock by the same 0.02 that is passed as the step, so the absolute time and the
    // elapsed time given to the application agree.
    void Frame() {
        t += 0.02;
        app.Frame(t, 0.02, false);
    }
    // The window's button id, as a click or Return on it would give it.
    void Activate(int id) {
        // The assertion leaves only this helper, not the calling test; the screen check that
        // follows in the test is what shows the failure there.
        ASSERT_NE(Current(), nullptr);
        // The frame comes after the activation, so a screen change that the button asks for can
        // take place before the caller looks.
        Current()->OnActivate(id);
        Frame();
    }
    const char* Text(int id) {
        nixControl* control = Current() ? Current()->GetControl(id) : nullptr;
        return control && control->GetText() ? control->GetText() : "<none>";
    }
    SingleGameSetupWindow* SetupWindow() { return dynamic_cast<SingleGameSetupWindow*>(Current()); }
    // The cast is unchecked: the set-up must be the current screen and the row must be one of its
    // choice rows, 1 to 7. The window is looked up at each call, so the result is not kept across
    // a screen change.
    ChoiceButton* Value(int row) {
        return static_cast<ChoiceButton*>(Current()->GetControl(SingleGameSetupWindow::VALUE_ID + row));
    }
    // The names a team row should list: the league's non-generic teams in list order.
    std::vector<std::string> LeagueTeams(uint32_t league) {
        std::vector<std::string> names;
        TeamList* teams = app.GetTeamList();
        // List order is kept because the tests compare by position: the first name is the home
        // team a fresh set-up shows, the second is the away team.
        for (int i = 0; i < teams->Count(); ++i)
            if (teams->At(i)->mLeague == league && !teams->At(i)->mGeneric) names.push_back(teams->At(i)->GetName());
        return names;
    }

    // Declared before the application, so it is built first and destroyed last, and the installed
    // data outlives the application that uses it.
    InstalledGame game;
    TestRevarazaApp app;
    double t = 0.0;
};

// BUTTON activates the row's id, KEY sends a space to the window, and FRAME does nothing but let
// time pass. Each of them ends in one frame.
enum Action { BUTTON, KEY, FRAME };

}  // namespace

// Every row enters its starting screen directly, so a row does not rely on the screen where the
// row before it ended. The application is shared by all rows, however, and the starts it records
// add up until the end.
TEST_F(ScreenTable, EveryTransitionAsATable) {
    struct Row {
        int from;
        Action action;
        int id;  // the button of a BUTTON row
        int to;
    };
    // A row whose two screens are equal shows that the id leads nowhere, as for a label or an
    // unknown button. For example, on the main menu button 7 must reach the credits, while button
    // 8 must leave the menu up.
    const Row rows[] = {
        {SCREEN_INTRO, FRAME, 0, SCREEN_TEAM_PHOTO},  // the intro is skipped
        {SCREEN_INTRO, KEY, 0, SCREEN_TEAM_PHOTO},
        {SCREEN_TEAM_PHOTO, FRAME, 0, SCREEN_MAIN_MENU},
        {SCREEN_MAIN_MENU, BUTTON, 1, SCREEN_SINGLE_GAME},
        {SCREEN_MAIN_MENU, BUTTON, 2, SCREEN_TOURNAMENT},
        {SCREEN_MAIN_MENU, BUTTON, 3, SCREEN_DERBY},
        {SCREEN_MAIN_MENU, BUTTON, 4, SCREEN_LOAD_GAME},
        {SCREEN_MAIN_MENU, BUTTON, 5, SCREEN_OPTIONS},
        {SCREEN_MAIN_MENU, BUTTON, 6, SCREEN_TEAMS_MENU},
        {SCREEN_MAIN_MENU, BUTTON, 7, SCREEN_CREDITS},
        {SCREEN_MAIN_MENU, BUTTON, 8, SCREEN_MAIN_MENU},  // no such button
        {SCREEN_OPTIONS, BUTTON, 1, SCREEN_GRAPHICS_OPTIONS},
        {SCREEN_OPTIONS, BUTTON, 2, SCREEN_SOUND_OPTIONS},
        {SCREEN_OPTIONS, BUTTON, 3, SCREEN_CONTROLLER_OPTIONS},
        {SCREEN_OPTIONS, BUTTON, 4, SCREEN_MAIN_MENU},
        {SCREEN_SOUND_OPTIONS, BUTTON, SoundOptionsWindow::BACK, SCREEN_OPTIONS},
        {SCREEN_SOUND_OPTIONS, BUTTON, SoundOptionsWindow::MASTER, SCREEN_SOUND_OPTIONS},  // a row label
        {SCREEN_GRAPHICS_OPTIONS, BUTTON, GraphicsOptionsWindow::BACK, SCREEN_OPTIONS},
        {SCREEN_GRAPHICS_OPTIONS, BUTTON, GraphicsOptionsWindow::INTERPOLATION, SCREEN_GRAPHICS_OPTIONS},
        {SCREEN_CONTROLLER_OPTIONS, BUTTON, ControllerOptionsWindow::BACK, SCREEN_OPTIONS},
        {SCREEN_SINGLE_GAME, BUTTON, SingleGameSetupWindow::PLAY, SCREEN_GAME},
        {SCREEN_SINGLE_GAME, BUTTON, SingleGameSetupWindow::BACK, SCREEN_MAIN_MENU},
        {SCREEN_SINGLE_GAME, BUTTON, SingleGameSetupWindow::LEAGUE, SCREEN_SINGLE_GAME},  // a row label
        {SCREEN_PAUSE, BUTTON, PauseMenuWindow::SAVE, SCREEN_SAVE_GAME},
        {SCREEN_PAUSE, BUTTON, PauseMenuWindow::RESUME, SCREEN_GAME},
        {SCREEN_SAVE_GAME, BUTTON, SavedGameWindow::BACK, SCREEN_PAUSE},
        {SCREEN_SAVE_GAME, BUTTON, SavedGameWindow::ACTION, SCREEN_PAUSE},  // no game: nothing written, nothing to tell
        {SCREEN_LOAD_GAME, BUTTON, SavedGameWindow::BACK, SCREEN_MAIN_MENU},
        {SCREEN_LOAD_GAME, BUTTON, SavedGameWindow::ACTION, SCREEN_LOAD_GAME},  // no saved game named
        {SCREEN_TOURNAMENT, BUTTON, TournamentSetupWindow::BACK, SCREEN_MAIN_MENU},
        {SCREEN_TOURNAMENT, BUTTON, TournamentSetupWindow::LEAGUE, SCREEN_TOURNAMENT},  // a row label
        {SCREEN_DERBY, BUTTON, DerbySetupWindow::PLAY, SCREEN_GAME},
        {SCREEN_DERBY, BUTTON, DerbySetupWindow::BACK, SCREEN_MAIN_MENU},
        {SCREEN_DERBY, BUTTON, DerbySetupWindow::LEAGUE, SCREEN_DERBY},  // a row label
        {SCREEN_TEAMS_MENU, BUTTON, 1, SCREEN_TEAM_EDITOR},
        {SCREEN_TEAM_EDITOR, BUTTON, TeamEditorWindow::BACK, SCREEN_TEAMS_MENU},
        {SCREEN_TEAMS_MENU, BUTTON, 6, SCREEN_MAIN_MENU},
        {SCREEN_EDIT_TEAM_SELECT, BUTTON, TeamSelectWindow::BACK, SCREEN_TEAMS_MENU},
        {SCREEN_DELETE_TEAM, BUTTON, TeamSelectWindow::BACK, SCREEN_TEAMS_MENU},
        {SCREEN_TEAM_EDITOR, FRAME, 0, SCREEN_TEAMS_MENU},  // entered without a team
        {SCREEN_STANDINGS, BUTTON, 1, SCREEN_STANDINGS},  // a team name
        {SCREEN_STANDINGS, BUTTON, StandingsWindow::CONTINUE_ID, SCREEN_MAIN_MENU},  // no tournament
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("from " + std::to_string(row.from) + ", button " + std::to_string(row.id));
        app.ChangeScreen(row.from);
        // Fatal, because the action would otherwise be applied to the wrong window.
        ASSERT_EQ(app.GetCurrentScreenId(), row.from);
        // The comma in the KEY branch makes the key and its frame one statement, so the else chain
        // stays intact and the frame is not run for the other actions.
        if (row.action == BUTTON) Activate(row.id);
        else if (row.action == KEY) Current()->OnChar(' '), Frame();
        else Frame();
        EXPECT_EQ(app.GetCurrentScreenId(), row.to);
        // This holds for the Quit row too: its single frame only reaches the credits, and the
        // program ends on a later one.
        EXPECT_FALSE(app.IsQuitting());
    }
    // Only the Play row of the single-game set-up starts a game this way. Resume also ends on the
    // game screen but must not count as a start.
    EXPECT_EQ(app.starts.size(), 1u);
    EXPECT_EQ(app.derbyStarts.size(), 1u);
}

// Two frames matter here: the one inside Activate brings the credits up, and the one run
// afterwards ends the program.
TEST_F(ScreenTable, TheCreditsEndTheProgramOnTheirFirstFrameWhenSkipped) {
    app.ChangeScreen(SCREEN_MAIN_MENU);
    Activate(7);
    ASSERT_EQ(app.GetCurrentScreenId(), SCREEN_CREDITS);
    EXPECT_FALSE(app.IsQuitting()) << "Quit opens the credits; it does not end the program at once";
    Frame();
    EXPECT_TRUE(app.IsQuitting());
    EXPECT_TRUE(app.IsEndRequested()) << "the program's own end, with exit code 0";
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_CREDITS);
}

// Three visits are made so that controls left over from an earlier entry would show up as a
// growing count.
TEST_F(ScreenTable, ReEntryRebuildsTheControlsWithTheFocusOnTheFirstButton) {
    app.ChangeScreen(SCREEN_MAIN_MENU);
    const int entries = Current()->GetControlCount();
    EXPECT_EQ(entries, 8);  // the background and seven buttons
    for (int visit = 0; visit < 3; ++visit) {
        // Two moves take the focus from button 1 to 3. Leaving with the focus elsewhere is what
        // makes the later check for 1 prove a reset.
        Current()->MoveFocus(false);
        Current()->MoveFocus(false);
        ASSERT_EQ(Current()->GetFocusId(), 3);
        Activate(5);
        ASSERT_EQ(app.GetCurrentScreenId(), SCREEN_OPTIONS);
        EXPECT_EQ(Current()->GetFocusId(), 1);
        EXPECT_STREQ(Text(1), "Graphics");
        Activate(4);
        ASSERT_EQ(app.GetCurrentScreenId(), SCREEN_MAIN_MENU);
        // Compared with the count of the first entry; a window that added its controls again
        // without dropping the old ones would hold more than eight.
        EXPECT_EQ(Current()->GetControlCount(), entries);
        EXPECT_EQ(Current()->GetFocusId(), 1);
        EXPECT_STREQ(Text(1), "Single Game");
        EXPECT_STREQ(Text(7), "Quit");
        // The next id was cleared on the way out: the main menu stays.
        Frame();
        EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_MAIN_MENU);
    }
}

// The edges are exact. Buttons are 28 high and follow each other without a gap: on the main menu
// the first top is 142, so the seventh is 142 + 6 * 28 = 310, and Back in the options is 184 + 3 *
// 28 = 268. In the single-game set-up Play stands apart, 42 below row 7.
TEST_F(ScreenTable, ButtonsStandWhereTheMenusPutThem) {
    struct Row {
        int screen, id;
        // An empty string leaves the text unchecked, as for the value control 104.
        const char* text;
        int left, top, right, bottom;
    };
    const Row rows[] = {
        {SCREEN_MAIN_MENU, 1, "Single Game", 195, 142, 445, 170},
        {SCREEN_MAIN_MENU, 7, "Quit", 195, 310, 445, 338},
        {SCREEN_OPTIONS, 1, "Graphics", 195, 184, 445, 212},
        {SCREEN_OPTIONS, 4, "Back", 195, 268, 445, 296},
        {SCREEN_SINGLE_GAME, 1, "League", 75, 155, 375, 183},
        {SCREEN_SINGLE_GAME, 7, "Home Controller", 75, 323, 375, 351},
        {SCREEN_SINGLE_GAME, 104, "", 300, 239, 565, 274},
        {SCREEN_SINGLE_GAME, 8, "Play", 75, 365, 375, 393},
        {SCREEN_SINGLE_GAME, 9, "Back", 510, 365, 810, 393},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        app.ChangeScreen(row.screen);
        nixControl* control = Current()->GetControl(row.id);
        ASSERT_NE(control, nullptr);
        if (*row.text) {
            EXPECT_STREQ(control->GetText(), row.text);
        }
        EXPECT_EQ(control->GetLeft(), row.left);
        EXPECT_EQ(control->GetTop(), row.top);
        EXPECT_EQ(control->GetRight(), row.right);
        EXPECT_EQ(control->GetBottom(), row.bottom);
        // Ids below 100 must carry the application's own click sounds, and the value control 104
        // must have none.
        EXPECT_EQ(control->GetClickSounds(), row.id < 100 ? app.GetClickSounds() : nullptr);
    }
}

// The first visit changes every row before it leaves, so the second visit would show the old
// choices if the window kept them.
TEST_F(ScreenTable, SingleGameOpensOnTheFirstChoicesWhateverTheLastVisitChose) {
    const std::vector<std::string> womens = LeagueTeams(LEAGUE_WOMENS);
    // Two teams are needed because the away row opens on the second one.
    ASSERT_GE(womens.size(), 2u);
    for (int visit = 0; visit < 2; ++visit) {
        app.ChangeScreen(SCREEN_SINGLE_GAME);
        ASSERT_NE(SetupWindow(), nullptr);
        EXPECT_STREQ(Value(1)->GetText(), "Womens");
        EXPECT_STREQ(Value(2)->GetText(), "City");
        EXPECT_STREQ(Value(3)->GetText(), "Razud Ovuru Vari");
        // One side is a std::string, so the characters are compared and not the pointers.
        EXPECT_EQ(Value(6)->GetText(), womens[0]);
        EXPECT_STREQ(Value(7)->GetText(), "Human");
        EXPECT_EQ(Value(4)->GetText(), womens[1]);
        EXPECT_STREQ(Value(5)->GetText(), "Computer");
        EXPECT_EQ(Current()->GetFocusId(), 1);
        // The league row is stepped first, which refills the team rows, and those are then moved
        // off their first choices as well.
        for (int row = 1; row <= 7; ++row) SetupWindow()->OnRight(row);
        Activate(SingleGameSetupWindow::BACK);
    }
}

// All steps act on one visit, so each starts from what the one before it left. The level row
// begins on City: Left wraps to Nationals, Right wraps back to City, and Right again gives State.
// The league steps come last and leave Mens chosen for the checks on the team rows.
TEST_F(ScreenTable, SingleGameRowsStepAndWrap) {
    app.ChangeScreen(SCREEN_SINGLE_GAME);
    SingleGameSetupWindow* setup = SetupWindow();
    struct Step {
        int row;
        int direction;  // +1 Right, -1 Left
        const char* shows;
    };
    const Step steps[] = {
        {2, -1, "Nationals"}, {2, +1, "City"},  {2, +1, "State"}, {3, -1, "Valley View Fields"},
        {3, +1, "Razud Ovuru Vari"}, {5, +1, "Human"}, {5, +1, "Computer"}, {7, -1, "Computer"},
        {1, -1, "Co-Rec"}, {1, +1, "Womens"}, {1, +1, "Mens"},
    };
    for (const Step& step : steps) {
        if (step.direction > 0) setup->OnRight(step.row);
        else setup->OnLeft(step.row);
        EXPECT_STREQ(Value(step.row)->GetText(), step.shows) << "row " << step.row;
    }
    // The league change refilled both team rows: home on its first team, away on its second.
    const std::vector<std::string> mens = LeagueTeams(LEAGUE_MENS);
    // Three teams are needed because the away row is stepped from the second to the third.
    ASSERT_GE(mens.size(), 3u);
    EXPECT_EQ(Value(6)->Count(), mens.size());
    EXPECT_EQ(Value(6)->GetText(), mens[0]);
    EXPECT_EQ(Value(4)->GetText(), mens[1]);
    setup->OnRight(4);
    EXPECT_EQ(Value(4)->GetText(), mens[2]);
    setup->OnLeft(6);
    EXPECT_EQ(Value(6)->GetText(), mens.back()) << "Left from the first team wraps to the last";
    // Selecting by index checks the whole list in order, which the few steps above do not.
    for (uint32_t i = 0; i < Value(6)->Count(); ++i) {
        Value(6)->Select(int32_t(i));
        EXPECT_EQ(Value(6)->SelectedText(), mens[i]);
    }
}

// Each row enters the set-up afresh, so its presses count from the opening choices, and what is
// chosen on the screen is compared with what the application was asked to start.
TEST_F(ScreenTable, PlayStartsTheChosenGameBehindTheProgressBar) {
    struct Row {
        int homeSteps, awaySteps;  // Right presses on the controller rows
        int32_t gameType;
    };
    // Home human and away computer at the start.
    const Row rows[] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 2}, {1, 1, 3}};
    for (const Row& row : rows) {
        app.ChangeScreen(SCREEN_SINGLE_GAME);
        for (int i = 0; i < row.homeSteps; ++i) SetupWindow()->OnRight(7);
        for (int i = 0; i < row.awaySteps; ++i) SetupWindow()->OnRight(5);
        SetupWindow()->OnRight(2);  // State
        SetupWindow()->OnLeft(3);   // Valley View Fields
        SetupWindow()->OnRight(4);  // the league's third team away
        // The names are copied before Play, since that leaves the set-up whose controls hold the
        // text.
        const std::string home = Value(6)->GetText(), away = Value(4)->GetText();
        // Cleared for each row, so that entry 0 is the start made by this one.
        app.starts.clear();
        Activate(SingleGameSetupWindow::PLAY);
        ASSERT_EQ(app.starts.size(), 1u);
        EXPECT_EQ(app.starts[0].gameType, row.gameType);
        EXPECT_EQ(app.starts[0].home, home);
        EXPECT_EQ(app.starts[0].away, away);
        // Level and field are positions in their rows: State follows City and is 1, and Left from
        // the first field wraps to the last, which is 2.
        EXPECT_EQ(app.starts[0].level, 1);
        EXPECT_EQ(app.starts[0].field, 2);
        EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_GAME);
    }
}

TEST_F(ScreenTable, AFailedStartStaysOnTheSetUpWithItsChoicesAndTheBar) {
    app.startResult = false;
    app.ChangeScreen(SCREEN_SINGLE_GAME);
    // Moved off City on purpose: a set-up that had been entered again would show City, so State
    // afterwards proves that the choices were kept.
    SetupWindow()->OnRight(2);
    Activate(SingleGameSetupWindow::PLAY);
    // The player is told, over the set-up, and goes back to it.
    ASSERT_TRUE(app.IsMessageShown());
    EXPECT_EQ(app.GetScreenUnderMessage(), app.GetScreen(SCREEN_SINGLE_GAME));
    // Answers the message directly, without going through a button of the box.
    app.AnswerMessage(0);
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_SINGLE_GAME);
    EXPECT_STREQ(Value(2)->GetText(), "State");
    auto* bar = dynamic_cast<MeterBar*>(Current()->GetControl(SingleGameSetupWindow::BAR_ID));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->mFillFraction, 1.0f) << "the start's progress reached the bar";
    // A second try has one bar, filled afresh.
    Activate(SingleGameSetupWindow::PLAY);
    app.AnswerMessage(0);
    bar = dynamic_cast<MeterBar*>(Current()->GetControl(SingleGameSetupWindow::BAR_ID));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->mFillFraction, 1.0f);
    // A start that fails is recorded too, so both tries count.
    EXPECT_EQ(app.starts.size(), 2u);
}

// Follows one session through the menus, because whether the music plays depends on the way a
// screen was reached as well as on the screen itself.
TEST_F(ScreenTable, MenuMusicStartsOnTheMainMenuGoesOnInTheOptionsAndStopsForTheCredits) {
    nix3DSoundSet* music = app.GetMenuMusic();
    ASSERT_NE(music, nullptr);
    // The music exists once start-up is done but must stay silent until the main menu is entered.
    EXPECT_FALSE(music->IsEnabled());
    app.ChangeScreen(SCREEN_MAIN_MENU);
    EXPECT_TRUE(music->IsEnabled());
    const std::string playing = music->GetCurrentSound();
    // Only the file name is searched for, so the folder in front of it does not matter.
    EXPECT_NE(playing.find("LOOKBACK.wav"), std::string::npos) << playing;
    Activate(5);
    EXPECT_TRUE(music->IsEnabled()) << "the options menu leaves the music playing";
    Activate(4);
    EXPECT_TRUE(music->IsEnabled());
    Activate(1);
    Activate(SingleGameSetupWindow::PLAY);
    EXPECT_FALSE(music->IsEnabled()) << "the music stops before a game loads";
    app.ChangeScreen(SCREEN_MAIN_MENU);
    EXPECT_TRUE(music->IsEnabled()) << "and plays again back at the main menu";
    Activate(7);
    EXPECT_FALSE(music->IsEnabled());
}

namespace {
// The callback is a plain function with a context pointer and cannot capture, so its results are
// left in these two variables. The -1 stands for no answer yet and is set again before the box is
// shown.
int gAnswer = -1;
void* gContext = nullptr;
void Answered(int answer, void* context) {
    gAnswer = answer;
    gContext = context;
}
}  // namespace

// The window under the box must be the same object with the same controls and focus, not one
// entered again. The focus is moved to button 2 first, because a window built again would have it
// on 1.
TEST_F(ScreenTable, AMessageBoxCoversAWindowAndGivesItBackAsItWas) {
    app.ChangeScreen(SCREEN_MAIN_MENU);
    nixSimpleWindow* menu = Current();
    menu->MoveFocus(false);
    nixControl* quit = menu->GetControl(7);
    // Only its address matters: the callback must receive this very pointer back.
    int context = 0;
    gAnswer = -1;
    app.ShowMessage(RevarazaApp::MESSAGE_OK, &Answered, &context, "Teams saved.");
    EXPECT_TRUE(app.IsMessageShown());
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_MESSAGE_BOX);
    EXPECT_EQ(app.GetScreenUnderMessage(), menu);
    EXPECT_FALSE(menu->IsInputEnabled());
    // The window underneath takes nothing while the box is up.
    Frame();
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_MESSAGE_BOX);
    Activate(MessageBoxWindow::OK);
    // The OK button reports answer 0.
    EXPECT_EQ(gAnswer, 0);
    EXPECT_EQ(gContext, &context);
    EXPECT_FALSE(app.IsMessageShown());
    EXPECT_EQ(app.GetCurrentScreen(), menu);
    EXPECT_TRUE(menu->IsInputEnabled());
    EXPECT_EQ(menu->GetControl(7), quit) << "not built again";
    EXPECT_EQ(menu->GetFocusId(), 2);
    EXPECT_EQ(app.GetScreenUnderMessage(), nullptr);
}

TEST_F(ScreenTable, PlayStartsNothingWhileATeamRowIsEmpty) {
    // A league whose every team is an opponent-only one leaves both team rows empty.
    TeamList* teams = app.GetTeamList();
    // Done before the set-up is entered, so its team rows are filled from the changed list.
    for (int i = 0; i < teams->Count(); ++i)
        if (teams->At(i)->mLeague == LEAGUE_CO_REC) teams->At(i)->mGeneric = 1;
    app.ChangeScreen(SCREEN_SINGLE_GAME);
    // The set-up opens on Womens, the first league, and Left wraps to Co-Rec, which refills both
    // team rows.
    SetupWindow()->OnLeft(1);
    ASSERT_STREQ(Value(1)->GetText(), "Co-Rec");
    EXPECT_EQ(Value(4)->Count(), 0u);
    EXPECT_EQ(Value(6)->Count(), 0u);
    SetupWindow()->OnRight(6);  // stepping an empty row is harmless
    Activate(SingleGameSetupWindow::PLAY);
    EXPECT_TRUE(app.starts.empty());
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_SINGLE_GAME);
}

TEST_F(ScreenTable, LeavingThePauseMenuAsksWhetherToSaveFirst) {
    struct Row {
        int button, answer, to;
    };
    // Yes leads to the save screen from either button. No carries on with what was asked, and for
    // Quit that is the credits, through which the program ends.
    const Row rows[] = {
        {PauseMenuWindow::MAIN_MENU, MessageBoxWindow::NO, SCREEN_MAIN_MENU},
        {PauseMenuWindow::MAIN_MENU, MessageBoxWindow::YES, SCREEN_SAVE_GAME},
        {PauseMenuWindow::QUIT, MessageBoxWindow::NO, SCREEN_CREDITS},
        {PauseMenuWindow::QUIT, MessageBoxWindow::YES, SCREEN_SAVE_GAME},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.button) + ", answer " + std::to_string(row.answer));
        app.ChangeScreen(SCREEN_PAUSE);
        // Kept so that the window under the question can be compared with this exact one.
        nixSimpleWindow* pause = Current();
        Activate(row.button);
        ASSERT_EQ(app.GetCurrentScreenId(), SCREEN_MESSAGE_BOX);
        EXPECT_EQ(app.GetScreenUnderMessage(), pause);
        Activate(row.answer);
        EXPECT_FALSE(app.IsMessageShown());
        // Activate has already run one frame for the answer; one more is given before the final
        // screen is read, so a change asked for by the answer has taken place.
        Frame();
        EXPECT_EQ(app.GetCurrentScreenId(), row.to);
    }
}
