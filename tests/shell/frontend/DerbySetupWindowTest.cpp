// The Home Run Derby set-up on the application started in this process: its rows as it opens,
// stepping them, and what Play hands the application.
#include "shell/frontend/DerbySetupWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/TeamList.h"
#include "game/field/AnimationLibrary.h"
#include "game/match/session/GameSession.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/ChoiceButton.h"
#include "shell/ingame/MeterBar.h"
#include "tests/support/InstalledGame.h"
#include "tests/support/SetupWindowFixture.h"

namespace {

using Row = DerbySetupWindow::Row;

using DerbySetup = SetupWindowFixture<DerbySetupWindow, SCREEN_DERBY>;

}  // namespace

// Two visits run the same checks. The first looks at the rows as the fixture opened them, the
// second at the rows after every one was stepped and the window was left by Back. The two sides
// open differently: the first team is entry 1 of the league with its batter 1, the second team is
// entry 0 with its batter 0.
TEST_F(DerbySetup, OpensOnTheFirstChoicesWhateverTheLastVisitChose) {
    const std::vector<TeamRecord*> womens = LeagueTeams(LEAGUE_WOMENS);
    // Entry 1 is read below, so a league of fewer than two teams has to end the test here.
    ASSERT_GE(womens.size(), 2u);
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        if (visit > 0) app.ChangeScreen(SCREEN_DERBY);
        EXPECT_EQ(Shown(Row::LEAGUE), "Womens");
        EXPECT_EQ(Shown(Row::GAME_OUTS), "10 Out");
        EXPECT_EQ(Shown(Row::FIRST_TEAM), womens[1]->GetName());
        EXPECT_EQ(Shown(Row::FIRST_CONTROLLER), "Human");
        EXPECT_EQ(Shown(Row::FIRST_PLAYER), womens[1]->GetPlayer(1)->GetName());
        EXPECT_EQ(Shown(Row::SECOND_TEAM), womens[0]->GetName());
        EXPECT_EQ(Shown(Row::SECOND_CONTROLLER), "None");
        EXPECT_EQ(Shown(Row::SECOND_PLAYER), womens[0]->GetPlayer(0)->GetName());
        EXPECT_EQ(Window()->GetFocusId(), int(Row::LEAGUE));
        // The rows are stepped in ascending order, which reaches a team row before its batter row.
        // A new team puts the batter back to 0, so the other order would undo the batter's steps.
        for (int row = Row::LEAGUE; row <= Row::SECOND_PLAYER; ++row) Press(row, +1, 3);
        Activate(DerbySetupWindow::BACK);
        EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_MAIN_MENU);
    }
}

// The steps build on each other, each starting from the value the last one left in its row.
// GAME_OUTS goes from "10 Out" back to "20 Out", then forward through "10 Out" to "15 Out".
// FIRST_CONTROLLER shows "Human" after a step either way.
TEST_F(DerbySetup, FixedRowsStepAndWrap) {
    struct Step {
        int row, direction;
        const char* shows;
    } steps[] = {
        {Row::GAME_OUTS, -1, "20 Out"}, {Row::GAME_OUTS, +1, "10 Out"}, {Row::GAME_OUTS, +1, "15 Out"},
        {Row::SECOND_CONTROLLER, +1, "Human"}, {Row::SECOND_CONTROLLER, +1, "None"},
        {Row::SECOND_CONTROLLER, -1, "Human"}, {Row::FIRST_CONTROLLER, +1, "Human"},
        {Row::FIRST_CONTROLLER, -1, "Human"}, {Row::LEAGUE, -1, "Co-Rec"}, {Row::LEAGUE, +1, "Womens"},
        {Row::LEAGUE, +1, "Mens"},
    };
    for (const Step& s : steps) {
        Press(s.row, s.direction);
        EXPECT_EQ(Shown(s.row), s.shows) << "row " << s.row;
    }
    // The league change put both teams and batters back to their first places in the new league.
    const std::vector<TeamRecord*> mens = LeagueTeams(LEAGUE_MENS);
    ASSERT_GE(mens.size(), 2u);
    EXPECT_EQ(Value(Row::FIRST_TEAM)->Count(), mens.size());
    EXPECT_EQ(Shown(Row::FIRST_TEAM), mens[1]->GetName());
    EXPECT_EQ(Shown(Row::SECOND_TEAM), mens[0]->GetName());
    // After a league change the first side's batter is 0, not the batter 1 it has when the window
    // opens.
    EXPECT_EQ(Shown(Row::FIRST_PLAYER), mens[1]->GetPlayer(0)->GetName());
    EXPECT_EQ(Shown(Row::SECOND_PLAYER), mens[0]->GetPlayer(0)->GetName());
    EXPECT_EQ(Window()->GetValue(Row::FIRST_PLAYER), 0);
}

// Every team of a row can be reached, the seventh and beyond too; a new team lists its own ten
// batters with the first chosen, and the batter row wraps at ten.
TEST_F(DerbySetup, EveryTeamOfARowIsReachableAndBringsItsBatters) {
    const std::vector<TeamRecord*> womens = LeagueTeams(LEAGUE_WOMENS);
    ASSERT_GT(womens.size(), 7u) << "the default leagues hold more than six teams each";
    for (int row : {int(Row::FIRST_TEAM), int(Row::SECOND_TEAM)}) {
        SCOPED_TRACE(row);
        // A side's controller row lies between its team row and its batter row, hence the 2.
        const int playerRow = row + 2;
        const size_t start = row == Row::FIRST_TEAM ? 1 : 0;
        ASSERT_EQ(Value(row)->Count(), womens.size());
        // As many steps as there are teams go once round the row and end on the team it opened
        // with. With eight teams and start 1, step 7 shows entry (1 + 7) % 8 = 0 and step 8 shows
        // entry 1 again.
        for (size_t step = 1; step <= womens.size(); ++step) {
            Press(row, +1);
            const TeamRecord* team = womens[(start + step) % womens.size()];
            ASSERT_EQ(Shown(row), team->GetName()) << "step " << step;
            EXPECT_EQ(Window()->GetValue(playerRow), 0);
            ASSERT_EQ(Value(playerRow)->Count(), 10u);
            EXPECT_EQ(Shown(playerRow), team->GetPlayer(0)->GetName());
        }
        // The row is back at its start, so start steps left reach entry 0 and one more wraps. The
        // first side takes two steps, the second side one.
        Press(row, -1, int(start) + 1);
        EXPECT_EQ(Shown(row), womens.back()->GetName()) << "Left from the first team wraps to the last";
        const TeamRecord* last = womens.back();
        Press(playerRow, -1);
        EXPECT_EQ(Shown(playerRow), last->GetPlayer(9)->GetName());
        // From batter 9, three steps right pass 0 and 1 and stop at 2.
        Press(playerRow, +1, 3);
        EXPECT_EQ(Shown(playerRow), last->GetPlayer(2)->GetName());
        EXPECT_EQ(Window()->GetValue(playerRow), 2);
    }
}

TEST_F(DerbySetup, PlayHandsTheChosenTeamsBattersAndLimitToTheStart) {
    const std::vector<TeamRecord*> womens = LeagueTeams(LEAGUE_WOMENS);
    ASSERT_GT(womens.size(), 8u);
    // With the second controller at "None" the game type is GAME_DERBY_TARGET, and one step to
    // "Human" makes it GAME_DERBY_BOTH. The limit is handed over as the position in its row, not
    // as a number of outs: "15 Out" arrives as 1.
    struct Case {
        int secondControllerSteps, outsSteps;
        int32_t gameType, outs;
    } cases[] = {{0, 0, GAME_DERBY_TARGET, 0}, {1, 1, GAME_DERBY_BOTH, 1}, {1, 2, GAME_DERBY_BOTH, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameType);
        // Entering the set-up anew restores its opening choices, so the step counts below hold for
        // each case whatever the one before it chose.
        app.ChangeScreen(SCREEN_MAIN_MENU);
        app.ChangeScreen(SCREEN_DERBY);
        Press(Row::SECOND_CONTROLLER, +1, c.secondControllerSteps);
        Press(Row::GAME_OUTS, +1, c.outsSteps);
        Press(Row::FIRST_TEAM, +1, 6);   // the eighth team of the row
        // The team has to be chosen first, since its change sets the batter to 0. Four steps from
        // there give batter 4.
        Press(Row::FIRST_PLAYER, +1, 4);
        Press(Row::SECOND_TEAM, -1, 2);  // the one before the last
        // The new second team starts at batter 0, so one step left wraps to batter 9.
        Press(Row::SECOND_PLAYER, -1);
        // Emptied for each case, so that the single entry expected below comes from this Play.
        app.derbyStarts.clear();
        Activate(DerbySetupWindow::PLAY);
        ASSERT_EQ(app.derbyStarts.size(), 1u);
        const TestRevarazaApp::DerbyStart& s = app.derbyStarts[0];
        EXPECT_EQ(s.gameType, c.gameType);
        EXPECT_EQ(s.outs, c.outs);
        // Slot 0 the second team, slot 1 the first, and their batters in the same order.
        EXPECT_EQ(s.teams[0], womens[womens.size() - 2]->GetName());
        EXPECT_EQ(s.teams[1], womens[7]->GetName());
        EXPECT_EQ(s.batters[0], 9);
        EXPECT_EQ(s.batters[1], 4);
        EXPECT_TRUE(app.starts.empty());
        EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_GAME);
    }
}

TEST_F(DerbySetup, AFailedStartStaysWithItsChoicesAndTheBar) {
    // The application reports a failed start but still records the attempt, which is why one derby
    // start is expected below.
    app.startResult = false;
    Press(Row::GAME_OUTS, +1);
    Activate(DerbySetupWindow::PLAY);
    EXPECT_EQ(app.derbyStarts.size(), 1u);
    // The player is told, over the set-up, and goes back to it.
    ASSERT_TRUE(app.IsMessageShown());
    EXPECT_EQ(app.GetScreenUnderMessage(), app.GetScreen(SCREEN_DERBY));
    app.AnswerMessage(0);
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_DERBY);
    EXPECT_EQ(Shown(Row::GAME_OUTS), "15 Out");
    auto* bar = dynamic_cast<MeterBar*>(Window()->GetControl(DerbySetupWindow::BAR_ID));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->mFillFraction, 1.0f);
}

TEST_F(DerbySetup, PlayStartsNothingWhileATeamRowIsEmpty) {
    // A league without teams leaves both team rows, and so both batter rows, empty.
    TeamList* teams = app.GetTeamList();
    // The teams stay in the list and only change league, so the count holds during the loop. This
    // comes before the league row is stepped, because that step fills the team rows from the
    // teams' leagues.
    for (int i = 0; i < teams->Count(); ++i)
        if (teams->At(i)->mLeague == LEAGUE_CO_REC) teams->At(i)->mLeague = LEAGUE_MENS;
    Press(Row::LEAGUE, -1);
    ASSERT_EQ(Shown(Row::LEAGUE), "Co-Rec");
    EXPECT_EQ(Value(Row::FIRST_TEAM)->Count(), 0u);
    EXPECT_EQ(Value(Row::SECOND_PLAYER)->Count(), 0u);
    Press(Row::FIRST_TEAM, +1);  // stepping an empty row is harmless
    Press(Row::SECOND_TEAM, -1);
    Activate(DerbySetupWindow::PLAY);
    EXPECT_TRUE(app.derbyStarts.empty());
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_DERBY);
}
