// The tournament standings on the application started in this process with a real tournament:
// the bracket as each visit shows it, the Continue button's ways on, and every way out of the
// tournament ending its game.
#include "shell/frontend/StandingsWindow.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/nixRandom.h"
#include "framework/nixTextButton.h"
#include "game/data/TeamList.h"
#include "game/field/AnimationLibrary.h"
#include "game/field/MatchState.h"
#include "game/match/play/PlayManager.h"
#include "game/match/session/GameSession.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/TournamentSetupWindow.h"
#include "tests/support/InstalledGame.h"

namespace {

class Standings : public ::testing::Test {
protected:
    void SetUp() override {
        game.SetInstallValue("SkipIntro", 1);
        ASSERT_TRUE(app.Init());
        app.realStart = true;
        app.ChangeScreen(SCREEN_TOURNAMENT);
        gRandom.Seed(31);
        Activate(TournamentSetupWindow::PLAY);
        ASSERT_EQ(app.GetCurrentScreenId(), SCREEN_STANDINGS);
        ASSERT_TRUE(Session());
    }
    void TearDown() override {
        PlayManager::SetStadiumMaker(nullptr);
        app.EndGame();
        ClearAnimationLibrary();
    }

    GameSession* Session() { return app.GetGame(); }
    StandingsWindow* Window() { return dynamic_cast<StandingsWindow*>(app.GetScreen(SCREEN_STANDINGS)); }
    void Activate(int id) {
        if (auto* window = dynamic_cast<nixSimpleWindow*>(app.GetCurrentScreen())) window->OnActivate(id);
        t += 0.02;
        app.Frame(t, 0.02, false);
    }
    nixTextButton* Text(int id) { return dynamic_cast<nixTextButton*>(Window()->GetControl(id)); }
    std::string Shown(int id) { return Text(id) && Text(id)->GetText() ? Text(id)->GetText() : ""; }
    static std::string Name(const char* name) { return StandingsWindow::TrimName(name); }
    // The game on screen over, the first team ahead or behind, as the game window ends it:
    // the session's last step takes the round's results, then the standings open.
    void FinishGame(bool firstTeamWins) {
        MatchState* match = Session()->GetPlayManager()->GetMatchState();
        // A walk-off in the seventh, or the visitors' lead kept through an eighth begun scoreless.
        match->mInning = firstTeamWins ? 7 : 8;
        match->mHalf = firstTeamWins ? 1 : 0;
        match->mOuts = 0;
        match->mHomeTeamRuns = firstTeamWins ? 12 : 2;
        match->mVisitorRuns = firstTeamWins ? 7 : 3;
        Session()->Update(float(t), 0.05f);
        Window()->SetKnockedOut(Session()->HumanTeamLost());
        Session()->ReleasePlayManagers();
        app.ChangeScreen(SCREEN_STANDINGS);
    }

    InstalledGame game;
    TestRevarazaApp app;
    double t = 0.0;
};

}  // namespace

// Opened from the set-up: the City picture with the eight City teams, the player's team first in
// the dark colour, and no winners or scores.
TEST_F(Standings, TheFirstVisitShowsTheCityTeamsAndNoResults) {
    EXPECT_EQ(Session()->GetTournamentPosition(), 0);
    EXPECT_FALSE(Window()->IsReview());
    EXPECT_EQ(Shown(1), Name(Session()->GetTeamSlot(0)->GetName()));
    EXPECT_EQ(Text(1)->mNormalColor, StandingsWindow::DARK_TEXT);
    EXPECT_EQ(Text(1)->mBackgroundColor, StandingsWindow::LevelColorOf(0));
    EXPECT_EQ(Shown(2), Name(Session()->GetTeamSlot(1)->GetName()));
    EXPECT_EQ(Text(2)->mNormalColor, StandingsWindow::WHITE_TEXT);
    // Games 1-3: the second team above the first.
    EXPECT_EQ(Shown(3), Name(Session()->GetTeamSlot(3)->GetName()));
    EXPECT_EQ(Shown(4), Name(Session()->GetTeamSlot(2)->GetName()));
    EXPECT_EQ(Shown(8), Name(Session()->GetTeamSlot(6)->GetName()));
    EXPECT_EQ(Text(1)->GetLeft(), 37);
    EXPECT_EQ(Text(8)->GetTop(), 419);
    for (int id = 9; id <= 22; ++id) EXPECT_FALSE(Text(id)) << id;
    EXPECT_EQ(Shown(StandingsWindow::CONTINUE_ID), "Continue");
    // The pointer reaches Continue: the window's id range takes it in.
    EXPECT_GT(Window()->GetControlCount(), StandingsWindow::CONTINUE_ID);
    EXPECT_EQ(Name("   Three Blanks"), "Three Blanks");
}

// Continue plays the round: the game window opens on the player's game; after a 12-7 win the
// standings show game 0's winner and score dark, the other three white, the higher score first.
TEST_F(Standings, AWonFirstRoundShowsItsWinnersAndScores) {
    Activate(StandingsWindow::CONTINUE_ID);
    ASSERT_EQ(app.GetCurrentScreenId(), SCREEN_GAME);
    ASSERT_TRUE(Session()->GetPlayManager());
    EXPECT_EQ(Session()->GetPlayManager()->GetTeamRecord(0), Session()->GetTeamSlot(0));
    FinishGame(true);
    EXPECT_EQ(Session()->GetTournamentPosition(), 1);
    EXPECT_EQ(Shown(9), Name(Session()->GetTeamSlot(0)->GetName()));
    EXPECT_EQ(Text(9)->mNormalColor, StandingsWindow::DARK_TEXT);
    EXPECT_EQ(Shown(13), "( 12 - 7 )");
    EXPECT_EQ(Text(13)->mNormalColor, StandingsWindow::DARK_TEXT);
    for (int id : {10, 11, 12, 14, 15, 16}) EXPECT_EQ(Text(id)->mNormalColor, StandingsWindow::WHITE_TEXT) << id;
    for (int g = 1; g < 4; ++g) {
        int32_t a = 0, b = 0;
        Session()->GetBracketScores(g, a, b);
        EXPECT_EQ(Shown(13 + g), StandingsWindow::FormatScore(a, b, false));
        EXPECT_EQ(Shown(9 + g), Name(Session()->GetBracketWinnerName(g)));
    }
    EXPECT_FALSE(Text(17));
    // The next Continue plays the player's semi-final.
    Activate(StandingsWindow::CONTINUE_ID);
    ASSERT_EQ(app.GetCurrentScreenId(), SCREEN_GAME);
    EXPECT_EQ(Session()->GetPlayManager()->GetTeamRecord(1), Session()->GetBracketGame(4)->GetSecondTeam());
}

// A lost game: Continue goes to the main menu, and the tournament's game is ended.
TEST_F(Standings, ALostGameEndsTheTournamentAtContinue) {
    Activate(StandingsWindow::CONTINUE_ID);
    ASSERT_EQ(app.GetCurrentScreenId(), SCREEN_GAME);
    FinishGame(false);
    EXPECT_TRUE(Window()->IsKnockedOut());
    EXPECT_EQ(Text(9)->mNormalColor, StandingsWindow::WHITE_TEXT);
    Activate(StandingsWindow::CONTINUE_ID);
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_MAIN_MENU);
    EXPECT_FALSE(app.GetGame());
    EXPECT_FALSE(Window()->IsKnockedOut());
}

// After a level's final the finished bracket is shown once more with its champion; Continue then
// shows the next level's teams. After the National final Continue ends the tournament.
TEST_F(Standings, AFinishedLevelIsReviewedThenTheNextLevelShown) {
    GameSession* session = Session();
    session->SetTournamentPosition(1);  // the standings move it on to the City final
    session->GetBracketGame(6)->Set(session->GetTeamSlot(0), session->GetTeamSlot(5), 0, 5);
    app.ChangeScreen(SCREEN_STANDINGS);
    ASSERT_EQ(session->GetTournamentPosition(), 2);
    Activate(StandingsWindow::CONTINUE_ID);
    ASSERT_EQ(app.GetCurrentScreenId(), SCREEN_GAME);
    FinishGame(true);
    EXPECT_TRUE(Window()->IsReview());
    EXPECT_EQ(session->GetTournamentPosition(), 2);
    EXPECT_EQ(Shown(22), Name(session->GetTeamSlot(0)->GetName()));
    EXPECT_EQ(Text(22)->GetLeft(), 474);
    EXPECT_EQ(Text(22)->GetTop(), 260);
    EXPECT_EQ(Text(22)->mNormalColor, StandingsWindow::DARK_TEXT);
    EXPECT_EQ(Shown(21), "( 12 - 7 )");
    EXPECT_EQ(Text(21)->GetTop(), 292);
    Activate(StandingsWindow::CONTINUE_ID);
    ASSERT_EQ(app.GetCurrentScreenId(), SCREEN_STANDINGS);
    EXPECT_FALSE(Window()->IsReview());
    EXPECT_EQ(session->GetTournamentPosition(), 3);
    EXPECT_EQ(Text(1)->mBackgroundColor, StandingsWindow::LevelColorOf(1));
    EXPECT_EQ(Shown(1), Name(session->GetTeamSlot(8)->GetName()));
    EXPECT_EQ(Shown(2), Name(session->GetTeamSlot(9)->GetName()));
    EXPECT_FALSE(Text(9));

    // The National final.
    session->SetTournamentPosition(10);
    session->GetBracketGame(27)->Set(session->GetTeamSlot(0), session->GetTeamSlot(31), 0, 31);
    app.ChangeScreen(SCREEN_STANDINGS);
    ASSERT_EQ(session->GetTournamentPosition(), 11);
    Activate(StandingsWindow::CONTINUE_ID);
    ASSERT_EQ(app.GetCurrentScreenId(), SCREEN_GAME);
    EXPECT_EQ(session->GetPlayManager()->GetLevel(), 3) << "the National level plays the National park";
    FinishGame(true);
    EXPECT_TRUE(Window()->IsReview());
    EXPECT_EQ(session->GetTournamentPosition(), 11);
    EXPECT_EQ(Text(1)->mBackgroundColor, StandingsWindow::LevelColorOf(3));
    Activate(StandingsWindow::CONTINUE_ID);
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_MAIN_MENU);
    EXPECT_FALSE(app.GetGame());
}

// A game that cannot be built is not played: the tournament ends, the player is told, and the
// answer leads to the main menu.
TEST_F(Standings, ARoundThatCannotBeLoadedLeadsBackToTheMainMenu) {
    PlayManager::SetStadiumMaker([]() -> PlayStadium* { return nullptr; });
    Activate(StandingsWindow::CONTINUE_ID);
    EXPECT_FALSE(app.GetGame());
    ASSERT_TRUE(app.IsMessageShown());
    EXPECT_NE(app.GetCurrentScreenId(), SCREEN_GAME);
    app.AnswerMessage(0);
    app.Frame(t += 0.02, 0.02, false);
    EXPECT_EQ(app.GetCurrentScreenId(), SCREEN_MAIN_MENU);
}

TEST(StandingsScores, HigherFirstInBothForms) {
    EXPECT_EQ(StandingsWindow::FormatScore(12, 7, false), "( 12 - 7 )");
    EXPECT_EQ(StandingsWindow::FormatScore(7, 12, false), "( 12 - 7 )");
    EXPECT_EQ(StandingsWindow::FormatScore(3, 5, true), "( 5 -  3 )");
    int32_t a = 2, b = 9;
    StandingsWindow::OrderScores(a, b);
    EXPECT_EQ(a, 9);
    EXPECT_EQ(b, 2);
}
