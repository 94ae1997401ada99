// The tournament set-up on the application started in this process: its rows, the field that
// Play draws and hands to the start, and a league too small for a bracket.
#include "shell/frontend/TournamentSetupWindow.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/nixRandom.h"
#include "game/data/TeamList.h"
#include "game/field/AnimationLibrary.h"
#include "game/match/session/GameSession.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/ChoiceButton.h"
#include "tests/support/InstalledGame.h"
#include "tests/support/SetupWindowFixture.h"

namespace {

using Row = TournamentSetupWindow::Row;

using TournamentSetup = SetupWindowFixture<TournamentSetupWindow, SCREEN_TOURNAMENT>;

}  // namespace

// The window opens on the women's league and its first team; a league change brings the new
// league's first team back, and Right then moves to its second.
TEST_F(TournamentSetup, RowsStepAndALeagueChangeResetsTheTeam) {
    const std::vector<TeamRecord*> womens = LeagueTeams(LEAGUE_WOMENS, false);
    const std::vector<TeamRecord*> mens = LeagueTeams(LEAGUE_MENS, false);
    ASSERT_GE(womens.size(), 2u);
    ASSERT_GE(mens.size(), 2u);
    EXPECT_EQ(Shown(Row::LEAGUE), "Womens");
    EXPECT_EQ(Shown(Row::TEAM), womens[0]->GetName());
    EXPECT_EQ(Value(Row::TEAM)->Count(), womens.size()) << "opponent-only teams are not offered";
    Press(Row::TEAM, +1);
    EXPECT_EQ(Shown(Row::TEAM), womens[1]->GetName());
    Press(Row::LEAGUE, +1);
    EXPECT_EQ(Shown(Row::LEAGUE), "Mens");
    EXPECT_EQ(Shown(Row::TEAM), mens[0]->GetName());
    EXPECT_EQ(Window()->GetTeam(), 0);
    Press(Row::TEAM, +1);
    EXPECT_EQ(Shown(Row::TEAM), mens[1]->GetName());
    Press(Row::TEAM, -1, 2);
    EXPECT_EQ(Shown(Row::TEAM), mens.back()->GetName()) << "Left from the first wraps to the last";
    Press(Row::LEAGUE, -1, 2);
    EXPECT_EQ(Shown(Row::LEAGUE), "Co-Rec");
    Activate(TournamentSetupWindow::BACK);
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_MAIN_MENU);
}

// Play hands the start a whole field: the chosen team at every level, 28 different opponents of
// the league, none of them at two levels; the field is drawn after the opponents; the standings open.
TEST_F(TournamentSetup, PlayDrawsTwentyEightDifferentOpponentsAndOpensTheStandings) {
    Press(Row::LEAGUE, +1);
    Press(Row::TEAM, +1);
    const std::vector<TeamRecord*> generic = LeagueTeams(LEAGUE_MENS, true);
    const TeamRecord* chosen = LeagueTeams(LEAGUE_MENS, false)[1];
    std::set<int32_t> fields;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        app.ChangeScreen(SCREEN_MAIN_MENU);
        app.ChangeScreen(SCREEN_TOURNAMENT);
        Press(Row::LEAGUE, +1);
        Press(Row::TEAM, +1);
        app.starts.clear();
        gRandom.Seed(seed);
        Activate(TournamentSetupWindow::PLAY);
        ASSERT_EQ(app.starts.size(), 1u);
        const TestRevarazaApp::Start& s = app.starts[0];
        EXPECT_EQ(s.gameType, int32_t(GAME_TOURNAMENT));
        EXPECT_EQ(s.level, 0);
        ASSERT_EQ(s.records.size(), size_t(GameSession::TEAM_SLOTS));
        std::set<const TeamRecord*> opponents;
        for (int level = 0; level < 4; ++level) {
            EXPECT_EQ(s.records[size_t(8 * level)], chosen);
            for (int k = 1; k < 8; ++k) {
                const TeamRecord* team = s.records[size_t(8 * level + k)];
                ASSERT_TRUE(team);
                EXPECT_TRUE(team->mGeneric);
                EXPECT_EQ(team->mLeague, uint32_t(LEAGUE_MENS));
                opponents.insert(team);
            }
        }
        EXPECT_EQ(opponents.size(), 28u);
        EXPECT_EQ(generic.size() - opponents.size(), 12u) << "the default leagues leave twelve unused";
        EXPECT_GE(s.field, 0);
        EXPECT_LE(s.field, 2);
        fields.insert(s.field);
        // The same seed draws the same field again, the field value last.
        gRandom.Seed(seed);
        RefPtr<TeamRecord> again[GameSession::TEAM_SLOTS];
        ASSERT_TRUE(GameSession::DrawTournamentField(*app.GetTeamList(), LEAGUE_MENS,
                                                     const_cast<TeamRecord*>(chosen), again));
        for (int i = 0; i < GameSession::TEAM_SLOTS; ++i) EXPECT_EQ(again[i].Get(), s.records[size_t(i)]) << i;
        EXPECT_EQ(gRandom.Next() % 3, s.field);
        EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_STANDINGS);
    }
    EXPECT_GT(fields.size(), 1u) << "the field is drawn, not fixed";
}

// A league one opponent short of a bracket is refused with a message, and nothing starts.
TEST_F(TournamentSetup, ALeagueShortOfOpponentsIsRefused) {
    std::vector<TeamRecord*> generic = LeagueTeams(LEAGUE_WOMENS, true);
    ASSERT_GE(generic.size(), 28u);
    for (size_t i = 27; i < generic.size(); ++i) generic[i]->mLeague = LEAGUE_CO_REC;
    Activate(TournamentSetupWindow::PLAY);
    EXPECT_TRUE(app.starts.empty());
    EXPECT_TRUE(app.IsMessageShown());
    app.AnswerMessage(0);
    app.Frame(t += 0.02, 0.02, false);
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_TOURNAMENT);
    // With one more, the same league starts.
    generic[27]->mLeague = LEAGUE_WOMENS;
    Activate(TournamentSetupWindow::PLAY);
    EXPECT_EQ(app.starts.size(), 1u);
}

// A failed start is told to the player over the window, which stays open; an empty team row
// starts nothing.
TEST_F(TournamentSetup, AFailedStartOrAnEmptyTeamRowStaysInTheWindow) {
    app.startResult = false;
    Activate(TournamentSetupWindow::PLAY);
    EXPECT_EQ(app.starts.size(), 1u);
    ASSERT_TRUE(app.IsMessageShown());
    EXPECT_EQ(app.GetScreenUnderMessage(), app.GetScreen(SCREEN_TOURNAMENT));
    app.AnswerMessage(0);
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_TOURNAMENT);
    TeamList* teams = app.GetTeamList();
    for (int i = 0; i < teams->Count(); ++i)
        if (teams->At(i)->mLeague == LEAGUE_CO_REC && !teams->At(i)->mGeneric) teams->At(i)->mLeague = LEAGUE_MENS;
    Press(Row::LEAGUE, -1);
    ASSERT_EQ(Value(Row::TEAM)->Count(), 0u);
    Press(Row::TEAM, +1);
    app.starts.clear();
    Activate(TournamentSetupWindow::PLAY);
    EXPECT_TRUE(app.starts.empty());
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_TOURNAMENT);
}
