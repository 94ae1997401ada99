/*
 * Places runners, ball and match state by hand, lets the coordinator decide for one 50 ms frame at
 * a time, and checks which runners it lists and what action they get. Runner sets up a character
 * as if he were between two bases; Frame advances the clock and calls AssignRunners. Bases 0 to 2
 * are first to third and 3 is home. As a destination, 4 and 5 lead to the bench and 6 means none;
 * as the last base, 6 marks the batter-runner.
 */
#include "game/field/BaseRunnerCoordinator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/field/AnimationLibrary.h"
#include "game/field/BallNode.h"
#include "game/field/MatchState.h"
#include "game/field/TeamSquad.h"
#include "tests/support/PlayerDataFixture.h"

namespace {

// Points into the current fixture from SetUp to TearDown and is null otherwise. Roles check it
// before writing, since the vector dies with the fixture.
std::vector<std::string>* gLog = nullptr;

// An offense role that keeps the coordinator's calls in one shared log, in order.
class LoggingRunnerRole : public PlayerRole {
public:
    explicit LoggingRunnerRole(int id) : id(id) {}
    void ResetPose(uint32_t) {}
    void ResetPose(float) {}
    void HoldRunner() override {
        if (gLog) gLog->push_back("hold " + std::to_string(id));
    }
    void CommandRunner(float, float, MatchState*, PlayerCharacter*, int32_t, int32_t base) override {
        if (gLog) gLog->push_back("command " + std::to_string(id) + " to " + std::to_string(base));
    }
    int id;
};

// Numbers the offense roles in the order they are made. SetUp puts it back to 0, so ids do not
// depend on the tests run before.
int gNextId = 0;
RefPtr<PlayerRole> MakeFielding(int32_t, PlayerCharacter* figure) {
    RefPtr<PlayerRole> role = new LoggingRunnerRole(-1);
    role->SetFigure(figure);
    return role;
}
RefPtr<PlayerRole> MakeOffense(PlayerCharacter* figure) {
    RefPtr<PlayerRole> role = new LoggingRunnerRole(gNextId++);
    role->SetFigure(figure);
    return role;
}

RefPtr<TeamRecord> MakeTeam() {
    RefPtr<TeamRecord> team = new TeamRecord;
    for (int i = 0; i < 10; ++i) team->SetPlayer(new PlayerRecord, i);
    return team;
}

class BaseRunnerCoordinatorTest : public ::testing::Test {
protected:
    static constexpr float STEP = 0.05f;

    void SetUp() override {
        LoadAnimationLibrary(nullptr, nullptr);
        gNextId = 0;
        gLog = &log;
        // The makers must be in place before the squad is initialised: a test below casts a
        // runner's role to LoggingRunnerRole, which is valid only if these functions made it.
        TeamSquad::SetRoleMakers(&MakeFielding, &MakeOffense);
        squad = new TeamSquad;
        ASSERT_EQ(squad->Init(MakeTeam(), 1, 0, nullptr, 1), 0);
        squad->SetBatting(1, &match);
        runners = squad->GetRunnerCoordinator();
        ASSERT_NE(runners, nullptr);
        match.SetFieldPoint(0, -16.16f, 0.0f, 16.16f);
        match.SetFieldPoint(1, 0.0f, 0.0f, 32.33f);
        match.SetFieldPoint(2, 16.16f, 0.0f, 16.16f);
        match.SetFieldPoint(3, 0.0f, 0.0f, 0.0f);
        match.SetFieldPoint(4, 0.0f, 0.0f, 14.0f);
        match.SetFieldPoint(5, 4.0f, 0.0f, -3.25f);
        match.SetFieldPoint(6, -4.0f, 0.0f, -3.25f);
        match.SetBall(ball);
        // A live play with a fair hit in it.
        match.SetTimeOut(0);
        // The play began at 10, the hit came at 11 and the first frame runs at 12.05, so the hit
        // belongs to this play. Base touches default to 5, before the hit.
        match.mPlayStartTime = 10.0f;
        match.mHitTime = 11.0f;
        match.mFairBall = 1;
        match.SetPlayState(FAIR_BALL);
        match.SetBallStatus(BALL_IN_FLIGHT);
        // Everybody starts far from the diamond and 1 m apart, so that only the characters a test
        // places are near a base.
        for (int i = 0; i < 10; ++i) Place(squad->GetCharacter(i), Vec3(300.0f, 0.0f, -300.0f - i));
    }
    void TearDown() override {
        match.SetBall(nullptr);
        squad->Shutdown();
        TeamSquad::SetRoleMakers(nullptr, nullptr);
        gLog = nullptr;
    }
    static void Place(PlayerCharacter* c, const Vec3& p) {
        c->SetTranslate(p);
        static_cast<NiAVObject*>(c)->Update(0.0f);
    }
    void PlaceBall(const Vec3& p) {
        ball->SetTranslate(p);
        ball->Update(0.0f);
    }
    // Player i as a runner bound for base d, last on base r.
    PlayerCharacter* Runner(int i, int32_t d, int32_t r, const Vec3& at, int32_t action = NOTHING,
                            int32_t state = RUNNING, float touched = 5.0f) {
        PlayerCharacter* c = squad->GetCharacter(i);
        // The role is switched first, because the lines below write to whichever role GetRole
        // returns.
        c->UseOffenseRole();
        c->GetRole()->mBaseValue = d;
        c->GetRole()->mRunnerBase = r;
        c->GetRole()->mState = state;
        c->GetRole()->mBaseTouchTime = touched;
        c->SetRunnerAction(action);
        c->SetRunnerDestination(d);
        Place(c, at);
        return c;
    }
    Vec3 Base(int b) const {
        Vec3 p;
        match.GetBasePoint(p, b);
        return p;
    }
    std::vector<PlayerCharacter*> List() const {
        std::vector<PlayerCharacter*> out;
        for (int i = 0; i < 6; ++i) out.push_back(runners->GetRunner(i));
        return out;
    }
    void Frame() {
        time += STEP;
        runners->AssignRunners(time, STEP, &match);
    }

    PlayerData data;
    MatchState match;
    RefPtr<BallNode> ball = new BallNode;
    RefPtr<TeamSquad> squad;
    BaseRunnerCoordinator* runners = nullptr;
    std::vector<std::string> log;
    float time = 12.0f;
};

TEST_F(BaseRunnerCoordinatorTest, RunnersAreListedLeadRunnerFirstByTheBaseTheyAreBoundFor) {
    PlayerCharacter* toFirst = Runner(1, 0, 6, Base(3) + Vec3(-3, 0, 3));
    PlayerCharacter* toHome = Runner(6, 3, 2, Base(2) + Vec3(-3, 0, -3));
    PlayerCharacter* toSecond = Runner(4, 1, 0, Base(0) + Vec3(3, 0, 3));
    Frame();
    EXPECT_EQ(List(), (std::vector<PlayerCharacter*>{toHome, toSecond, toFirst, nullptr, nullptr, nullptr}));
    EXPECT_EQ(runners->CountRunners(), 3);
    EXPECT_EQ(runners->CountRunning(), 3);
    // Player 9 is bound for third but in state SECOND_BASE, not RUNNING: he takes his place in the
    // list without raising the running count.
    PlayerCharacter* toThird = Runner(9, 2, 1, Base(1) + Vec3(3, 0, -3), NOTHING, SECOND_BASE);
    Frame();
    EXPECT_EQ(List(), (std::vector<PlayerCharacter*>{toHome, toThird, toSecond, toFirst, nullptr, nullptr}));
    EXPECT_EQ(runners->CountRunning(), 3);
}

TEST_F(BaseRunnerCoordinatorTest, OfTwoRunnersForOneBaseTheNearerComesFirstAndATieGoesToTheLaterPlayer) {
    const Vec3 second = Base(1);
    PlayerCharacter* far = Runner(2, 1, 0, second + Vec3(0, 0, -12));
    PlayerCharacter* near = Runner(7, 1, 0, second + Vec3(0, 0, -4));
    Frame();
    EXPECT_EQ(runners->GetRunner(0), near);
    EXPECT_EQ(runners->GetRunner(1), far);
    // At equal distance the one met later in player order is first.
    Place(near, second + Vec3(12, 0, 0));
    Frame();
    EXPECT_EQ(runners->GetRunner(0), near);
    EXPECT_EQ(runners->GetRunner(1), far);
    Place(near, second + Vec3(-4, 0, 0));
    // Players 0 and 7 are now both 4 m from second, so 7 leads by the tie rule. Player 2, at 12 m,
    // drops out although he is still bound there: one base has two places.
    PlayerCharacter* early = Runner(0, 1, 0, second + Vec3(4, 0, 0));
    Frame();
    EXPECT_EQ(runners->GetRunner(0), near);
    EXPECT_EQ(runners->GetRunner(1), early);
    // The third for the same base pushed the farthest out of the pair.
    EXPECT_EQ(runners->GetRunner(2), nullptr);
}

TEST_F(BaseRunnerCoordinatorTest, WalkersToTheBenchNeverEnterTheListAndDeadTimeChangesNothing) {
    PlayerCharacter* runner = Runner(3, 2, 1, Base(1));
    Frame();
    EXPECT_EQ(runners->GetRunner(0), runner);
    runners->MarkRunner(runner);
    EXPECT_TRUE(runners->IsMarked(runner));
    EXPECT_FALSE(runners->IsMarked(squad->GetCharacter(4)));

    match.SetTimeOut(1);
    // Destination 4 would take him off the list in a live frame. During the time out AssignRunners
    // leaves both list and mark alone.
    runner->GetRole()->mBaseValue = 4;
    Frame();
    EXPECT_EQ(runners->GetRunner(0), runner);
    EXPECT_TRUE(runners->IsMarked(runner));

    match.SetTimeOut(0);
    Runner(5, 5, 6, Base(6) + Vec3(1, 0, 1));
    // Both characters now walk to the bench, bound for 4 and 5. That still counts as being bound
    // somewhere, so the list is rebuilt, comes out empty and loses its mark.
    Frame();
    EXPECT_EQ(runners->CountRunners(), 0);
    EXPECT_FALSE(runners->IsMarked(runner));
    // Nobody bound anywhere: the list stays as it was.
    Runner(8, 0, 6, Base(3));
    Frame();
    ASSERT_EQ(runners->CountRunners(), 1);
    // All three need the value 6: a walker left at 4 or 5 would cause the rebuild that empties the
    // list. Player 8 stays listed although he is no longer bound for first.
    squad->GetCharacter(8)->GetRole()->mBaseValue = 6;
    runner->GetRole()->mBaseValue = 6;
    squad->GetCharacter(5)->GetRole()->mBaseValue = 6;
    Frame();
    EXPECT_EQ(runners->GetRunner(0), squad->GetCharacter(8));
}

TEST_F(BaseRunnerCoordinatorTest, BatterRunnerOnAFairGrounderGoesAtOnce) {
    PlaceBall(Vec3(2, 0, 10));  // near home, rolling
    match.SetBallStatus(BALL_CAUGHT);
    match.mBallGrounded = 1;
    PlayerCharacter* batter = Runner(4, 0, 6, Base(3) + Vec3(-1, 0, 1));
    EXPECT_TRUE(runners->ShouldRun(time, batter, &match));
    Frame();
    EXPECT_EQ(batter->GetRunnerAction(), GO_TO);
    EXPECT_EQ(batter->GetRunnerDestination(), 0);
    // A foul gives him nothing to run for.
    batter->SetRunnerAction(NOTHING);
    match.mFairBall = 0;
    Frame();
    EXPECT_EQ(batter->GetRunnerAction(), NOTHING);
}

TEST_F(BaseRunnerCoordinatorTest, OnAFlyBallTheRunnerGoesOnlyWhenTheCatchIsFarFromHisBase) {
    // The ball stays at z = 80 in each case and only its holder moves, so the changing result
    // comes from where the holder stands.
    PlaceBall(Vec3(0, 0, 80));
    match.SetBallStatus(BALL_CAUGHT);
    match.mBallGrounded = 0;
    const struct {
        float distance;
        int32_t action;
    } cases[] = {{40.0f, NOTHING}, {45.7f, NOTHING}, {45.8f, GO_TO}, {50.0f, GO_TO}};
    PlayerCharacter* holder = squad->GetCharacter(9);  // anybody holding the ball
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        // Setting the runner up again clears the GO_TO of the case before. The holder's distance
        // is laid off from second, the base the runner is bound for: 45.7 m keeps him waiting,
        // 45.8 m sends him.
        PlayerCharacter* runner = Runner(2, 1, 0, Base(0) + Vec3(1, 0, 1));
        Place(holder, Base(1) + Vec3(0, 0, c.distance));
        match.SetBallHolder(holder);
        Frame();
        EXPECT_EQ(runner->GetRunnerAction(), c.action);
    }
    // Nobody holding it: he waits.
    match.SetBallHolder(nullptr);
    PlayerCharacter* runner = Runner(2, 1, 0, Base(0));
    Frame();
    EXPECT_EQ(runner->GetRunnerAction(), NOTHING);
}

TEST_F(BaseRunnerCoordinatorTest, WithTwoOutsRunnersGoAsSoonAsTheBallFlies) {
    PlaceBall(Vec3(0, 5, 10));  // in the air, near home
    match.SetBallStatus(BALL_IN_FLIGHT);
    match.mBallGrounded = 0;
    PlayerCharacter* runner = Runner(2, 2, 1, Base(1));
    Frame();
    EXPECT_EQ(runner->GetRunnerAction(), NOTHING);
    match.AddOut();
    match.AddOut();
    Frame();
    EXPECT_EQ(runner->GetRunnerAction(), GO_TO);
    EXPECT_EQ(runner->GetRunnerDestination(), 2);
    // A hit of an earlier play starts nobody.
    runner->SetRunnerAction(NOTHING);
    // 9 lies before the start of the play at 10. Two outs and a ball in the air are not enough
    // without a hit in this play.
    match.mHitTime = 9.0f;
    Frame();
    EXPECT_EQ(runner->GetRunnerAction(), NOTHING);
}

TEST_F(BaseRunnerCoordinatorTest, HumanReturnOrderSendsTheLeadRunnerBackAndHoldsTheOthersUntilTheNextPlay) {
    squad->SetComputerControlled(0);
    PlaceBall(Vec3(0, 0, 60));
    match.mBallGrounded = 1;
    match.SetBallStatus(BALL_CAUGHT);
    // The lead runner left second for third; the batter-runner is in the list behind him.
    PlayerCharacter* lead = Runner(3, 2, 1, Base(1) + Vec3(6, 0, -6), GO_TO);
    PlayerCharacter* trailing = Runner(5, 1, 0, Base(0), NOTHING, FIRST_BASE);
    squad->mReturnRunners = 1;
    // One frame carries out the whole order: the lead runner's destination and role value go from
    // 2 back to 1, the hold is logged before the command, and the trailing runner gets neither.
    Frame();
    EXPECT_EQ(lead->GetRunnerAction(), STOP);
    EXPECT_EQ(lead->GetRunnerDestination(), 1);
    EXPECT_EQ(lead->GetRole()->mBaseValue, 1);
    EXPECT_TRUE(runners->IsHeld());
    const int id = static_cast<LoggingRunnerRole*>(lead->GetRole())->id;
    EXPECT_EQ(log, (std::vector<std::string>{"hold " + std::to_string(id), "command " + std::to_string(id) + " to 1"}));
    // The runner behind would start on a grounder far out, but the hold keeps him.
    squad->mReturnRunners = 0;
    // The return order is withdrawn, yet the hold lasts through these 0.25 s and is lifted by
    // SetPlayPhase.
    for (int k = 0; k < 5; ++k) Frame();
    EXPECT_EQ(trailing->GetRunnerAction(), NOTHING);
    squad->SetPlayPhase(0, time, &match);
    EXPECT_FALSE(runners->IsHeld());
}

TEST_F(BaseRunnerCoordinatorTest, ForcedRunnersAloneGoWhileTheHumanHoldsThem) {
    squad->SetComputerControlled(0);
    PlaceBall(Vec3(0, 0, 60));
    match.mBallGrounded = 1;
    match.SetBallStatus(BALL_CAUGHT);
    squad->mHoldRunners = 1;
    // Reached second before the hit; one runner counted: not forced to third.
    PlayerCharacter* runner = Runner(3, 2, 1, Base(1), NOTHING, SECOND_BASE, 5.0f);
    Frame();
    EXPECT_EQ(runner->GetRunnerAction(), NOTHING);
    // The second argument is the number of runners to assume: the lead runner from second is not
    // forced with one, but is with two.
    EXPECT_FALSE(runners->IsForced(0, 1, &match));
    EXPECT_TRUE(runners->IsForced(0, 2, &match));
    // The batter-runner is always forced.
    squad->GetCharacter(3)->GetRole()->mBaseValue = 6;
    PlayerCharacter* batter = Runner(6, 0, 6, Base(3));
    Frame();
    EXPECT_EQ(batter->GetRunnerAction(), GO_TO);
    // The advance order lets the lead runner go.
    squad->mHoldRunners = 0;
    squad->mAdvanceRunners = 1;
    batter->GetRole()->mBaseValue = 6;
    runner->GetRole()->mBaseValue = 2;
    Frame();
    EXPECT_EQ(runner->GetRunnerAction(), GO_TO);
}

TEST_F(BaseRunnerCoordinatorTest, RunnersSlideIntoTheBaseTheThrowGoesToAndStopWhenTheBallIsHeld) {
    PlaceBall(Vec3(0, 0, 60));
    match.mBallGrounded = 1;
    match.SetBallStatus(BALL_THROWN);
    PlayerCharacter* lead = Runner(3, 2, 1, Base(1) + Vec3(8, 0, -8), GO_TO);
    PlayerCharacter* follower = Runner(5, 0, 6, Base(3) + Vec3(-4, 0, 4), GO_TO);
    // Third is the lead runner's destination, so he slides; the follower is bound for first and
    // keeps running on the same throw.
    match.mThrowBase = 2;
    Frame();
    EXPECT_EQ(lead->GetRunnerAction(), SLIDE);
    EXPECT_EQ(follower->GetRunnerAction(), GO_TO);
    // A runner behind one sliding into the base he left stops short of it.
    PlayerCharacter* behind = Runner(7, 1, 0, Base(0) + Vec3(8, 0, 8), GO_TO);
    Frame();
    EXPECT_EQ(behind->GetRunnerAction(), STOP);
    behind->GetRole()->mBaseValue = 6;
    // 7 is no runner's destination, so this throw base starts no slide. The held ball stops the
    // follower, but a slide already begun goes on.
    match.mThrowBase = 7;
    match.SetBallHolder(squad->GetCharacter(0));
    Frame();
    EXPECT_EQ(lead->GetRunnerAction(), SLIDE);
    EXPECT_EQ(follower->GetRunnerAction(), STOP);
}

TEST_F(BaseRunnerCoordinatorTest, DuringAHomeRunNobodyIsStoppedSlidOrSentBack) {
    match.SetPlayState(HOME_RUN);
    match.SetBallStatus(BALL_HOME_RUN);
    // In a live play a held ball stops runners and a throw to a runner's base makes him slide.
    // Both are set here, the throw going to the last runner's base, so the home run has to
    // override them.
    match.SetBallHolder(squad->GetCharacter(0));
    match.mThrowBase = 1;
    PlayerCharacter* lead = Runner(3, 2, 2, Base(2), NOTHING, THIRD_BASE);  // settled on third
    PlayerCharacter* follower = Runner(5, 2, 1, Base(1) + Vec3(6, 0, -6), GO_TO);
    PlayerCharacter* last = Runner(7, 1, 0, Base(0) + Vec3(6, 0, 6), STOP);
    for (int k = 0; k < 10; ++k) Frame();
    EXPECT_EQ(follower->GetRunnerAction(), GO_TO);
    EXPECT_EQ(last->GetRunnerAction(), STOP);
    EXPECT_EQ(lead->GetRunnerAction(), GO_TO);  // a home run sends everybody on
    EXPECT_TRUE(log.empty());

    // The same bases in a live play: the follower gives way to the runner settled on his base.
    match.SetPlayState(FAIR_BALL);
    // With no holder and no throw to a runner's base, the runner settled on third is the cause
    // left for stopping the follower, who turns back from 2 to 1.
    match.SetBallHolder(nullptr);
    match.mThrowBase = 7;
    lead->SetRunnerAction(NOTHING);
    Frame();
    EXPECT_EQ(follower->GetRunnerAction(), STOP);
    EXPECT_EQ(follower->GetRole()->mBaseValue, 1);
    EXPECT_EQ(follower->GetRunnerDestination(), 1);
}

}  // namespace
