// The commentary choices that read the batting squad's runners: a throw is commented only when the
// first running runner is bound for its base, and a pop-up home run with the bases loaded is the
// grand slam's clip.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "framework/nixRandom.h"
#include "game/field/AnimationLibrary.h"
#include "game/field/BaseRunnerCoordinator.h"
#include "game/field/MatchState.h"
#include "game/field/TeamSquad.h"
#include "game/match/play/PlayCommentary.h"
#include "game/match/play/PlayManager.h"
#include "game/match/presentation/Announcer.h"
#include "tests/support/FlatFieldGame.h"

namespace {

class StillRole : public PlayerRole {
public:
    void ResetPose(float) override {}
};

RefPtr<PlayerRole> MakeFielding(int32_t position, PlayerCharacter* figure) {
    RefPtr<StillRole> role = new StillRole;
    role->SetFigure(figure);
    role->mStandingPoints[0] = role->mStandingPoints[1] = Vec3(10.0f * position, 0.0f, 20.0f);
    return role;
}

RefPtr<PlayerRole> MakeOffense(PlayerCharacter* figure) {
    RefPtr<StillRole> role = new StillRole;
    role->SetFigure(figure);
    return role;
}

RefPtr<TeamRecord> MakeTeam() {
    RefPtr<TeamRecord> team = new TeamRecord;
    for (int i = 0; i < 10; ++i) {
        RefPtr<PlayerRecord> p = new PlayerRecord;
        p->mSex = static_cast<uint8_t>(i % 2);
        EXPECT_TRUE(team->SetPlayer(p, i));
    }
    return team;
}

class PlayCommentarySquadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game the squads play in, set up as the game sets it up (its own squads stand by), on
        // the diamond below.
        ASSERT_TRUE(game.Ok());
        ASSERT_EQ(game.SetupForParts(PlayManager::PLAY_HUMAN_HUMAN), 0);
        TeamSquad::SetRoleMakers(&MakeFielding, &MakeOffense);
        match = manager.GetMatchState();
        const Vec3 points[7] = {{-16.16f, 0, 16.16f}, {0, 0, 32.33f}, {16.16f, 0, 16.16f}, {0, 0, 0},
                                {0, 0, 14.0f},       {4.0f, 0, -3.25f}, {-4.0f, 0, -3.25f}};
        for (int i = 0; i < 7; ++i) match->SetFieldPoint(i, points[i].x, points[i].y, points[i].z);
        for (auto& squad : squads) {
            squad = new TeamSquad;
            ASSERT_EQ(squad->Init(MakeTeam(), 1, 0, &manager, 1), 0);
        }
        match->SetTeams(squads[0], squads[1]);
        // The top half: the visitors (side 1) bat.
        match->mHalf = 0;
        squads[1]->SetBatting(1, match);
        squads[0]->SetBatting(0, match);
        match->SetTimeOut(0);
        for (int i = 0; i < 10; ++i) {
            PlayerCharacter* c = squads[1]->GetCharacter(i);
            c->SetTranslate(Vec3(500.0f + 10.0f * i, 0.0f, -500.0f));
            static_cast<NiAVObject*>(c)->Update(0.0f);
        }
        announcer.SetCueObserver([this](const char* name, float start) { heard.emplace_back(name, start); });
        commentary.SetAnnouncer(&announcer);
    }
    void TearDown() override {
        for (auto& squad : squads) squad->Shutdown();
        TeamSquad::SetRoleMakers(nullptr, nullptr);
    }
    // Figure i of the batting squad on a base (location) or running to one.
    void Runner(int i, int32_t location, int32_t boundFor) {
        PlayerCharacter* c = squads[1]->GetCharacter(i);
        c->UseOffenseRole();
        c->GetRole()->mState = location;
        c->GetRole()->mBaseValue = boundFor;
        c->SetRunnerDestination(boundFor);
    }
    void Assign() { squads[1]->GetRunnerCoordinator()->AssignRunners(1.0f, 0.05f, match); }

    FlatFieldGame game;
    PlayManager& manager = game.manager;
    MatchState* match = nullptr;
    RefPtr<TeamSquad> squads[2];
    nixRandom random{5};
    Announcer announcer;
    PlayCommentary commentary{0, nullptr, &random};
    std::vector<std::pair<std::string, float>> heard;
};

TEST_F(PlayCommentarySquadTest, AThrowIsCommentedWhenTheFirstRunningRunnerIsBoundForItsBase) {
    Runner(2, RUNNING, 1);
    Assign();
    commentary.Bind(0, match);
    ASSERT_TRUE(squads[1]->IsRunnerHeadingFor(1));
    // To each base: only the throw to second, where the runner is bound, is commented.
    const char* files[4] = {"field09b.wav", "field10e.wav", "field11d.wav", "field12d.wav"};
    for (int32_t base = 0; base < 4; ++base) {
        SCOPED_TRACE(base);
        heard.clear();
        match->mThrowBase = base;
        commentary.CommentThrow(0.0f, 10.0f);
        if (base == 1) {
            ASSERT_EQ(heard.size(), 1u);
            EXPECT_EQ(heard[0].first, files[base]);
            EXPECT_GE(heard[0].second, 10.5f);
            EXPECT_LT(heard[0].second, 11.5f);
        } else {
            EXPECT_TRUE(heard.empty());
        }
    }
    // The fielding side's runners do not count, and in the derby the throw is still commented.
    commentary.Bind(4, match);
    match->mThrowBase = 1;
    heard.clear();
    commentary.CommentThrow(0.0f, 10.0f);
    EXPECT_EQ(heard.size(), 1u);
    match->mHalf = 1;
    heard.clear();
    commentary.CommentThrow(0.0f, 10.0f);
    EXPECT_TRUE(heard.empty());
}

TEST_F(PlayCommentarySquadTest, OnlyTheFirstRunningRunnerInSlotOrderCounts) {
    // The lead runner is bound for third, the one behind him for second; a runner standing on first
    // is not running.
    Runner(3, RUNNING, 2);
    Runner(4, RUNNING, 1);
    Runner(5, FIRST_BASE, 1);
    Assign();
    commentary.Bind(0, match);
    PlayerCharacter* first = nullptr;
    for (int i = 0; i < BaseRunnerCoordinator::LIST_SIZE && !first; ++i) {
        PlayerCharacter* r = squads[1]->GetRunnerCoordinator()->GetRunner(i);
        if (r && r->GetRole()->mState == RUNNING) first = r;
    }
    ASSERT_NE(first, nullptr);
    const int32_t bound = first->GetRunnerDestination();
    ASSERT_TRUE(bound == 1 || bound == 2) << bound;
    for (int32_t base = 0; base < 4; ++base) {
        heard.clear();
        match->mThrowBase = base;
        commentary.CommentThrow(0.0f, 10.0f);
        EXPECT_EQ(heard.size(), base == bound ? 1u : 0u) << base;
    }
}

TEST_F(PlayCommentarySquadTest, APopUpHomeRunWithTheBasesLoadedIsTheGrandSlam) {
    match->mHitType = POP_UP;
    match->mHitZone = 3;
    match->mChaseDistance = 50.0f;
    match->mPlayState = HOME_RUN;
    Runner(1, FIRST_BASE, 1);
    Runner(2, SECOND_BASE, 2);
    Runner(3, THIRD_BASE, 3);
    Assign();
    commentary.Bind(0, match);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        random.Seed(seed);
        EXPECT_EQ(commentary.PickHitCommentary(35.0f, Vec3(0, 0, 95), 0.0f), PlayCommentary::GRAND_SLAM_ROW) << seed;
        EXPECT_EQ(random.GetState(), nixRandom(seed).GetState()) << "the grand slam draws nothing";
    }
    // Two on: one of the home-run table's clips.
    Runner(1, BENCH, 6);
    Assign();
    const std::vector<int32_t> homeRuns = {47, 48, 49, 51, 52, 58, 53, 54, 57, 56};
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        random.Seed(seed);
        int32_t row = commentary.PickHitCommentary(35.0f, Vec3(0, 0, 95), 0.0f);
        EXPECT_NE(std::find(homeRuns.begin(), homeRuns.end(), row), homeRuns.end()) << row;
    }
}

}  // namespace
