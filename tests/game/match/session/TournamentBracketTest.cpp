// The tournament bracket of the game session over the real play manager and stand-in data:
// seeding, results taken from the round's games, pairing, the position and the standings readers,
// the record's file form, and the slots tied back together after a file is read.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "framework/nixRandom.h"
#include "game/data/TeamList.h"
#include "game/field/MatchState.h"
#include "game/match/play/FlatStadium.h"
#include "game/match/play/PlayManager.h"
#include "game/match/session/BracketGame.h"
#include "game/match/session/GameSession.h"
#include "tests/support/MatchDataFixture.h"

namespace {

// What the round set-ups asked of the stadium.
struct StadiumCall {
    int32_t level, field;
};
std::vector<StadiumCall> gStadiumCalls;

class RecordingStadium : public FlatStadium {
public:
    bool Load(int32_t level, int32_t field, ProgressCallback progress, void* context, float amount) override {
        gStadiumCalls.push_back({level, field});
        return FlatStadium::Load(level, field, progress, context, amount);
    }
};
PlayStadium* MakeRecordingStadium() { return new RecordingStadium; }

class TournamentBracketTest : public MatchDataFixture {
protected:
    void SetUp() override {
        MatchDataFixture::SetUp();
        gStadiumCalls.clear();
        PlayManager::SetStadiumMaker(MakeRecordingStadium);
        TeamList* list = database->GetTeamList();
        for (int k = 0; k < list->Count(); ++k) {
            TeamRecord* team = list->At(k);
            if (!team || team->mLeague != LEAGUE_MENS) continue;
            if (team->mGeneric) generic.push_back(team);
            else if (!user) user = team;
        }
        ASSERT_TRUE(user);
        ASSERT_GE(generic.size(), 28u);
        for (int level = 0; level < 4; ++level) {
            slots[8 * level] = user;
            for (int k = 1; k < 8; ++k) slots[8 * level + k] = generic[size_t(7 * level + k - 1)];
        }
    }
    void TearDown() override {
        PlayManager::SetStadiumMaker(nullptr);
        MatchDataFixture::TearDown();
    }
    RefPtr<GameSession> Start() {
        RefPtr<GameSession> session = new GameSession;
        session->SetTeamDatabase(database);
        session->SetComputerOnly(true);
        EXPECT_EQ(session->StartGame(GAME_TOURNAMENT, slots, 2, 0), 0);
        return session;
    }
    // The on-screen game of the round made to end: its home side (the first team) one run ahead,
    // or behind when the player is to lose.
    static void EndOnScreenGame(GameSession& session, bool firstTeamWins) {
        MatchState* match = session.GetPlayManager()->GetMatchState();
        ASSERT_TRUE(match);
        // A walk-off in the seventh, or the visitors' lead kept through an eighth begun scoreless.
        match->mInning = firstTeamWins ? 7 : 8;
        match->mHalf = firstTeamWins ? 1 : 0;
        match->mOuts = 0;
        match->mHomeTeamRuns = firstTeamWins ? 5 : 2;
        match->mVisitorRuns = firstTeamWins ? 4 : 3;
        ASSERT_TRUE(session.GetPlayManager()->IsGameOver());
    }

    TeamRecord* user = nullptr;
    std::vector<TeamRecord*> generic;
    RefPtr<TeamRecord> slots[GameSession::TEAM_SLOTS];
};

// The winner rule: the first team only when it scored more; a tie, and a game without a result,
// name the second team.
TEST(BracketGameTest, WinnerIsTheFirstTeamOnlyWhenItScoredMore) {
    RefPtr<TeamRecord> a = new TeamRecord, b = new TeamRecord;
    struct Case {
        int32_t first, second;
        bool firstWins;
    } cases[] = {{12, 7, true}, {7, 12, false}, {3, 3, false}, {0, 0, false}, {1, 0, true}};
    for (const Case& c : cases) {
        BracketGame game;
        game.Set(a, b, 4, 5);
        game.SetResult(true, c.first, c.second);
        EXPECT_EQ(game.GetWinner(), c.firstWins ? a.Get() : b.Get()) << c.first << "-" << c.second;
        EXPECT_EQ(game.GetWinnerSlot(), c.firstWins ? 4 : 5);
    }
    BracketGame fresh;
    EXPECT_FALSE(fresh.GetFirstTeam());
    EXPECT_EQ(fresh.GetFirstSlot(), -1);
    EXPECT_EQ(fresh.GetSecondSlot(), -1);
    EXPECT_FALSE(fresh.IsPlayed());
}

// The 84-byte record: the second team's slot and score first, zeros around them; read back equal.
TEST(BracketGameTest, RecordIsWrittenFieldByFieldAndReadBack) {
    BracketGame game;
    game.Set(nullptr, nullptr, 0x11223344 & 31, 17);
    game.SetResult(true, 0x01020304, 0x0A0B0C0D);
    std::ostringstream out;
    ASSERT_TRUE(game.Write(out));
    const std::string bytes = out.str();
    ASSERT_EQ(bytes.size(), BracketGame::kBinarySize);
    const unsigned char expected[20] = {1, 0, 0, 0, 17, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A,
                                        4, 0, 0, 0, 0x04, 0x03, 0x02, 0x01};
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(static_cast<unsigned char>(bytes[i]), expected[i]) << "byte " << i;
    for (size_t i = 20; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;

    std::istringstream in(bytes);
    BracketGame back;
    bool inRange = false;
    ASSERT_TRUE(back.Read(in, &inRange));
    EXPECT_TRUE(inRange);
    int32_t first = 0, second = 0;
    back.GetScores(first, second);
    EXPECT_EQ(first, 0x01020304);
    EXPECT_EQ(second, 0x0A0B0C0D);
    EXPECT_EQ(back.GetFirstSlot(), 4);
    EXPECT_EQ(back.GetSecondSlot(), 17);
    EXPECT_TRUE(back.IsPlayed());
    EXPECT_FALSE(back.GetFirstTeam());
}

// A slot index outside 0-31 reads as none and is reported; a short record is a failed read.
TEST(BracketGameTest, ASlotOutOfRangeReadsAsNoneAndAShortRecordFails) {
    for (int32_t bad : {32, -2, 1000000000}) {
        BracketGame game;
        game.Set(nullptr, nullptr, bad, 3);
        std::ostringstream out;
        ASSERT_TRUE(game.Write(out));
        std::istringstream in(out.str());
        BracketGame back;
        bool inRange = true;
        ASSERT_TRUE(back.Read(in, &inRange));
        EXPECT_FALSE(inRange) << bad;
        EXPECT_EQ(back.GetFirstSlot(), -1) << bad;
        EXPECT_EQ(back.GetSecondSlot(), 3);
    }
    BracketGame game;
    std::ostringstream out;
    ASSERT_TRUE(game.Write(out));
    for (size_t cut : {size_t(0), size_t(3), size_t(20), BracketGame::kBinarySize - 1}) {
        std::istringstream in(out.str().substr(0, cut));
        BracketGame back;
        EXPECT_FALSE(back.Read(in)) << "cut at " << cut;
    }
}

// A tournament's start builds no game: the City bracket is seeded from slots 0-7 and the position
// waits before the first game, which nothing can start until the standings move it on.
TEST_F(TournamentBracketTest, StartSeedsTheCityBracketAndBuildsNoGame) {
    RefPtr<GameSession> session = Start();
    EXPECT_FALSE(session->GetPlayManager());
    EXPECT_EQ(session->GetTournamentPosition(), -1);
    EXPECT_EQ(session->StartTournamentGame(), -1);
    EXPECT_FALSE(session->GetPlayManager());
    for (int k = 0; k < 4; ++k) {
        const BracketGame* game = session->GetBracketGame(k);
        EXPECT_EQ(game->GetFirstTeam(), slots[2 * k].Get());
        EXPECT_EQ(game->GetSecondTeam(), slots[2 * k + 1].Get());
        EXPECT_EQ(game->GetFirstSlot(), 2 * k);
        EXPECT_EQ(game->GetSecondSlot(), 2 * k + 1);
    }
    for (int i = 4; i < GameSession::BRACKET_GAMES; ++i) {
        EXPECT_FALSE(session->GetBracketGame(i)->GetFirstTeam()) << i;
        EXPECT_EQ(session->GetBracketGame(i)->GetFirstSlot(), -1) << i;
    }
    session->NextTournamentPosition();
    EXPECT_TRUE(session->IsUserFirstTeam(0));
    EXPECT_STREQ(session->GetBracketFirstName(0), user->GetName());
    EXPECT_STREQ(session->GetBracketSecondName(3), slots[7]->GetName());
    session->Shutdown();
}

// The position's edges: past the end gives -1, back from 0 stays 0.
TEST_F(TournamentBracketTest, PositionStepsAndItsEdges) {
    RefPtr<GameSession> session = new GameSession;
    session->SetTournamentPosition(12);
    session->NextTournamentPosition();
    EXPECT_EQ(session->GetTournamentPosition(), -1);
    session->NextTournamentPosition();
    EXPECT_EQ(session->GetTournamentPosition(), 0);
    session->PrevTournamentPosition();
    EXPECT_EQ(session->GetTournamentPosition(), 0);
    session->SetTournamentPosition(7);
    EXPECT_EQ(session->GetTournamentLevel(), 2);
    EXPECT_EQ(session->GetTournamentRound(), 1);
    // Readers after the National final still name the National games, never a fifth level.
    session->SetTournamentPosition(12);
    EXPECT_STREQ(session->GetBracketFirstName(6), "");
    EXPECT_FALSE(session->IsUserBracketWinner(0));
}

// A first round: the player's game on screen and three drawn off screen; its end records all four
// (no off-screen tie), pairs the winners and leaves the position for the standings to move.
TEST_F(TournamentBracketTest, FirstRoundIsRecordedAndTheWinnersPaired) {
    gRandom.Seed(424242);
    RefPtr<GameSession> session = Start();
    session->NextTournamentPosition();
    ASSERT_EQ(session->StartTournamentGame(), 0);
    PlayManager* onScreen = session->GetPlayManager();
    ASSERT_TRUE(onScreen);
    EXPECT_EQ(onScreen->GetPlayMode(), PlayManager::PLAY_HUMAN_COMPUTER);
    EXPECT_EQ(onScreen->GetTeamRecord(0), user);
    EXPECT_EQ(onScreen->GetTeamRecord(1), slots[1].Get());
    EndOnScreenGame(*session, true);
    session->Update(1.0f, 0.05f);
    EXPECT_EQ(session->GetTournamentPosition(), 0);
    EXPECT_EQ(session->GetLevelOrRound(), 0);
    for (int k = 0; k < 4; ++k) {
        const BracketGame* game = session->GetBracketGame(k);
        EXPECT_TRUE(game->IsPlayed()) << k;
        int32_t a = 0, b = 0;
        game->GetScores(a, b);
        EXPECT_NE(a, b) << k;
        EXPECT_GE(std::min(a, b), 0);
        EXPECT_LE(std::max(a, b), 28);
    }
    int32_t a = 0, b = 0;
    session->GetBracketGame(0)->GetScores(a, b);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 4);
    const BracketGame* semi1 = session->GetBracketGame(4);
    const BracketGame* semi2 = session->GetBracketGame(5);
    EXPECT_EQ(semi1->GetFirstTeam(), user);
    EXPECT_EQ(semi1->GetSecondTeam(), session->GetBracketGame(1)->GetWinner());
    EXPECT_EQ(semi2->GetFirstTeam(), session->GetBracketGame(2)->GetWinner());
    EXPECT_EQ(semi2->GetSecondTeam(), session->GetBracketGame(3)->GetWinner());
    EXPECT_EQ(semi1->GetFirstSlot(), 0);
    EXPECT_EQ(semi2->GetSecondSlot(), session->FindTeamSlot(semi2->GetSecondTeam()));
    EXPECT_FALSE(session->GetBracketGame(6)->GetFirstTeam());

    // The second round: the player's semi-final on screen, the other off screen.
    session->NextTournamentPosition();
    ASSERT_EQ(session->StartTournamentGame(), 0);
    EXPECT_EQ(session->GetPlayManager()->GetTeamRecord(1), semi1->GetSecondTeam());
    session->Shutdown();
}

// A player's team that lost is gone from the bracket: the next round's game on screen is one of
// the others, played with the mode for a game the player's team is not the first team of.
TEST_F(TournamentBracketTest, ALostGameLeavesThePlayersTeamOutOfTheNextRound) {
    gRandom.Seed(99);
    RefPtr<GameSession> session = Start();
    session->NextTournamentPosition();
    ASSERT_EQ(session->StartTournamentGame(), 0);
    EndOnScreenGame(*session, false);
    session->Update(1.0f, 0.05f);
    EXPECT_FALSE(session->IsUserBracketWinner(0));
    EXPECT_STREQ(session->GetBracketWinnerName(0), slots[1]->GetName());
    EXPECT_EQ(session->GetBracketGame(4)->GetFirstTeam(), slots[1].Get());
    session->NextTournamentPosition();
    ASSERT_EQ(session->StartTournamentGame(), 0);
    EXPECT_EQ(session->GetPlayManager()->GetPlayMode(), PlayManager::PLAY_COMPUTER_HUMAN);
    EXPECT_FALSE(session->IsUserFirstTeam(4));
    session->Shutdown();
}

// Each level's games are played in that level's park: the tournament level goes to the stadium as
// the level (the National level plays the National park) and the drawn field as the field.
TEST_F(TournamentBracketTest, EveryLevelPlaysInItsOwnParkOnTheDrawnField) {
    RefPtr<GameSession> session = Start();
    for (int level = 0; level < 4; ++level) {
        session->SeedBracketLevel(level);
        session->PairSecondRound(level);
        session->PairFinal(level);
    }
    for (int p = 0; p < 12; ++p) {
        session->SetTournamentPosition(p);
        gStadiumCalls.clear();
        ASSERT_EQ(session->StartTournamentGame(), 0) << p;
        ASSERT_EQ(gStadiumCalls.size(), 1u) << "one stadium: the off-screen games build none";
        EXPECT_EQ(gStadiumCalls[0].level, p / 3) << p;
        EXPECT_EQ(gStadiumCalls[0].field, 2) << p;
        EXPECT_EQ(session->GetPlayManager()->GetLevel(), p / 3);
    }
    session->SetTournamentPosition(9);
    EXPECT_STREQ(session->GetModeBitmap(), "TournamentNational.bmp");
    session->Shutdown();
}

// The City final's end seeds the State bracket; the readers at its first game show the seeded
// round with no scores and every winner named as the second team. The National final seeds nothing.
TEST_F(TournamentBracketTest, AFinalSeedsTheNextLevelAndTheNationalFinalNothing) {
    RefPtr<GameSession> session = Start();
    session->SetTournamentPosition(2);
    session->GetBracketGame(6)->Set(user, slots[5], 0, 5);
    ASSERT_EQ(session->StartTournamentGame(), 0);
    EndOnScreenGame(*session, true);
    EXPECT_EQ(session->AdvanceTournament(), 2);
    EXPECT_TRUE(session->GetBracketGame(6)->IsPlayed());
    session->NextTournamentPosition();
    EXPECT_EQ(session->GetTournamentPosition(), 3);
    for (int i = 0; i < 4; ++i) {
        int32_t a = -1, b = -1;
        session->GetBracketScores(i, a, b);
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 0);
        EXPECT_STREQ(session->GetBracketFirstName(i), slots[8 + 2 * i]->GetName());
        EXPECT_STREQ(session->GetBracketWinnerName(i), slots[8 + 2 * i + 1]->GetName());
    }
    EXPECT_TRUE(session->IsUserFirstTeam(0));
    EXPECT_EQ(session->GetBracketGame(7)->GetFirstSlot(), 0);  // the player's team is found in slot 0 first

    session->SetTournamentPosition(11);
    session->GetBracketGame(27)->Set(user, slots[30], 0, 30);
    ASSERT_EQ(session->StartTournamentGame(), 0);
    EndOnScreenGame(*session, false);
    EXPECT_EQ(session->AdvanceTournament(), 2);
    EXPECT_STREQ(session->GetBracketWinnerName(6), slots[30]->GetName());
    session->Shutdown();
}

// A set-up that fails (no stadium) answers -1 and leaves what it built for the shutdown.
TEST_F(TournamentBracketTest, ARoundThatCannotBeBuiltFails) {
    RefPtr<GameSession> session = Start();
    PlayManager::SetStadiumMaker([]() -> PlayStadium* { return nullptr; });
    session->NextTournamentPosition();
    EXPECT_EQ(session->StartTournamentGame(), -1);
    session->Shutdown();
    EXPECT_FALSE(session->GetPlayManager());
}

// Slots read back from a file are separate records: tied back by team id, the player's team is
// one record in slots 0, 8, 16 and 24 again, and the bracket takes its teams from the slots.
TEST_F(TournamentBracketTest, SlotsReadBackAreTiedToOneRecordByTeamId) {
    RefPtr<GameSession> session = Start();
    RefPtr<TeamRecord> copies[GameSession::TEAM_SLOTS];
    for (int i = 0; i < GameSession::TEAM_SLOTS; ++i) {
        copies[i] = slots[i]->Clone();
        session->SetTeamSlot(i, copies[i]);
    }
    session->TieSlotsByTeamId();
    for (int level = 1; level < 4; ++level) EXPECT_EQ(session->GetTeamSlot(8 * level), session->GetTeamSlot(0));
    for (int i = 1; i < 8; ++i) EXPECT_EQ(session->GetTeamSlot(i), copies[i].Get());
    session->RelinkBracket();
    EXPECT_EQ(session->GetBracketGame(0)->GetFirstTeam(), session->GetTeamSlot(0));
    EXPECT_EQ(session->GetBracketGame(3)->GetSecondTeam(), copies[7].Get());
    EXPECT_FALSE(session->GetBracketGame(4)->GetFirstTeam());  // not paired: stays empty
    EXPECT_EQ(session->FindTeamSlot(slots[0]), -1);  // the originals are in no slot any more
    EXPECT_EQ(session->FindTeamSlot(session->GetTeamSlot(16)), 0);
    session->Shutdown();
}

}  // namespace
