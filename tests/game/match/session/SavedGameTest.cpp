// Saved games over the real game session, play manager, squads and stand-in data, headless at the
// fixed step: a game saved in the middle of a play and loaded restarts that play; a walked batter
// stays on first; damaged files are refused and change nothing; the saved flag and the counters
// follow the snapshot; a save killed at any moment leaves a whole file.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/nixRandom.h"
#include "framework/nixRigidBody.h"
#include "game/data/GameSettings.h"
#include "game/data/TeamList.h"
#include "game/field/MatchState.h"
#include "game/field/OffenseRole.h"
#include "game/field/PlayerCharacter.h"
#include "game/field/TeamSquad.h"
#include "game/match/play/PlayManager.h"
#include "game/match/session/GameSession.h"
#include "game/match/session/SavedGameFile.h"
#include "platform/PlatformSafeFile.h"
#include "tests/support/MatchDataFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr float STEP = 0.05f;

std::vector<int32_t> GameCounters(const TeamRecord& team) {
    std::vector<int32_t> out;
    for (int p = 0; p < TeamRecord::kPlayerCount; ++p)
        for (int c = 0; c < COUNTER_COUNT; ++c) out.push_back(team.GetPlayer(p)->mGameCounters[c]);
    return out;
}

std::vector<int32_t> SnapshotCounters(const PlaySnapshot& s, int side) {
    std::vector<int32_t> out;
    for (int p = 0; p < PlaySnapshot::PLAYERS; ++p)
        for (int c = 0; c < PlaySnapshot::COUNTERS; ++c) out.push_back(s.counters[side][p][c]);
    return out;
}

int32_t LocationOf(PlayerCharacter* c) { return static_cast<OffenseRole*>(c->GetOffenseRole())->mState; }

class SavedGameTest : public MatchDataFixture {
protected:
    void SetUp() override {
        MatchDataFixture::SetUp();
        SetSetting("PinValue", "1");
        folder = fs::temp_directory_path() / ("revaraza-saves-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        PlatformSafeFile::SetFaultHook(nullptr);
        for (auto& s : sessions) s->Shutdown();
        sessions.clear();
        std::error_code ec;
        fs::remove_all(folder, ec);
        MatchDataFixture::TearDown();
    }
    GameSession* Start(uint32_t type = GAME_COMPUTER_COMPUTER) {
        RefPtr<GameSession> session = new GameSession;
        session->SetTeamDatabase(database);
        RefPtr<TeamRecord> slots[GameSession::TEAM_SLOTS];
        slots[0] = Team(LEAGUE_MENS, 0);
        slots[1] = Team(LEAGUE_MENS, 1);
        for (TeamRecord* t : {slots[0].Get(), slots[1].Get()}) t->ResetGameStats();
        EXPECT_EQ(session->StartGame(type, slots, 1, 2), 0);
        sessions.push_back(session);
        return session;
    }
    GameSession* LoadFrom(const std::string& bytes, std::string* error = nullptr) {
        RefPtr<GameSession> session = new GameSession;
        session->SetTeamDatabase(database);
        std::istringstream in(bytes, std::ios::binary);
        if (!session->Load(in, nullptr, nullptr, error)) return nullptr;
        sessions.push_back(session);
        return session;
    }
    static std::string SaveOf(GameSession& session) {
        std::ostringstream out(std::ios::binary);
        EXPECT_TRUE(session.Save(out));
        return out.str();
    }
    // Steps the game until the condition holds; false when the limit of frames passes first.
    bool StepUntil(GameSession& session, const std::function<bool()>& done, int limit = 20 * 60 * 30) {
        for (int n = 0; n < limit; ++n) {
            if (done()) return true;
            clock += STEP;
            session.Update(clock, STEP);
            if (session.GetPlayManager()->IsGameOver()) return done();
        }
        return false;
    }
    static int RunnersOf(const PlaySnapshot& s) {
        int n = 0;
        for (int32_t id : s.runnerIds) n += id >= 0;
        return n;
    }

    fs::path folder;
    std::vector<RefPtr<GameSession>> sessions;
    float clock = 0.0f;
};

// Saved while a batted ball is in play with runners on: the load has the score, count, outs, line
// score and runners of the play's start, the teams' counters from before it, and the batter of that
// play comes up when the first dead period ends.
TEST_F(SavedGameTest, AGameSavedMidPlayRestartsThatPlay) {
    gRandom.Seed(424242);
    GameSession* game = Start();
    PlayManager* manager = game->GetPlayManager();
    MatchState* live = manager->GetMatchState();
    ASSERT_TRUE(StepUntil(*game, [&] {
        return live->GetInning() >= 2 && !live->IsTimeOut() && live->mHitTime > live->mPlayStartTime &&
               RunnersOf(manager->GetSnapshot()) >= 1;
    })) << "no batted ball with runners on in the game";
    const PlaySnapshot before = manager->GetSnapshot();
    const std::string bytes = SaveOf(*game);
    ASSERT_EQ(before.phase, 0);

    GameSession* loaded = LoadFrom(bytes);
    ASSERT_TRUE(loaded);
    PlayManager* back = loaded->GetPlayManager();
    MatchState* m = back->GetMatchState();
    EXPECT_TRUE(m->IsTimeOut());
    EXPECT_EQ(m->GetScore0(), before.firstScore);
    EXPECT_EQ(m->GetScore1(), before.secondScore);
    EXPECT_EQ(m->GetBalls(), before.balls);
    EXPECT_EQ(m->GetStrikes(), before.strikes);
    EXPECT_EQ(m->GetOuts(), before.outs);
    EXPECT_EQ(m->GetHalf(), before.half);
    EXPECT_EQ(m->GetInning(), before.innings);
    for (int32_t i = 1; i <= before.innings; ++i) {
        EXPECT_EQ(m->GetInningRuns(1, i), before.inningRuns[size_t(i - 1)].first) << i;
        EXPECT_EQ(m->GetInningRuns(0, i), before.inningRuns[size_t(i - 1)].second) << i;
    }
    TeamSquad* batting = back->GetSquad(back->GetBattingSide());
    for (int r = 0; r < PlaySnapshot::RUNNERS; ++r) {
        if (before.runnerIds[r] < 0) continue;
        PlayerCharacter* runner = batting->GetCharacter(before.runnerIds[r]);
        EXPECT_EQ(LocationOf(runner), before.runnerLocations[r]);
        Vec3 base, at = runner->GetTranslate();
        m->GetBasePoint(base, before.runnerLocations[r] - FIRST_BASE);
        EXPECT_LT((base - at).Length(), 0.01f);
    }
    // The counters as the play began: nothing of the replayed play counts twice.
    for (int side = 0; side < 2; ++side)
        EXPECT_EQ(GameCounters(*back->GetTeamRecord(side)), SnapshotCounters(before, side)) << side;
    EXPECT_EQ(loaded->GetTeamSlot(0)->mId, game->GetTeamSlot(0)->mId);
    EXPECT_EQ(loaded->GetFieldChoice(), 1);
    EXPECT_EQ(loaded->GetLevelOrRound(), 2);

    // The end of the first dead period brings the saved batter up with the saved count.
    EXPECT_EQ(back->GetPendingBatter(), before.batterIndex);
    clock = loaded->GetMatchClock();
    ASSERT_TRUE(StepUntil(*loaded, [&] { return !m->IsTimeOut(); }));
    EXPECT_EQ(back->GetPendingBatter(), -1);
    EXPECT_EQ(m->mBatterIndex, before.batterIndex);
    ASSERT_TRUE(m->mBatter);
    EXPECT_EQ(batting->GetCharacter(before.batterIndex), m->mBatter);
    EXPECT_EQ(m->GetBalls(), before.balls);
    EXPECT_EQ(m->GetStrikes(), before.strikes);
    EXPECT_EQ(batting->GetLineupSlot(), before.lineups[back->GetBattingSide()].slot);
    // The restarted play is snapshotted like any other: its save is the file that was loaded.
    EXPECT_EQ(SaveOf(*loaded).substr(0, bytes.size() - MatchState::SAVE_BLOCK_SIZE),
              bytes.substr(0, bytes.size() - MatchState::SAVE_BLOCK_SIZE));
    // And the game plays on from there: play after play begins.
    int plays = 0;
    float lastStart = m->mPlayStartTime;
    EXPECT_TRUE(StepUntil(*loaded, [&] {
        if (m->mPlayStartTime != lastStart) ++plays, lastStart = m->mPlayStartTime;
        return plays >= 10 || back->IsGameOver();
    })) << "plays begun: " << plays;
}

// A walk puts the batter on first; saved before the next pitch and loaded, he stands on first.
TEST_F(SavedGameTest, AWalkedBatterStaysOnFirstThroughSaveAndLoad) {
    gRandom.Seed(99);
    GameSession* game = Start();
    PlayManager* manager = game->GetPlayManager();
    MatchState* live = manager->GetMatchState();
    ASSERT_TRUE(StepUntil(*game, [&] { return !live->IsTimeOut() && live->mBatter; }));
    const int32_t walker = live->mBatterIndex;
    // Two balls, and the third let go in the next frame and dropped wide of the mat: the umpire
    // calls it as it comes down.
    live->mBalls = 2;
    live->SetBallHolder(nullptr);
    live->SetBallStatus(BALL_UMP);
    live->mPitchReleaseTime = live->mPitchTime = clock + STEP;
    BallNode* ball = manager->GetBall();
    ball->SetTranslate(Vec3(1.5f, 1.0f, -0.3f));
    ball->Launch(0.0f, 0.0f, 0.0f, 0.0f, Mat3::IDENTITY);
    ball->GetRigidBody()->SetVelocity(Vec3(0.0f, -1.0f, 0.0f));
    const float start = live->mPlayStartTime;
    ASSERT_TRUE(StepUntil(*game, [&] { return live->IsTimeOut() || live->mPlayStartTime != start; }, 60));
    EXPECT_EQ(LocationOf(manager->GetSquad(manager->GetBattingSide())->GetCharacter(walker)), FIRST_BASE);
    // The next play begins with the next batter up and the walker on first.
    ASSERT_TRUE(StepUntil(*game, [&] { return !live->IsTimeOut(); }));
    const PlaySnapshot& s = manager->GetSnapshot();
    ASSERT_EQ(s.runnerIds[0], walker);
    EXPECT_EQ(s.runnerLocations[0], FIRST_BASE);
    EXPECT_NE(s.batterIndex, walker);

    GameSession* loaded = LoadFrom(SaveOf(*game));
    ASSERT_TRUE(loaded);
    PlayManager* back = loaded->GetPlayManager();
    PlayerCharacter* runner = back->GetSquad(back->GetBattingSide())->GetCharacter(walker);
    EXPECT_EQ(LocationOf(runner), FIRST_BASE);
    EXPECT_TRUE(runner->IsBatting());
    EXPECT_EQ(back->GetSnapshot().runnerIds[0], walker);
    // Nobody on base: four empty runner places.
    GameSession* fresh = Start();
    const PlaySnapshot& empty = fresh->GetPlayManager()->GetSnapshot();
    for (int32_t id : empty.runnerIds) EXPECT_EQ(id, -1);
}

// A hit is credited when the batted ball lands, while its play goes on. Saved after that, the file
// holds the counters of the play's start, since the load replays the play: the hit is in the live
// counters, not in the loaded ones.
TEST_F(SavedGameTest, ASaveAfterAHitIsCreditedMidPlayHoldsTheCountersOfThePlaysStart) {
    gRandom.Seed(424242);
    GameSession* game = Start();
    PlayManager* manager = game->GetPlayManager();
    MatchState* live = manager->GetMatchState();
    int hitSide = -1, hitter = -1;
    auto creditedThisPlay = [&] {
        if (live->IsTimeOut()) return false;
        const PlaySnapshot& s = manager->GetSnapshot();
        for (int side = 0; side < 2; ++side)
            for (int p = 0; p < PlaySnapshot::PLAYERS; ++p)
                if (manager->GetTeamRecord(side)->GetPlayer(p)->mGameCounters[COUNTER_HITS] > s.counters[side][p][COUNTER_HITS]) {
                    hitSide = side, hitter = p;
                    return true;
                }
        return false;
    };
    ASSERT_TRUE(StepUntil(*game, creditedThisPlay)) << "no hit in the game";
    const PlaySnapshot before = manager->GetSnapshot();
    const int32_t hitsBefore = before.counters[hitSide][hitter][COUNTER_HITS];
    ASSERT_EQ(manager->GetTeamRecord(hitSide)->GetPlayer(hitter)->mGameCounters[COUNTER_HITS], hitsBefore + 1);

    GameSession* loaded = LoadFrom(SaveOf(*game));
    ASSERT_TRUE(loaded);
    PlayManager* back = loaded->GetPlayManager();
    EXPECT_EQ(back->GetTeamRecord(hitSide)->GetPlayer(hitter)->mGameCounters[COUNTER_HITS], hitsBefore);
    for (int side = 0; side < 2; ++side)
        EXPECT_EQ(GameCounters(*back->GetTeamRecord(side)), SnapshotCounters(before, side)) << side;
    // The live game keeps its hit: saving takes nothing from the teams being played.
    EXPECT_EQ(manager->GetTeamRecord(hitSide)->GetPlayer(hitter)->mGameCounters[COUNTER_HITS], hitsBefore + 1);
}

// The saved flag is set only when the whole file is in place, and cleared when the next play
// begins; a failed write leaves the old file as it was.
TEST_F(SavedGameTest, TheSavedFlagFollowsAWholeWriteAndTheNextPlay) {
    gRandom.Seed(7);
    GameSession* game = Start();
    MatchState* m = game->GetPlayManager()->GetMatchState();
    const std::string path = (folder / "Flag.sav").string();
    std::string error;
    ASSERT_TRUE(game->SaveToFile(path, &error)) << error;
    EXPECT_EQ(m->mSaved, 1);
    const std::string first = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    m->mSaved = 0;
    // Play on so that the new file would differ, then fail each step of the replace in turn.
    ASSERT_TRUE(StepUntil(*game, [&] { return m->GetBalls() + m->GetStrikes() > 0 && m->IsTimeOut(); }));
    for (auto step : {PlatformSafeFile::Step::CREATE_TEMPORARY, PlatformSafeFile::Step::WRITE,
                      PlatformSafeFile::Step::SYNC, PlatformSafeFile::Step::RENAME}) {
        PlatformSafeFile::SetFaultHook([step](PlatformSafeFile::Step s) { return s == step; });
        EXPECT_FALSE(game->SaveToFile(path, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(m->mSaved, 0);
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), first);
    }
    PlatformSafeFile::SetFaultHook(nullptr);
    ASSERT_TRUE(game->SaveToFile(path, &error)) << error;
    EXPECT_EQ(m->mSaved, 1);
    ASSERT_TRUE(StepUntil(*game, [&] { return !m->IsTimeOut(); }));
    EXPECT_EQ(m->mSaved, 0);
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);  // no temporary file left behind
}

// Each damage is refused with its own message; nothing is started and the reader's values stay.
TEST_F(SavedGameTest, DamagedFilesAreRefusedAndChangeNothing) {
    gRandom.Seed(31337);
    GameSession* game = Start();
    MatchState* live = game->GetPlayManager()->GetMatchState();
    ASSERT_TRUE(StepUntil(*game, [&] { return live->GetInning() >= 2 && !live->IsTimeOut(); }));
    const std::string good = SaveOf(*game);
    const int32_t n = game->GetPlayManager()->GetSnapshot().innings;
    const size_t teams = 156 + 28 * 84, play = teams + 4 + TeamRecord::kBinarySize + 4 + TeamRecord::kBinarySize + 30 * 4;
    const size_t words = play + 88, runners = words + 40, lineScore = runners + 36;
    ASSERT_EQ(good.size(), lineScore + 8 * size_t(n) + MatchState::SAVE_BLOCK_SIZE);
    ASSERT_TRUE(LoadFrom(good));

    auto with = [&](size_t at, int32_t value) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char(uint32_t(value) >> (8 * i));
        return bytes;
    };
    // Slot 1 left empty: its tag says so and its team's bytes are gone.
    std::string emptySlot = with(teams + 4 + TeamRecord::kBinarySize, 1);
    emptySlot.erase(teams + 8 + TeamRecord::kBinarySize, TeamRecord::kBinarySize);
    // Side 1's order names player 0 twice.
    std::string twice = good;
    std::memcpy(&twice[play + 8], &twice[play + 4], 4);
    struct Case {
        std::string name, bytes, message;
    } cases[] = {
        {"inning count of a billion", with(words + 16, 1000000000), "inning"},
        {"runner id 12", with(runners, 12), "runner 1"},
        {"half 5", with(words + 8, 5), "half"},
        {"negative outs", with(words + 20, -1), "outs"},
        {"four strikes", with(words + 24, 4), "strikes"},
        {"batter 10", with(runners + 32, 10), "batter"},
        {"empty slot the game needs", emptySlot, "slot 1"},
        {"line-up not a permutation", twice, "batting order"},
        {"turn at bat 10", with(play, 10), "turn"},
        {"derby game type", with(76, GAME_DERBY_BOTH), "kind of game"},
        {"level 4", with(80, 4), "level"},
        {"field 3", with(84, 3), "field"},
        {"position of a single game", with(88, 2), "position"},
        {"version word 3 of -1", with(72, -1), "not a saved game"},
        {"signature", with(0, 0x21545651), "not a saved game"},
        {"bracket score", with(156 + 8, -5), "bracket"},
    };
    // Cut at every block boundary up to the end of the line score.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (size_t cut : {size_t(0), size_t(100), size_t(156), teams, teams + 4, teams + 4 + TeamRecord::kBinarySize, play,
                       play + 44, words, runners, runners + 16, runners + 32, lineScore, lineScore + 8 * size_t(n) - 4})
        all.push_back({"cut at " + std::to_string(cut), good.substr(0, cut), "ends"});
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(LoadFrom(c.bytes, &error), nullptr);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The reader keeps what it had.
        SavedGameFile kept;
        kept.gameType = 2;
        kept.fieldChoice = 1;
        std::istringstream in(c.bytes, std::ios::binary);
        EXPECT_FALSE(kept.Read(in, &error));
        EXPECT_EQ(kept.gameType, 2u);
        EXPECT_EQ(kept.fieldChoice, 1);
        EXPECT_FALSE(kept.slots[0]);
    }
    // A file cut inside the match state's own block still loads: nothing reads it.
    EXPECT_TRUE(LoadFrom(good.substr(0, good.size() - 10)));
    // Version words 2, 2, 5 are accepted.
    std::string newer = good;
    for (int w = 0; w < 3; ++w) newer.replace(64 + 4 * size_t(w), 4, with(64 + 4 * size_t(w), w == 2 ? 5 : 2).substr(64 + 4 * size_t(w), 4));
    EXPECT_TRUE(LoadFrom(newer));
}

// A tournament saved in its first round comes back at its position with every bracket result, the
// player's team one record in all its slots, and the game on screen at the saved state.
TEST_F(SavedGameTest, ATournamentComesBackAtItsPositionWithItsBracket) {
    gRandom.Seed(2718);
    RefPtr<GameSession> session = new GameSession;
    session->SetTeamDatabase(database);
    sessions.push_back(session);
    RefPtr<TeamRecord> slots[GameSession::TEAM_SLOTS];
    RefPtr<TeamRecord> player = Team(LEAGUE_MENS, 0);
    ASSERT_TRUE(GameSession::DrawTournamentField(*database->GetTeamList(), LEAGUE_MENS, player, slots));
    ASSERT_EQ(session->StartGame(GAME_TOURNAMENT, slots, 2, 0), 0);
    session->SetComputerOnly(true);
    session->NextTournamentPosition();
    ASSERT_EQ(session->StartTournamentGame(), 0);
    session->GetBracketGame(2)->SetResult(true, 3, 8);
    MatchState* live = session->GetPlayManager()->GetMatchState();
    ASSERT_TRUE(StepUntil(*session, [&] { return live->GetOuts() >= 2 && !live->IsTimeOut(); }));
    const std::string bytes = SaveOf(*session);
    const PlaySnapshot before = session->GetPlayManager()->GetSnapshot();

    std::string error;
    GameSession* loaded = LoadFrom(bytes, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->GetGameType(), uint32_t(GAME_TOURNAMENT));
    EXPECT_EQ(loaded->GetTournamentPosition(), 0);
    EXPECT_EQ(loaded->GetFieldChoice(), 2);
    for (int i = 0; i < GameSession::BRACKET_GAMES; ++i) {
        const BracketGame* a = session->GetBracketGame(i);
        const BracketGame* b = loaded->GetBracketGame(i);
        int32_t a1, a2, b1, b2;
        a->GetScores(a1, a2);
        b->GetScores(b1, b2);
        EXPECT_EQ(b->IsPlayed(), a->IsPlayed()) << i;
        EXPECT_EQ(b1, a1) << i;
        EXPECT_EQ(b2, a2) << i;
        EXPECT_EQ(b->GetFirstSlot(), a->GetFirstSlot()) << i;
        EXPECT_EQ(b->GetSecondSlot(), a->GetSecondSlot()) << i;
        if (a->GetFirstTeam()) {
            ASSERT_TRUE(b->GetFirstTeam()) << i;
            EXPECT_STREQ(b->GetFirstTeam()->GetName(), a->GetFirstTeam()->GetName()) << i;
        }
    }
    for (int level = 1; level < 4; ++level) EXPECT_EQ(loaded->GetTeamSlot(8 * level), loaded->GetTeamSlot(0)) << level;
    PlayManager* back = loaded->GetPlayManager();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetTeamRecord(0), loaded->GetTeamSlot(0));
    EXPECT_EQ(back->GetMatchState()->GetOuts(), before.outs);
    EXPECT_EQ(back->GetMatchState()->GetScore0(), before.firstScore);
    EXPECT_EQ(back->GetMatchState()->GetScore1(), before.secondScore);
    EXPECT_EQ(back->GetPendingBatter(), before.batterIndex);
}

// A team renamed after the save comes back from the file under its old name and id: once its
// game is committed, the list holds both teams, each with an id of its own.
TEST_F(SavedGameTest, ATeamAddedBackFromASaveGetsAFreshId) {
    gRandom.Seed(5);
    GameSession* game = Start();
    const std::string bytes = SaveOf(*game);
    TeamRecord* stored = game->GetTeamSlot(0);
    const std::string oldName = stored->GetName();
    stored->SetName("Renamed Side");
    GameSession* loaded = LoadFrom(bytes);
    ASSERT_TRUE(loaded);
    loaded->CommitGameStats();
    TeamList* list = database->GetTeamList();
    const int renamed = list->IndexOf("Renamed Side"), back = list->IndexOf(oldName.c_str());
    ASSERT_GE(renamed, 0);
    ASSERT_GE(back, 0);
    EXPECT_NE(list->At(renamed)->mId, list->At(back)->mId);
    for (int i = 0; i < list->Count(); ++i) {
        if (i == back) continue;
        EXPECT_NE(list->At(i)->mId, list->At(back)->mId) << list->At(i)->GetName();
    }
}

// Saves killed at random moments of the write: the file is always the old one or the new one, whole.
TEST_F(SavedGameTest, ASaveKilledAtAnyMomentLeavesAWholeFile) {
    gRandom.Seed(11);
    GameSession* game = Start();
    MatchState* m = game->GetPlayManager()->GetMatchState();
    const std::string path = (folder / "Killed.sav").string();
    std::string images[2];
    images[0] = SaveOf(*game);
    ASSERT_TRUE(StepUntil(*game, [&] { return m->GetOuts() >= 1 && !m->IsTimeOut(); }));
    images[1] = SaveOf(*game);
    ASSERT_NE(images[0], images[1]);
    ASSERT_TRUE(PlatformSafeFile::ReplaceFile(path, "revaraza-save", images[0].data(), images[0].size(), nullptr));
    std::mt19937 random(2026);
    int sawNew = 0, sawOld = 0;
    std::string current = images[0];
    for (int k = 0; k < 200; ++k) {
        const std::string next = current == images[0] ? images[1] : images[0];
        const unsigned pause = random() % 30000;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each step of the replace is held up a little, so the kill lands anywhere in it.
            PlatformSafeFile::SetFaultHook([](PlatformSafeFile::Step) {
                ::usleep(300);
                return false;
            });
            const bool ok = PlatformSafeFile::ReplaceFile(path, "revaraza-save", next.data(), next.size(), nullptr);
            ::_exit(ok ? 0 : 1);
        }
        ::usleep(pause);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        std::ifstream in(path, std::ios::binary);
        const std::string now((std::istreambuf_iterator<char>(in)), {});
        ASSERT_TRUE(now == current || now == next) << "kill " << k << " left " << now.size() << " bytes";
        SavedGameFile file;
        std::istringstream parse(now, std::ios::binary);
        std::string error;
        ASSERT_TRUE(file.Read(parse, &error)) << error;
        (now == next ? sawNew : sawOld) += 1;
        current = now;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename() != "Killed.sav") fs::remove(entry.path());
    }
    std::printf("200 killed saves: %d left the old file, %d the new one\n", sawOld, sawNew);
    // Both outcomes were met, so the kills did land before and after the rename.
    EXPECT_GT(sawNew, 0);
    EXPECT_GT(sawOld, 0);
}

}  // namespace
