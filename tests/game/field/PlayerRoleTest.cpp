/*
 * Tests how fielders pick and carry out their actions, from the bare mode chain up to whole plays.
 * Scripted handlers first record which modes run in one frame, and the clip and standing-point
 * tables are read directly. The Fielding tests then make figures by position number, put match,
 * ball and role into a starting state, and step frames until a condition holds or a time runs out.
 * The match is the shared ground: ball status, holder and throw fields set up a play and also show
 * its outcome. Loops over cases reuse the same figures, so they reset what the previous case
 * changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/nixRandom.h"
#include "game/field/FieldingRoles.h"
#include "game/field/OffenseRole.h"
#include "game/field/MatchState.h"
#include "game/field/PlayerCharacter.h"
#include "tests/support/PlayerDataFixture.h"
#include "tests/support/RoleFixture.h"

namespace {

// ---- the mode chain on scripted handlers

struct Script {
    // By default each mode answers with its own number, which ends the chain there; a case
    // overrides just the modes it lists.
    int32_t answers[6] = {0, 1, 2, 3, 4, 5};
    bool missing[6] = {};
    std::vector<int32_t> calls;
};

// Stands in for a real handler: it logs its mode, ignores the frame's arguments and returns the
// scripted answer. It keeps a bare pointer, so the Script must outlive the handler.
class ScriptHandler : public RoleHandler {
public:
    ScriptHandler(Script* s, int32_t m) : mScript(s), mMode(m) {}
    int32_t Handle(float, float, MatchState*, int32_t, PlayerCharacter*, float*, uGesture*) override {
        mScript->calls.push_back(mMode);
        return mScript->answers[mMode];
    }

private:
    Script* mScript;
    int32_t mMode;
};

// A role whose six factory methods build scripted handlers, so Update runs the real mode chain
// over known answers.
class ScriptRole : public PlayerRole {
public:
    explicit ScriptRole(Script* s) : mScript(s) {}
    void ResetPose(float) override {}
    // A null result is how a case leaves a mode without a handler; the chain has to cope with the
    // gap.
    RoleHandler* Make(int32_t m) { return mScript->missing[m] ? nullptr : new ScriptHandler(mScript, m); }
    RoleHandler* CreateHandler0() override { return Make(0); }
    RoleHandler* CreateHandler1() override { return Make(1); }
    RoleHandler* CreateHandler2() override { return Make(2); }
    RoleHandler* CreateHandler3() override { return Make(3); }
    RoleHandler* CreateHandler4() override { return Make(4); }
    RoleHandler* CreateHandler5() override { return Make(5); }

private:
    Script* mScript;
};

TEST(PlayerRoleChain, HigherAnswersHandTheFrameOnLowerOnesWaitForTheNextFrame) {
    struct Case {
        const char* what;
        int32_t start;
        std::vector<std::pair<int32_t, int32_t>> answers;  // mode -> answer
        // The mode to leave without a handler, or -1 when all six exist.
        int32_t missing;
        std::vector<int32_t> calls;
        int32_t endMode;
    };
    // Traced: starting in 2 with answer 4, handler 4 runs in the same frame and answers 4, so the
    // calls are {2, 4}. Starting in 3 with answer 1, the mode becomes 1 but handler 1 is not
    // called. In the missing-handler case the mode still moves to 3 although nothing ran for it.
    const Case cases[] = {
        {"own mode ends the frame", 2, {{2, 2}}, -1, {2}, 2},
        {"higher runs in this frame", 2, {{2, 4}, {4, 4}}, -1, {2, 4}, 4},
        {"lower waits", 3, {{3, 1}}, -1, {3}, 1},
        {"negative resets to 0 and runs it", 4, {{4, -1}, {0, 0}}, -1, {4, 0}, 0},
        {"the whole rise", 0, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 5}}, -1, {0, 1, 2, 3, 4, 5}, 5},
        {"a missing handler stops the chain", 2, {{2, 3}}, 3, {2}, 3},
        {"an answer above 5 is ignored", 1, {{1, 9}}, -1, {1}, 1},
    };
    MatchState match;
    RefPtr<PlayerCharacter> figure = new PlayerCharacter;
    for (const Case& c : cases) {
        // Declared before the role, so on leaving the loop body the role's reference is dropped
        // before the script its handlers point to goes away.
        Script script;
        for (auto [m, a] : c.answers) script.answers[m] = a;
        if (c.missing >= 0) script.missing[c.missing] = true;
        RefPtr<ScriptRole> role = new ScriptRole(&script);
        role->SetFigure(figure);
        role->CreateHandlers();
        EXPECT_EQ(role->GetMode(), 0) << c.what;
        // The starting mode is set after CreateHandlers, since a role with fresh handlers is
        // expected to be in mode 0.
        role->SetMode(c.start);
        float step = 0.05f;
        role->Update(1.0f, 0.05f, &match, 0, &step, nullptr);
        EXPECT_EQ(script.calls, c.calls) << c.what;
        EXPECT_EQ(role->GetMode(), c.endMode) << c.what;
    }
}

// One action may queue several clips: the chase queues 74 and then 75, in that order. The queue as
// a whole carries the action number as its id, which is why later tests can compare GetSequenceId
// with a FIELD_ constant.
TEST(PlayerRoleTables, RowsQueueTheirClipsWithTheActionAsSequenceId) {
    PlayerData data;
    RefPtr<PlayerCharacter> figure = new PlayerCharacter;
    RefPtr<PlayerRecord> record = new PlayerRecord;
    ASSERT_EQ(figure->Create(record, 3, 0, 2), 0);
    RefPtr<PlayerRole> role = new SecondBaseRole(figure);
    struct Case { int32_t action; std::vector<int32_t> ids; };
    for (const Case& c : {Case{FIELD_NEUTRAL, {68}}, Case{FIELD_CHASE, {74, 75}}, Case{FIELD_TAG_BASE, {80, 81, 68}}}) {
        // Without this the clips of the previous action would still be counted in the queue size.
        figure->ClearQueue();
        role->PlayFieldAction(figure, c.action);
        ASSERT_EQ(figure->GetQueue().size(), c.ids.size()) << c.action;
        for (size_t i = 0; i < c.ids.size(); ++i) {
            // An empty slot stops the test here, before GetId is called through a null pointer.
            ASSERT_NE(figure->GetQueue()[i], nullptr) << c.action;
            EXPECT_EQ(figure->GetQueue()[i]->GetId(), c.ids[i]) << c.action;
        }
        EXPECT_EQ(figure->GetQueuedId(), c.action);
    }
    EXPECT_EQ(role->IsActionFlagged(3), 1);
    EXPECT_EQ(role->IsActionFlagged(23), 1);
    EXPECT_EQ(role->IsActionFlagged(33), 0);
    EXPECT_EQ(role->IsActionFlagged(50), 0);
    EXPECT_EQ(role->IsActionFlagged(51), 0);
    figure->ReleaseModels();
}

TEST(PlayerRoleTables, NoFigureMeansThePlayIsFinishedAndStandingPointsWrap) {
    RefPtr<PlayerRole> role = new LeftFieldRole(nullptr);
    EXPECT_TRUE(role->IsPlayFinished(0));
    // Left field: normal, deep, shallow, then the home point twice.
    const float expected[5] = {60.9602f, 75.9602f, 45.9602f, 60.9602f, 60.9602f};
    for (int i = 0; i < 5; ++i) {
        const Vec3 p = role->GetStandingPoint();
        EXPECT_NEAR(std::hypot(p.x, p.z), expected[i], 1e-3f) << i;
        EXPECT_NEAR(std::atan2(p.x, p.z) / 0.0174533f, 30.0f, 1e-3f) << i;
        role->NextStandingPoint();
    }
    // Five advances from index 0 pass through 1 to 4 and come back to 0, so the list has five
    // entries, repeats included.
    EXPECT_EQ(role->mStandingIndex, 0);
}

// ---- fielding on generated figures

class Fielding : public RoleFixture {
protected:
    // The shortstop and the pitcher; the shortstop holds the dead ball, standing in his neutral pose.
    PlayerRole* ShortstopHoldsTheDeadBall() {
        MakeFigures({0, 5});
        PlayerCharacter* f = At(5);
        PlayerRole* role = RoleOf(5);
        flyBall = false;
        f->SetTranslate({5.0f, 0.0f, 30.0f});
        // SetTranslate changes the local transform; the world transform follows at the next
        // Update. Code that reads the world position would otherwise still see the old place.
        static_cast<NiAVObject*>(f)->Update(0.0f);
        match->SetBallHolder(f);
        match->SetBallStatus(BALL_CAUGHT);
        // Time-out is what makes the ball dead: the holder then throws it back to the pitcher and
        // does not play it to a base.
        match->SetTimeOut(1);
        role->SetMode(5);
        role->PlayActionNow(FIELD_NEUTRAL, 1.0f, 0.0f);
        return role;
    }
};

// The two gaps bracket a reach of about 1.75 m, measured in three dimensions. A catch makes him
// holder and active fielder and puts his role back in mode 0; a miss leaves the match untouched
// and he keeps running.
TEST_F(Fielding, ABackUpFielderCatchesTheBallOnlyWithinReach) {
    MakeFigures({6});
    PlayerCharacter* f = At(6);
    PlayerRole* role = RoleOf(6);
    flyBall = false;
    for (float gap : {1.70f, 1.80f}) {
        // The first gap ends in a catch, so holder and status must be put back before the second.
        match->SetBallHolder(nullptr);
        match->SetBallStatus(BALL_IN_FLIGHT);
        f->SetTranslate({10.0f, 0.0f, 40.0f});
        static_cast<NiAVObject*>(f)->Update(0.0f);
        role->SetTarget(10.0f, 0.0f, 45.0f);
        role->mBackingUp = 1;
        role->SetMode(2);
        role->PlayActionNow(FIELD_CHASE, 1.0f, 0.0f);
        // 3-D distance: 1.2 m across and the rest straight up.
        const float up = std::sqrt(gap * gap - 1.44f);
        // The ball hangs about 1.20 m up for the 1.70 gap and about 1.34 m for 1.80. Across the
        // ground it is 1.2 m away both times, so a flat measure could not tell the two apart.
        PlaceBall({11.2f, up, 40.0f});
        Frame(1.05f);
        if (gap < 1.75f) {
            EXPECT_EQ(match->GetBallHolder(), f) << gap;
            EXPECT_EQ(match->GetBallStatus(), BALL_CAUGHT) << gap;
            EXPECT_EQ(match->mActiveFielder, f) << gap;
            EXPECT_EQ(role->GetMode(), 0) << gap;
        } else {
            EXPECT_EQ(match->GetBallHolder(), nullptr) << gap;
            EXPECT_EQ(match->GetBallStatus(), BALL_IN_FLIGHT) << gap;
            EXPECT_GT(f->GetWorldTranslate().z, 40.0f) << "runs on toward his target";
        }
    }
}

TEST_F(Fielding, AChaserWaitsAtTheLandingPointAndTakesTheBallWithTheClipOfItsHeight) {
    MakeFigures({7});
    PlayerCharacter* f = At(7);
    PlayerRole* role = RoleOf(7);
    flyBall = false;
    struct Case { float height; int32_t action; };
    for (const Case& c : {Case{0.5f, FIELD_CHASER_PICK_UP_LOW}, Case{1.2f, FIELD_CHASER_PICK_UP_HIGH}}) {
        match->SetBallHolder(nullptr);
        match->SetBallStatus(BALL_IN_FLIGHT);
        match->mBallGrounded = 0;
        // The earlier case left the ball marked as his; the mark is taken off here and set again
        // once ChaseBall has been called.
        f->SetMine(0, match);
        f->SetTranslate({0.0f, 0.0f, 50.0f});
        static_cast<NiAVObject*>(f)->Update(0.0f);
        const Vec3 landing = {4.0f, 0.0f, 53.0f};
        match->SetBallTarget(landing.x, landing.y, landing.z);
        // At 20 m up the ball is far out of reach, so arriving at the landing point cannot already
        // trigger the catch.
        PlaceBall({landing.x, 20.0f, landing.z});
        float t = 2.0f;
        role->ChaseBall(match, t, 0.0f);
        f->SetMine(1, match);
        EXPECT_EQ(role->GetMode(), 1);
        EXPECT_EQ(role->mState, 4);
        RunUntil(t, 3.0f, [&] { return role->mState == 7; });
        ASSERT_EQ(role->mState, 7) << c.height;
        Vec3 p;
        f->GetPosition(p);
        // He starts 5 m away, at offsets 4 and 3, and must end on the landing point itself, not
        // merely within a step of it.
        EXPECT_NEAR(p.x, landing.x, 1e-4f);
        EXPECT_NEAR(p.z, landing.z, 1e-4f);
        // The ball comes down into reach.
        RunUntil(t, 1.0f, [&] { return f->GetSequenceId() == FIELD_WAIT_FOR_BALL; });
        PlaceBall({landing.x + 0.3f, c.height, landing.z});
        RunUntil(t, 1.0f, [&] { return f->GetSequenceId() == c.action; });
        EXPECT_EQ(f->GetSequenceId(), c.action) << c.height;
        // The clip starts in one frame and the ball changes hands by the next, so one more frame
        // is needed before the holder is checked.
        Frame(t += STEP);
        EXPECT_EQ(match->GetBallHolder(), f) << c.height;
        EXPECT_EQ(match->GetBallStatus(), BALL_CAUGHT) << c.height;
        EXPECT_EQ(match->mTargetBase, -1);
    }
}

TEST_F(Fielding, ABallThatTouchesDownSendsTheChaserToTheBallItself) {
    MakeFigures({8});
    PlayerCharacter* f = At(8);
    PlayerRole* role = RoleOf(8);
    flyBall = false;
    match->SetBallStatus(BALL_IN_FLIGHT);
    f->SetTranslate({0.0f, 0.0f, 50.0f});
    static_cast<NiAVObject*>(f)->Update(0.0f);
    match->SetBallTarget(0.0f, 0.0f, 60.0f);
    // The ball lies well away from the target at (0, 0, 60), so the place where he ends up shows
    // which of the two he ran to.
    PlaceBall({6.0f, 0.1f, 56.0f});
    float t = 1.0f;
    role->ChaseBall(match, t, 0.0f);
    f->SetMine(1, match);
    // The condition is never true, so this simply runs 0.3 s. State 4 afterwards shows that a ball
    // in the air, even a low one, does not yet change his goal.
    RunUntil(t, 0.3f, [] { return false; });
    EXPECT_EQ(role->mState, 4);
    // Only this flag changes between the two checks; a single frame must be enough to take him
    // from state 4 to 2.
    match->mBallGrounded = 1;
    Frame(t += STEP);
    EXPECT_EQ(role->mState, 2);
    // He now runs at the ball, not at the predicted landing point, and picks it up low.
    RunUntil(t, 3.0f, [&] { return f->GetSequenceId() == FIELD_CHASER_PICK_UP_LOW; });
    EXPECT_EQ(f->GetSequenceId(), FIELD_CHASER_PICK_UP_LOW);
    Vec3 p;
    f->GetPosition(p);
    // Both sides are squared distances, measured on the ground from where the ball was placed.
    EXPECT_LE((Vec3(6.0f, 0.0f, 56.0f) - p).SqrLength(), PlayerRole::CATCH_REACH2);
}

TEST_F(Fielding, AChaserUnderAFlyRisingNearHomeRunsToItsLandingPointAndCatchesIt) {
    // The shortstop; the fly goes up over home plate and comes down behind him, in short left.
    MakeFigures({5});
    PlayerCharacter* f = At(5);
    PlayerRole* role = RoleOf(5);
    const Vec3 start = {8.0f, 0.0f, 22.0f};
    f->SetTranslate(start);
    static_cast<NiAVObject*>(f)->Update(0.0f);
    match->SetBallHolder(nullptr);
    match->SetBallStatus(BALL_IN_FLIGHT);
    match->mBallGrounded = 0;
    PlaceBall({0.0f, 1.0f, 0.0f});
    const Vec3 up = Vec3(12.0f, 50.0f, 40.0f).Normalized();
    match->GetBall()->Launch(up.x, up.y, up.z, 19.0f, Mat3::IDENTITY);
    Vec3 landing;
    match->GetBall()->PredictLanding(landing);
    // Guards the set-up: he stands at z = 22, so a landing point beyond z = 30 means he has to run
    // away from home, while the ball is still on the other side of him.
    ASSERT_GT(landing.z, start.z + 8.0f) << "the fly lands behind him";
    // The target as the hit sets it: the landing point pulled back toward home.
    const Vec3 back = Vec3(landing.x, 0.0f, landing.z).Normalized();
    const Vec3 aim = Vec3(landing.x, 0.0f, landing.z) - back * 1.7f;
    match->SetBallTarget(aim.x, 0.0f, aim.z);
    float t = 1.0f;
    role->ChaseBall(match, t, 0.0f);
    f->SetMine(1, match);
    ASSERT_EQ(role->mState, 4);
    // Distance across the ground; height is left out because the aim point lies at y = 0.
    auto flat = [](const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); };
    // While the ball still rises near home, every step closes on the aim point.
    float before = flat(start, aim);
    int steps = 0;
    for (int i = 0; i < 10; ++i) {
        Frame(t += STEP);
        Vec3 p;
        f->GetPosition(p);
        const float now = flat(p, aim);
        // A frame counts when it gains more than 1 mm. Eight of the ten must do so, and together
        // they must gain over 2 m, so running at the ball near home first would fail.
        if (now < before - 1e-3f) ++steps;
        before = now;
    }
    // Without this the steps above would prove little: the ball has to be still in front of him
    // while he already runs back.
    EXPECT_LT(match->GetBall()->GetWorldTranslate().z, 12.0f) << "the ball is still near home";
    EXPECT_GE(steps, 8);
    EXPECT_LT(before, flat(start, aim) - 2.0f);
    // He gets there first and takes the ball out of the air.
    RunUntil(t, 6.0f, [&] { return match->GetBallStatus() == BALL_CAUGHT || match->mBallGrounded; });
    EXPECT_EQ(match->GetBallStatus(), BALL_CAUGHT);
    EXPECT_EQ(match->GetBallHolder(), f);
    // The wait also ends when the ball touches down, so this check tells a catch in the air from a
    // pick-up.
    EXPECT_EQ(match->mBallGrounded, 0);
}

TEST_F(Fielding, AComputerPitcherWhoFieldsTheBallThrowsToTheChosenBase) {
    MakeFigures({0, 2});
    PlayerCharacter* f = At(0);
    PlayerRole* role = RoleOf(0);
    flyBall = false;
    f->SetTranslate({12.0f, 0.0f, 12.0f});
    static_cast<NiAVObject*>(f)->Update(0.0f);
    // His target is where he already stands, so no run gets in the way of the throw.
    role->SetTarget(12.0f, 0.0f, 12.0f);
    match->SetBallHolder(f);
    match->SetBallStatus(BALL_CAUGHT);
    role->SetMode(5);
    role->PlayActionNow(FIELD_READY_FOR_PLAY, 1.0f, 0.0f);  // the ready pose, where nothing else would ask him to throw

    // Nothing to throw to: he asks again every frame and keeps the ball.
    squad.chosenBase = -1;
    float t = 1.0f;
    RunUntil(t, 0.2f, [] { return false; });
    // Each request for a base is counted by the squad; with the answer -1 the count grows while no
    // throw is recorded.
    EXPECT_GE(squad.choices, 4);
    EXPECT_TRUE(squad.throws.empty());

    // Bases count from 0 for first, while throwers and receivers are position numbers. Choosing
    // base 0 therefore gives a throw from 0, the pitcher, to 2, the first baseman.
    squad.chosenBase = 0;
    Frame(t += STEP);
    ASSERT_EQ(squad.throws.size(), 1u);
    EXPECT_EQ(squad.throws[0].from, 0);
    EXPECT_EQ(squad.throws[0].to, 2);
    EXPECT_EQ(squad.throws[0].target, Base(0));
    EXPECT_EQ(match->mThrowBase, 0);
    EXPECT_EQ(f->GetSequenceId(), FIELD_THROW);
    // The throw is recorded when the clip starts, but the ball leaves his hand later in the clip.
    // Until then he remains the holder.
    RunUntil(t, 3.0f, [&] { return match->GetBallStatus() == BALL_THROWN; });
    EXPECT_EQ(match->GetBallStatus(), BALL_THROWN);
    EXPECT_EQ(match->GetBallHolder(), nullptr);
    EXPECT_EQ(manager->GetThrowComments(), 1);
    // The ball flies toward the throw target at first base.
    const Vec3 v = match->GetBall()->GetVelocity();
    const Vec3 toFirst = Base(0) - Vec3(12.0f, 0.0f, 12.0f);
    // The dot product must exceed 0.9 of the product of the lengths, so the flat flight direction
    // may be off by at most about 26 degrees. Height is left out because the ball may rise or fall
    // on its way.
    EXPECT_GT(v.x * toFirst.x + v.z * toFirst.z, 0.9f * std::hypot(v.x, v.z) * std::hypot(toFirst.x, toFirst.z));
}

TEST_F(Fielding, TheReturnThrowToThePitcherInTimeOutIsMadeOnce) {
    ShortstopHoldsTheDeadBall();
    PlayerCharacter* f = At(5);
    float t = 1.0f;
    Frame(t += STEP, {f});
    ASSERT_EQ(squad.throws.size(), 1u);
    EXPECT_EQ(squad.throws[0].to, 0);
    EXPECT_EQ(match->mThrowReceiver, At(0));
    // Base 4 goes with the pitcher as receiver; in the other tests 0 is first base, 1 is second
    // and 3 is home.
    EXPECT_EQ(match->mThrowBase, 4);
    // Time-out is still on for these two seconds, so a role that asked again each frame would add
    // further throws.
    RunUntil(t, 2.0f, [] { return false; }, {f});
    EXPECT_EQ(squad.throws.size(), 1u);
    EXPECT_EQ(match->GetBallStatus(), BALL_THROWN);
}

TEST_F(Fielding, AReturnThrowCutShortByTheNextPlayLeavesThePitchersBallAlone) {
    // The shortstop winds up to throw the dead ball back; before his hand lets go the next play
    // begins with the ball given to the pitcher on his mound.
    for (bool handedOver : {false, true}) {
        SCOPED_TRACE(handedOver ? "handed to the pitcher" : "held to the release");
        // The squad outlives a pass of this loop, so old throws would spoil the count of one
        // below.
        squad.throws.clear();
        // On the first pass no figures have been made yet, so match may be null. On the second,
        // the receiver and the made mark of the finished throw have to go before a new one starts.
        if (match) match->mThrowReceiver = nullptr, match->mThrowMade = 0;
        ShortstopHoldsTheDeadBall();
        PlayerCharacter* f = At(5);
        float t = 1.0f;
        Frame(t += STEP, {f});
        ASSERT_EQ(squad.throws.size(), 1u);
        ASSERT_EQ(f->GetSequenceId(), FIELD_THROW);
        // This happens during the wind-up: the throw is already recorded and its clip is playing,
        // but the ball has not been released.
        if (handedOver) {
            match->SetTimeOut(0);
            match->SetBallHolder(At(0));
            match->SetBallStatus(BALL_PITCHER_READY);
        }
        RunUntil(t, 2.0f, [] { return false; }, {f});
        // The release must look at who holds the ball now. After the hand-over the rest of the
        // clip changes neither status nor holder and mThrowMade stays 0; without it the same clip
        // ends in a thrown ball.
        EXPECT_EQ(match->GetBallStatus(), handedOver ? BALL_PITCHER_READY : BALL_THROWN);
        EXPECT_EQ(match->GetBallHolder(), handedOver ? At(0) : nullptr);
        EXPECT_EQ(match->mThrowMade, handedOver ? 0 : 1);
    }
}

// A pending throw request blocks a second throw, so it must end once the ball has left him, even
// if the clip that would finish it was cut short.
TEST_F(Fielding, AFielderWhoseThrowWasCutShortThrowsTheBallHeTakesNext) {
    // The second baseman throws to first and is at once sent to take the return throw at second:
    // his throw's clip never ends, but the ball he catches is his to throw again.
    MakeFigures({3});
    PlayerCharacter* f = At(3);
    PlayerRole* role = RoleOf(3);
    flyBall = false;
    match->SetTimeOut(0);
    match->SetBallHolder(f);
    match->SetBallStatus(BALL_CAUGHT);
    f->SetThrowRequested(1);  // as the squad's hand-over sets it
    EXPECT_FALSE(role->CanThrowNow(match)) << "his own throw is under way";
    // Naming the same holder again is no new possession, so the request stays.
    match->SetBallHolder(f);
    EXPECT_TRUE(f->IsThrowRequested()) << "still his ball: still his throw";
    match->SetBallHolder(nullptr);
    role->ToNeutral(1.0f, 0.0f);
    // The ball went to nobody and has come back, so this is a new possession: the old request is
    // gone and he may throw.
    match->SetBallHolder(f);
    EXPECT_FALSE(f->IsThrowRequested());
    EXPECT_TRUE(role->CanThrowNow(match));
}

TEST_F(Fielding, TheCatcherSquatsForADeliveryAndStandsUpForABallInPlay) {
    MakeFigures({1});
    PlayerCharacter* f = At(1);
    PlayerRole* role = RoleOf(1);
    flyBall = false;
    // His target equals his position behind the plate, so he has nowhere to run and the clips
    // alone are tested.
    role->SetTarget(0.0f, 0.0f, -1.6f);
    f->SetTranslate({0.0f, 0.0f, -1.6f});
    static_cast<NiAVObject*>(f)->Update(0.0f);
    float t = 1.0f;
    role->PlayActionNow(FIELD_NEUTRAL, t, 0.0f);
    match->SetBallStatus(BALL_PITCHER_READY);
    match->mSwingResult = 2;
    // Squatting needs no change of mode: he is in mode 5 while the squat plays.
    RunUntil(t, 0.5f, [&] { return f->GetSequenceId() == FIELD_SQUAT; });
    EXPECT_EQ(f->GetSequenceId(), FIELD_SQUAT);
    EXPECT_EQ(role->GetMode(), 5);
    match->mSwingResult = 0;
    match->SetBallStatus(BALL_IN_FLIGHT);
    // He does not drop straight into the neutral pose: the stand-up clip must be seen first, and
    // neutral follows when it has played out.
    RunUntil(t, 0.5f, [&] { return f->GetSequenceId() == FIELD_SQUAT_TO_NEUTRAL; });
    EXPECT_EQ(f->GetSequenceId(), FIELD_SQUAT_TO_NEUTRAL);
    RunUntil(t, 6.0f, [&] { return f->GetSequenceId() == FIELD_NEUTRAL; });
    EXPECT_EQ(f->GetSequenceId(), FIELD_NEUTRAL);
}

TEST_F(Fielding, MiddleInfieldersShareSecondBaseAndTheCutOff) {
    MakeFigures({3, 5});
    PlayerRole* second = RoleOf(3);
    PlayerRole* shortstop = RoleOf(5);
    match->SetBallTarget(30.0f, 0.0f, 40.0f);
    // The point (30, 40) is 50 m out, so 40 m along that line is 0.8 of it: (24, 32).
    const Vec3 cutoff = {24.0f, 0.0f, 32.0f};  // 40 m toward (30, 40)
    // A target no play would give. If it is still there after CoverBase, that man was not sent
    // anywhere.
    const Vec3 none = {-99.0f, 0.0f, -99.0f};
    struct Case { int32_t chaser, backup, zone; Vec3 second, shortstop; };
    // When one of the two chases, the other takes second. With both outfielders on a zone 1 ball
    // neither is sent. In zones 2 and 3 the second baseman covers the bag and the shortstop is the
    // cut-off man; in zone 4 they change places.
    const Case cases[] = {
        {SHORTSTOP, LEFT_FIELD, 1, Base(1), none},
        {SECOND_BASEMAN, RIGHT_FIELD, 1, none, Base(1)},
        {LEFT_FIELD, LEFT_CENTER_FIELD, 1, none, none},
        {RIGHT_FIELD, RIGHT_CENTER_FIELD, 2, Base(1), cutoff},
        {LEFT_CENTER_FIELD, RIGHT_CENTER_FIELD, 3, Base(1), cutoff},
        {LEFT_FIELD, LEFT_CENTER_FIELD, 4, cutoff, Base(1)},
    };
    for (const Case& c : cases) {
        second->SetTarget(none.x, none.y, none.z);
        shortstop->SetTarget(none.x, none.y, none.z);
        match->mHitZone = c.zone;
        second->CoverBase(1.0f, 0.05f, match, c.chaser, c.backup);
        shortstop->CoverBase(1.0f, 0.05f, match, c.chaser, c.backup);
        for (auto [role, want] : {std::pair{second, c.second}, std::pair{shortstop, c.shortstop}}) {
            EXPECT_NEAR(role->GetTarget().x, want.x, 1e-3f) << c.zone << " " << c.chaser;
            EXPECT_NEAR(role->GetTarget().z, want.z, 1e-3f) << c.zone << " " << c.chaser;
        }
    }
    // Already bound within 2 m of the base: not sent again (the mode stays).
    second->SetTarget(Base(1).x + 1.5f, 0.0f, Base(1).z);
    second->SetMode(1);
    match->mHitZone = 2;
    second->CoverBase(1.0f, 0.05f, match, LEFT_FIELD, RIGHT_FIELD);
    // CoverBase would have given him a new target for this ball, as the zone 2 row shows. At 1.5 m
    // off the bag his present one is close enough, so mode and target both stay.
    EXPECT_EQ(second->GetMode(), 1);
    EXPECT_NEAR(second->GetTarget().x, Base(1).x + 1.5f, 1e-5f);
}

TEST_F(Fielding, AThrowToSecondGoesToTheShortstopOnlyWhenHeIsStrictlyNearer) {
    MakeFigures({3, 5, 9});
    PlayerRole* thrower = RoleOf(9);
    struct Case { Vec3 second, shortstop; int32_t receiver; };
    const Vec3 base = Base(1);
    // The distances to the bag are 2 against 3, 3 against 2, and 2 against 2; the tie goes to the
    // second baseman.
    for (const Case& c : {Case{base + Vec3(2, 0, 0), base + Vec3(0, 0, 3), SECOND_BASEMAN},
                          Case{base + Vec3(3, 0, 0), base + Vec3(0, 0, 2), SHORTSTOP},
                          Case{base + Vec3(2, 0, 0), base + Vec3(-2, 0, 0), SECOND_BASEMAN}}) {
        At(3)->SetTranslate(c.second);
        At(5)->SetTranslate(c.shortstop);
        static_cast<NiAVObject*>(At(3))->Update(0.0f);
        static_cast<NiAVObject*>(At(5))->Update(0.0f);
        EXPECT_EQ(thrower->ChooseReceiver(1, match), c.receiver);
    }
    // First and home have a fixed receiver, named here although neither man was made for this
    // test.
    EXPECT_EQ(thrower->ChooseReceiver(0, match), FIRST_BASEMAN);
    EXPECT_EQ(thrower->ChooseReceiver(3, match), CATCHER);
}

TEST_F(Fielding, OutfieldShiftsOnlyBetweenPitches) {
    MakeFigures({6});
    match->SetBallStatus(BALL_PITCHER_READY);
    // A return of 0 means the shift was made. A refused shift returns the ball status that stood
    // in its way and leaves the index alone, as the second half shows.
    EXPECT_EQ(At(6)->ShiftStandingPoint(1.0f, 0.05f, match), 0);
    EXPECT_EQ(RoleOf(6)->mStandingIndex, 1);
    EXPECT_EQ(RoleOf(6)->GetMode(), 5);
    // The next point after normal is the deep one, 15 m farther from home.
    EXPECT_NEAR(RoleOf(6)->GetTarget().Length(), 75.9602f, 1e-3f);
    match->SetBallStatus(BALL_PITCHED);
    EXPECT_EQ(At(6)->ShiftStandingPoint(1.0f, 0.05f, match), BALL_PITCHED);
    EXPECT_EQ(RoleOf(6)->mStandingIndex, 1);
}

}  // namespace

namespace {

// Follows a throw from fourth position to first base through its stages: request, release, start
// of the catch clip, and catch. The receiver is timed against mThrowArrivalTime, which is read
// after the release.
TEST_F(Fielding, TheReceiverOfAThrowStartsHisCatchHalfACatchClipBeforeItArrives) {
    MakeFigures({2, 4});
    PlayerCharacter* thrower = At(4);
    PlayerCharacter* receiver = At(2);
    flyBall = true;
    float t = 1.0f;
    for (int p : {2, 4}) {
        const Vec3 home = RoleOf(p)->GetHomePoint();
        At(p)->SetTranslate(home);
        static_cast<NiAVObject*>(At(p))->Update(0.0f);
        // Target and position agree, so both men start out standing still.
        RoleOf(p)->SetTarget(home.x, home.y, home.z);
        RoleOf(p)->SetMode(5);
        RoleOf(p)->PlayActionNow(FIELD_NEUTRAL, t, 0.0f);
    }
    match->SetBallHolder(thrower);
    match->SetBallStatus(BALL_CAUGHT);
    PlaceBall(thrower->GetTranslate() + Vec3(0.0f, 1.0f, 0.0f));
    RoleOf(4)->ThrowToFirst(t, 0.0f, match);
    ASSERT_EQ(squad.throws.size(), 1u);
    EXPECT_EQ(match->mThrowReceiver, receiver);
    EXPECT_EQ(match->mThrowBase, 0);

    RunUntil(t, 3.0f, [&] { return match->GetBallStatus() == BALL_THROWN; });
    ASSERT_EQ(match->GetBallStatus(), BALL_THROWN);
    const float lead = 0.5f * receiver->MapGesture(65)->GetDuration();
    const float arrival = match->mThrowArrivalTime;
    EXPECT_GT(arrival, t);
    RunUntil(t, 3.0f, [&] { return receiver->GetSequenceId() == FIELD_STANDING_CATCH; });
    ASSERT_EQ(receiver->GetSequenceId(), FIELD_STANDING_CATCH);
    EXPECT_GT(t, arrival - lead);
    // Frames come in steps, so the clip starts on the first one past the moment. With arrival at
    // 3.0 and a clip of 0.8 s, that is after 2.6 and no later than 2.6 + STEP; the last term
    // allows for rounding.
    EXPECT_LE(t, arrival - lead + STEP + 1e-4f);
    EXPECT_EQ(RoleOf(2)->GetMode(), 1);
    // He stood at first base to take it.
    EXPECT_LE((receiver->GetTranslate() - Base(0)).SqrLength(), 1.0f);

    RunUntil(t, 2.0f, [&] { return match->GetBallHolder() == receiver; });
    EXPECT_EQ(match->GetBallHolder(), receiver);
    EXPECT_EQ(match->GetBallStatus(), BALL_CAUGHT);
    // A completed catch clears the receiver and the target base, so nobody goes on waiting for
    // this throw.
    EXPECT_EQ(match->mThrowReceiver, nullptr);
    EXPECT_EQ(match->mTargetBase, -1);
}

TEST_F(Fielding, FiguresWalkOnlyInsideThePlayingFieldWhileTheBallIsLive) {
    MakeFigures({6});
    PlayerCharacter* f = At(6);
    // Radius 85.8 m, nearest depth -6.8 m, the fair wedge opening from the flat field's (0, 0, -30).
    ASSERT_EQ(match->mPlayingAreaApex, Vec3(0.0f, 0.0f, -30.0f));
    struct Case { Vec3 p; bool inside; };
    // The first misses test the radius, 85.7 against 85.9. At (58, 27) the ball-side offset from
    // the apex is 58 across and 57 deep, just outside 45 degrees; at (-58, 29) it is 58 and 59,
    // just inside. Depth -7 falls short of -6.8.
    for (const Case& c : {Case{{0, 0, 50}, true}, Case{{0, 0, 85.7f}, true}, Case{{0, 0, 85.9f}, false},
                          Case{{58, 0, 27}, false}, Case{{-58, 0, 29}, true}, Case{{0, 0, -7}, false}}) {
        match->SetTimeOut(0);
        EXPECT_EQ(f->IsInsidePlayingField(c.p, match), c.inside) << c.p.x << "," << c.p.z;
        match->SetTimeOut(1);
        EXPECT_TRUE(f->IsInsidePlayingField(c.p, match)) << "between plays anywhere";
    }
    // A run step that would leave the field is not taken.
    match->SetTimeOut(0);
    f->SetTranslate({0.0f, 0.0f, 85.7f});
    f->SetRotate(Mat3::IDENTITY);
    static_cast<NiAVObject*>(f)->Update(0.0f);
    // A value no step would write: still finding -1 afterwards shows that a refused step leaves
    // the caller's animation time alone too.
    float animationDt = -1.0f;
    f->RunStep({0.0f, 0.0f, 90.0f}, STEP, &animationDt, match);
    EXPECT_EQ(f->GetTranslate().z, 85.7f);
    EXPECT_EQ(animationDt, -1.0f);
    f->SetTranslate({0.0f, 0.0f, 50.0f});
    static_cast<NiAVObject*>(f)->Update(0.0f);
    // The same goal beyond the edge is fine from here: what counts is where this one step ends,
    // not where the run is headed.
    f->RunStep({0.0f, 0.0f, 90.0f}, STEP, &animationDt, match);
    EXPECT_NEAR(f->GetTranslate().z, 50.0f + f->GetRunSpeed() * STEP, 1e-4f);
}

TEST_F(Fielding, AChaserFetchesALooseBallThatRolledBeyondTheEdgeOfThePlayingField) {
    // The edge: 85.8 m from home, the fair wedge from the flat field's (0, 0, -30). The ball comes to
    // rest against a fence beyond it, or on the foul ground beyond the wedge; a fly still up beyond
    // the edge stays out.
    struct Case {
        const char* where;
        Vec3 fielder, ball;
        bool grounded, fetched;
    };
    // The first ball is 88.6 m out, past the radius. The second, at (-44, 12), is 44 across and 42
    // deep from the apex, so it lies outside the wedge, while the fielder at (-36, 14) is inside
    // it with 36 and 44.
    const Case cases[] = {
        {"against the fence", {3.0f, 0.0f, 78.0f}, {1.0f, 0.05f, 88.6f}, true, true},
        {"on the foul ground", {-36.0f, 0.0f, 14.0f}, {-44.0f, 0.05f, 12.0f}, true, true},
        {"in the air beyond the fence", {3.0f, 0.0f, 78.0f}, {1.0f, 1.0f, 88.6f}, false, false},
    };
    MakeFigures({9});
    PlayerCharacter* f = At(9);
    PlayerRole* role = RoleOf(9);
    flyBall = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        match->SetTimeOut(0);
        match->SetBallHolder(nullptr);
        match->SetBallStatus(BALL_IN_FLIGHT);
        match->mBallGrounded = c.grounded ? 1 : 0;
        f->SetMine(0, match);
        f->SetTranslate(c.fielder);
        static_cast<NiAVObject*>(f)->Update(0.0f);
        match->SetBallTarget(c.ball.x, 0.0f, c.ball.z);
        Vec3 home;
        match->GetBasePoint(home, MatchState::HOME_PLATE_POINT);
        // Confirms that each ball really lies outside, so a fetch shows the edge giving way to a
        // loose ball and not a badly placed case.
        EXPECT_FALSE(PlayerCharacter::IsInsidePlayingArea(c.ball, false, match->mPlayingAreaNearestDepth,
                                                          match->mPlayingAreaApex, match->mPlayingAreaRadius, home))
            << "the ball lies beyond the edge";
        PlaceBall(c.ball);
        float t = 1.0f;
        role->ChaseBall(match, t, 0.0f);
        f->SetMine(1, match);
        // The wait has a limit because the airborne case is expected never to end in a catch.
        RunUntil(t, 6.0f, [&] { return match->GetBallHolder() == f; });
        EXPECT_EQ(match->GetBallHolder() == f, c.fetched);
        Vec3 p;
        f->GetPosition(p);
        if (!c.fetched) {
            EXPECT_LT(std::hypot(p.x, p.z), 85.8f) << "kept inside the edge";
        }
        match->SetBallHolder(nullptr);
        // Drops the chase and the ball, so the next case does not begin in the middle of this one.
        role->ToNeutral(t, 0.0f);
    }
}

TEST_F(Fielding, TheBallNearABaseIsFoundWithinHalfAMetre) {
    MakeFigures({3});
    // The ball is 3 m up and still counts: only the distance across the ground matters, 0.4 m
    // here. At 0.6 m the answer is -1, no base.
    PlaceBall(Base(1) + Vec3(0.4f, 3.0f, 0.0f));
    EXPECT_EQ(At(3)->FindBaseNearBall(match), 1);
    PlaceBall(Base(1) + Vec3(0.0f, 0.0f, 0.6f));
    EXPECT_EQ(At(3)->FindBaseNearBall(match), -1);
}

}  // namespace

namespace {

// Taking the field gives a man his fielding role, shows him and puts him at his side's bench with
// a random wait below one second. Going to bat takes the current role away and hides him, with his
// offense role in the bench state.
TEST_F(Fielding, SidesPutFieldersAtTheirBenchWithAStartDelayAndHideTheBattingSide) {
    MakeFigures({5});
    PlayerCharacter* f = At(5);
    float longest = 0.0f;
    for (int side : {0, 1}) {
        squad.side = side;
        for (uint32_t seed = 1; seed <= 50; ++seed) {
            // A fixed seed for each round makes the random delays the same on every run.
            gRandom.Seed(seed);
            f->SetBatting(0, match);
            EXPECT_EQ(f->GetRole(), f->GetFieldingRole());
            EXPECT_FALSE(f->GetAppCulled());
            EXPECT_EQ(f->IsStartPending(), 1);
            EXPECT_GE(f->GetStartDelay(), 0.0f);
            EXPECT_LT(f->GetStartDelay(), 1.0f);
            longest = std::max(longest, f->GetStartDelay());
            Vec3 bench;
            // The two bench points are neighbours in the list of base points, so the side is added
            // to the home bench's index.
            match->GetBasePoint(bench, MatchState::HOME_BENCH_POINT + side);
            EXPECT_EQ(f->GetTranslate(), bench);
        }
    }
    // A delay that was stuck near zero would pass the range checks above; over a hundred draws the
    // longest must come close to one second.
    EXPECT_GT(longest, 0.8f);
    f->SetBatting(1, match);
    EXPECT_EQ(f->GetRole(), nullptr);
    EXPECT_TRUE(f->GetAppCulled());
    EXPECT_EQ(f->IsBatting(), 1);
    EXPECT_EQ(f->GetOffenseRole()->mState, BENCH);
}

TEST_F(Fielding, TheSteeredFielderGoesForABallThatComesWithinReach) {
    MakeFigures({6}, true);
    PlayerCharacter* f = At(6);
    PlayerRole* role = RoleOf(6);
    squad.active = 6;
    flyBall = false;
    f->SetTranslate({10.0f, 0.0f, 40.0f});
    static_cast<NiAVObject*>(f)->Update(0.0f);
    match->SetBallStatus(BALL_IN_FLIGHT);
    match->SetBallTarget(10.0f, 0.0f, 45.0f);
    role->SetMode(2);
    float animationDt = 0.0f;
    struct Case { Vec3 ball; bool goes; };
    // Across and height are judged apart. The first ball is 1.8 m across and too far, the second
    // 2.5 m up and too high, the third passes with 1.7 and 1.9. In a straight line the third is
    // farther than the first, about 2.55 m against 2.06.
    for (const Case& c : {Case{{11.8f, 1.0f, 40.0f}, false}, Case{{11.7f, 2.5f, 40.0f}, false},
                          Case{{11.7f, 1.9f, 40.0f}, true}}) {
        // A ball he goes for leaves him in mode 1 with the chase clip, so both are set back for
        // the next one.
        role->SetMode(2);
        role->PlayActionNow(FIELD_NEUTRAL, 1.0f, 0.0f);
        f->SetTranslate({10.0f, 0.0f, 40.0f});
        static_cast<NiAVObject*>(f)->Update(0.0f);
        PlaceBall(c.ball);
        f->RunStep({0, 0, 0}, STEP, &animationDt, match);
        EXPECT_EQ(f->GetSequenceId() == FIELD_CHASE, c.goes) << c.ball.x << "," << c.ball.y;
        EXPECT_EQ(role->GetMode() == 1, c.goes) << c.ball.x << "," << c.ball.y;
    }
    // Steered toward the landing point: the figure turned to face it and stepped that way.
    role->PlayActionNow(FIELD_NEUTRAL, 1.0f, 0.0f);
    f->SetTranslate({10.0f, 0.0f, 40.0f});
    static_cast<NiAVObject*>(f)->Update(0.0f);
    PlaceBall({10.0f, 20.0f, 45.0f});
    // The point handed in is home, yet he moves away from it, from z = 40 toward the ball target
    // at 45. The ball hangs 20 m up, so this step is pure steering and no grab.
    f->RunStep({0, 0, 0}, STEP, &animationDt, match);
    EXPECT_NEAR(f->GetTranslate().z, 40.0f + f->GetRunSpeed() * STEP, 1e-4f);
    EXPECT_NEAR(f->GetTranslate().x, 10.0f, 1e-4f);
}

}  // namespace
