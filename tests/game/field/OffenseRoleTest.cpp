#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "framework/nixRandom.h"
#include "game/field/OffenseRole.h"
#include "game/field/TeamSquad.h"
#include "tests/support/RoleFixture.h"

namespace {

class Offense : public RoleFixture {
protected:
    // A player of position 2 up to bat.
    OffenseRole* Batter(float t, bool left = false) {
        MakeFigures({2});
        PlayerCharacter* f = At(2);
        f->GetRecord()->mBatsLeft = left;
        f->SetBatting(1, match);
        f->PrepareToBat(t);
        return static_cast<OffenseRole*>(f->GetOffenseRole());
    }
    float FootDistance2(PlayerCharacter* f, const Vec3& p) {
        Vec3 foot;
        f->GetFootPosition(foot);
        return Vec3(foot.x - p.x, 0.0f, foot.z - p.z).SqrLength();
    }
    static Vec3 Facing(PlayerCharacter* f) { return f->GetRotate().GetColumn(2); }
    static float Cos(const Vec3& a, const Vec3& b) {
        const Vec3 u = Vec3(a.x, 0, a.z).Normalized(), v = Vec3(b.x, 0, b.z).Normalized();
        return u.Dot(v);
    }
};

TEST_F(Offense, ABatterRunnerToldToStopOverrunsFirstAndStandsOnItFacingSecond) {
    float t = 1.0f;
    OffenseRole* role = Batter(t);
    PlayerCharacter* f = At(2);
    EXPECT_EQ(role->mState, AT_BAT);
    EXPECT_NEAR(f->GetTranslate().x, 0.33f, 1e-6f);
    // The hit: the batter drops the bat and leaves.
    role->mBaseValue = 0;
    role->mRunnerBase = 6;
    role->mState = RUNNING;
    f->SetRunnerAction(STOP);
    role->PlayOffenseNow(OFFENSE_LEAVE_BOX, t, 0.0f);
    RunUntil(t, 8.0f, [&] { return role->mState == FIRST_BASE; });
    ASSERT_EQ(role->mState, FIRST_BASE);
    EXPECT_EQ(role->mBaseValue, 1);
    EXPECT_EQ(role->mRunnerBase, 0);
    EXPECT_NEAR(role->mBaseTouchTime, t, 1e-6f);
    EXPECT_LE(FootDistance2(f, Base(0)), 1.5f * 1.5f);
    EXPECT_EQ(f->GetSequenceId(), OFFENSE_OVERRUN) << "the overrun follows";
    RunUntil(t, 5.0f, [&] { return f->GetSequenceId() == OFFENSE_ON_BASE; });
    ASSERT_EQ(f->GetSequenceId(), OFFENSE_ON_BASE);
    EXPECT_NEAR(f->GetTranslate().x, Base(0).x, 1e-4f);
    EXPECT_NEAR(f->GetTranslate().z, Base(0).z, 1e-4f);
    EXPECT_GT(Cos(Facing(f), Base(1) - Base(0)), 0.999f);
    EXPECT_EQ(f->GetRunnerAction(), NOTHING);
    EXPECT_TRUE(role->IsPlayFinished(0));
}

TEST_F(Offense, ABatterRunnerToldToGoOnPassesFirstWithASlowTurnTowardSecond) {
    float t = 1.0f;
    OffenseRole* role = Batter(t);
    PlayerCharacter* f = At(2);
    role->mBaseValue = 0;
    role->mRunnerBase = 6;
    role->mState = RUNNING;
    f->SetRunnerAction(GO_TO);
    role->PlayOffenseNow(OFFENSE_LEAVE_BOX, t, 0.0f);
    BaseRunHandler* run = role->GetRunHandler();
    float nearestLane = 1e9f;
    RunUntil(t, 8.0f, [&] {
        if (role->mBaseValue == 0 && !run->mLaneDone) nearestLane = std::min(nearestLane, FootDistance2(f, run->mLanePoint));
        return role->mBaseValue == 1;
    });
    ASSERT_EQ(role->mBaseValue, 1);
    EXPECT_LE(nearestLane, 1.0f) << "the first leg goes out by the lane point";
    EXPECT_EQ(role->mRunnerBase, 0);
    EXPECT_EQ(role->mState, RUNNING);
    EXPECT_EQ(run->mTurnDuration, 10.0f);
    EXPECT_FALSE(role->IsPlayFinished(0));
    // He keeps running toward second, by its lane point.
    RunUntil(t, 1.0f, [] { return false; });
    EXPECT_EQ(f->GetSequenceId(), OFFENSE_RUN);
    EXPECT_GT(f->GetTranslate().z, Base(0).z);
}

TEST_F(Offense, ARunnerSlidesWithin201AndStopsWithin4MetresOfTheBase) {
    struct Case { int32_t order; int32_t action; float within2; };
    for (const Case& c : {Case{SLIDE, 14, 4.0401f}, Case{STOP, 15, 16.0f}}) {
        float t = 1.0f;
        OffenseRole* role = made.empty() ? Batter(t) : static_cast<OffenseRole*>(At(2)->GetOffenseRole());
        PlayerCharacter* f = At(2);
        f->SetTranslate(Base(0));
        static_cast<NiAVObject*>(f)->Update(0.0f);
        role->mState = FIRST_BASE;
        role->mBaseValue = 1;
        role->mRunnerBase = 0;
        f->SetRunnerAction(c.order);
        role->CommandRunner(t, 0.0f, match, f, 5, MatchState::SECOND_BASE_POINT);
        EXPECT_EQ(role->mState, RUNNING);
        float before = FootDistance2(f, Base(1)), previous = 1e9f;
        RunUntil(t, 8.0f, [&] {
            if (f->GetSequenceId() == c.action) return true;
            previous = before;
            before = FootDistance2(f, Base(1));
            return false;
        });
        ASSERT_EQ(f->GetSequenceId(), c.action) << c.order;
        // Decided on the distance at the start of the frame: the first one inside.
        EXPECT_LE(before, c.within2) << c.order;
        EXPECT_GT(previous, c.within2) << c.order;
        RunUntil(t, 8.0f, [&] { return f->GetSequenceId() == OFFENSE_ON_BASE; });
        ASSERT_EQ(f->GetSequenceId(), OFFENSE_ON_BASE) << c.order;
        EXPECT_EQ(role->mState, SECOND_BASE) << c.order;
        EXPECT_EQ(role->mBaseValue, 2);
        EXPECT_EQ(role->mRunnerBase, 1);
        EXPECT_EQ(f->GetRunnerAction(), NOTHING);
        EXPECT_NEAR(f->GetTranslate().x, Base(1).x, 1e-4f);
        EXPECT_NEAR(f->GetTranslate().z, Base(1).z, 1e-4f);
        EXPECT_GT(Cos(Facing(f), Base(2) - Base(1)), 0.999f) << c.order;
    }
}

TEST_F(Offense, APlayerWhoIsOutWalksToHisBenchAndDisappears) {
    float t = 1.0f;
    OffenseRole* role = Batter(t);
    PlayerCharacter* f = At(2);
    f->PutOut(t, STEP, match, 0);
    EXPECT_EQ(f->IsOut(), 1);
    EXPECT_EQ(role->mBaseValue, 4);
    EXPECT_EQ(f->GetSequenceId(), OFFENSE_WALK_OFF);
    RunUntil(t, 4.0f, [&] { return f->GetAppCulled(); });
    ASSERT_TRUE(f->GetAppCulled());
    EXPECT_EQ(role->mState, BENCH);
    EXPECT_EQ(role->mRunnerBase, 6);
    // Squad 0 sits at field point 5: he heads there.
    Vec3 bench;
    match->GetBasePoint(bench, MatchState::HOME_BENCH_POINT);
    const Vec3 p = f->GetTranslate();
    EXPECT_LT(Vec3(p.x - bench.x, 0, p.z - bench.z).SqrLength(), Vec3(0.33f - bench.x, 0, -bench.z).SqrLength());
    // The other squad walks to the other bench.
    squad.side = 1;
    EXPECT_EQ(role->BenchValue(), 5);
}

TEST_F(Offense, TheBatterCannotStepOutOfTheBox) {
    struct Case { bool left; Vec3 push; Vec3 expected; };
    const Case cases[] = {
        {false, {1000, 0, 1000}, {0.67f, 0, 1.14f}},
        {false, {-1000, 0, -1000}, {0.05f, 0, -0.44f}},
        {true, {-1000, 0, 1000}, {-0.67f, 0, 1.14f}},
        {true, {1000, 0, -1000}, {-0.05f, 0, -0.44f}},
    };
    float t = 1.0f;
    Batter(t);
    PlayerCharacter* f = At(2);
    for (const Case& c : cases) {
        f->GetRecord()->mBatsLeft = c.left;
        f->GetOffenseRole()->ResetPose(t);
        f->OnDirectionInput(t, 1.0f, &c.push, 0.0f, 0, match, 0);
        EXPECT_NEAR(f->GetTranslate().x, c.expected.x, 1e-5f) << c.left;
        EXPECT_NEAR(f->GetTranslate().z, c.expected.z, 1e-5f) << c.left;
    }
    // A small step moves by the vector x 0.2 x dt.
    f->GetRecord()->mBatsLeft = false;
    f->GetOffenseRole()->ResetPose(t);
    const Vec3 step = {1.0f, 0.0f, 1.0f};
    f->OnDirectionInput(t, 0.5f, &step, 0.0f, 0, match, 0);
    EXPECT_NEAR(f->GetTranslate().x, 0.43f, 1e-5f);
    EXPECT_NEAR(f->GetTranslate().z, 0.1f, 1e-5f);
}

class ComputerBatter : public Offense {
protected:
    // One pitch of the given kind: the batter loaded, the pitch in the air, frames from well before
    // to well after his swing time. Answers whether he swung; 'swingTime' gets when.
    bool Pitch(OffenseRole* role, int32_t kind, float& swingTime) {
        PlayerCharacter* f = At(2);
        float t = 1.0f;
        role->ResetPose(t);
        match->SetBallStatus(BALL_PITCHED);
        match->mPitchKind = kind;
        match->mPitchTime = match->mPitchReleaseTime = t;
        match->mPitchStart = {0.0f, 1.0f, 16.0f};
        match->mPitchSpeed = 20.0f;
        flyBall = false;
        match->GetBall()->SetVelocity({0.0f, 0.0f, -20.0f});
        match->mSwingTime = -1.0f;
        RunUntil(t, 2.0f, [&] { return f->GetSequenceId() == OFFENSE_SWING; }, {f});
        swingTime = match->mSwingTime;
        return f->GetSequenceId() == OFFENSE_SWING;
    }
};

TEST_F(ComputerBatter, SwingsWithinAFrameOfHisOptimalTimePlusHisOffset) {
    OffenseRole* role = Batter(1.0f);
    PlayerCharacter* f = At(2);
    f->GetRecord()->mSkills[2] = 1.0f;  // judges right 90 times in 100
    int swings = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        gRandom.Seed(seed);
        float when = 0.0f;
        if (!Pitch(role, 8, when)) continue;
        ++swings;
        const float aimed = f->GetOptimalSwingTime(match) + role->GetRunHandler()->mSwingOffset;
        EXPECT_LE(std::fabs(when - aimed), 0.05f + 1e-4f) << seed;
        EXPECT_GE(role->GetRunHandler()->mSwingOffset, -0.13f);
        EXPECT_LT(role->GetRunHandler()->mSwingOffset, 0.17f * 1.0f - 0.13f + 1e-6f);
    }
    EXPECT_GT(swings, 30);
}

TEST_F(ComputerBatter, JudgesEachPitchOnceWhateverTheFrameRate) {
    OffenseRole* role = Batter(1.0f);
    PlayerCharacter* f = At(2);
    // Skill 2 of 0.5: he judges right when the draw is at most 45 of 100. A ball (kind 1) is let go
    // only when judged right; were he to judge again in every frame of his window, he would swing at
    // nearly every ball.
    f->GetRecord()->mSkills[2] = 0.5f;
    int swings = 0, pitches = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        gRandom.Seed(seed);
        float when = 0.0f;
        swings += Pitch(role, 1, when) ? 1 : 0;
        ++pitches;
    }
    EXPECT_GT(swings, pitches * 40 / 100);
    EXPECT_LT(swings, pitches * 70 / 100);
}

TEST_F(ComputerBatter, JudgesEveryPitchOfAnAtBatAfresh) {
    // A skill past either end of its range makes the judgement certain: right every time, or
    // wrong every time. The second pitch of each row would be judged the other way from the first.
    constexpr float RIGHT = 1.2f, WRONG = -0.2f;
    struct Case {
        const char* first;
        float skill;
        int32_t firstKind, secondKind;
        bool firstSwung, secondSwung;
    };
    const Case cases[] = {
        {"taken ball", RIGHT, 1, 8, false, true},
        {"taken strike", WRONG, 8, 1, false, true},
        {"swung", RIGHT, 8, 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        OffenseRole* role = Batter(1.0f);
        PlayerCharacter* f = At(2);
        f->GetRecord()->mSkills[2] = c.skill;
        gRandom.Seed(3);
        float when = 0.0f;
        ASSERT_EQ(Pitch(role, c.firstKind, when), c.firstSwung);
        // The pitch is over; without a new stance the batter waits for the next one as he stands.
        match->SetBallStatus(BALL_PITCHER_READY);
        float t = match->mPitchReleaseTime;
        RunUntil(
            t, 4.0f, [&] { return f->GetSequenceId() == OFFENSE_WAIT || f->GetSequenceId() == OFFENSE_LOAD; }, {f});
        ASSERT_TRUE(f->GetSequenceId() == OFFENSE_WAIT || f->GetSequenceId() == OFFENSE_LOAD) << f->GetSequenceId();
        ASSERT_EQ(role->mState, AT_BAT);
        EXPECT_EQ(f->GetSequenceId(), c.firstSwung ? 0 : 1) << "a batter who let the pitch go stays loaded";
        match->mSwingTime = -1.0f;
        match->mPitchKind = c.secondKind;
        match->mPitchTime = match->mPitchReleaseTime = t;
        match->SetBallStatus(BALL_PITCHED);
        RunUntil(t, 2.0f, [&] { return f->GetSequenceId() == OFFENSE_SWING; }, {f});
        EXPECT_EQ(f->GetSequenceId() == OFFENSE_SWING, c.secondSwung);
        EXPECT_EQ(match->mSwingTime > match->mPitchReleaseTime, c.secondSwung);
    }
}

TEST_F(Offense, AStruckOutBatterIsPutOutWhenHisStrikeOutClipIsOver) {
    float t = 1.0f;
    OffenseRole* role = Batter(t);
    PlayerCharacter* f = At(2);
    match->mBatter = f;
    f->NotifyStrikeOut(t, STEP, match);
    EXPECT_EQ(f->GetSequenceId(), OFFENSE_STRUCK_OUT);
    RunUntil(t, 6.0f, [&] { return manager->GetPutOutPlayer() == f; });
    EXPECT_EQ(manager->GetPutOutPlayer(), f);
    // The out brings the batting side's next batter up.
    TeamSquad* batting = manager->GetSquad(manager->GetBattingSide());
    ASSERT_NE(match->mBatter, nullptr);
    EXPECT_NE(match->mBatter, f);
    EXPECT_EQ(match->mBatter, batting->GetCharacter(batting->GetBatterIndex()));
    EXPECT_EQ(match->GetOuts(), 1);
    EXPECT_EQ(role->mBaseValue, 4) << "walking off";
}

}  // namespace

namespace {

class HumanBatter : public Offense {
protected:
    // The pitch of the bat-contact tests, in the air at 10 s; the batter at the box centre.
    OffenseRole* Up() {
        MakeFigures({2}, true);
        PlayerCharacter* f = At(2);
        f->SetBatting(1, match);
        f->PrepareToBat(9.0f);
        f->SetTranslate({0.36f, 0.0f, 0.35f});
        static_cast<NiAVObject*>(f)->Update(0.0f);
        match->mBatter = f;
        match->mBatterIndex = 2;
        match->SetBallStatus(BALL_PITCHED);
        match->mPitchTime = match->mPitchReleaseTime = 10.0f;
        match->mPitchStart = {0.0f, 1.0f, 16.0f};
        match->mPitchSpeed = 20.0f;
        flyBall = false;
        PlaceBall({0.0f, 1.0f, 10.0f});
        match->GetBall()->SetVelocity({0.0f, 0.0f, -20.0f});
        return static_cast<OffenseRole*>(f->GetOffenseRole());
    }
    // Loads and swings at the optimal time, then plays frames until the contact or 1 s.
    float Swing(float& t) {
        PlayerCharacter* f = At(2);
        t = 10.0f;
        f->SwingPress(t, STEP, match);
        EXPECT_EQ(f->GetSequenceId(), OFFENSE_LOAD);
        const float optimal = f->GetOptimalSwingTime(match);
        RunUntil(t, 1.0f, [&] { return t + STEP >= optimal; }, {f});
        t += STEP;
        f->SwingRelease(t, STEP, match);
        EXPECT_EQ(f->GetSequenceId(), OFFENSE_SWING);
        EXPECT_EQ(match->mSwingTime, t);
        const float swing = t;
        RunUntil(t, 1.0f, [&] { return match->mHitTime > 0.0f; }, {f});
        return swing;
    }
};

TEST_F(HumanBatter, AHitStartsTheBatterRunningToFirst) {
    OffenseRole* role = Up();
    PlayerCharacter* f = At(2);
    match->mHitTime = -1.0f;
    float t = 0.0f;
    const float swing = Swing(t);
    ASSERT_GT(match->mHitTime, 0.0f);
    // Tested from the first frame after the swing plus its window.
    EXPECT_GT(t, swing + f->GetSwingWindow());
    EXPECT_LE(t, swing + f->GetSwingWindow() + STEP + 1e-4f);
    EXPECT_EQ(manager->GetHitsResolved(), 1);
    EXPECT_EQ(role->mState, RUNNING);
    EXPECT_EQ(role->mBaseValue, 0);
    EXPECT_EQ(match->mBatter, nullptr);
    EXPECT_EQ(match->mBatterIndex, -1);
    EXPECT_GT(match->mHitSpeed, 0.0f);
    // The bat is dropped and he runs for first.
    RunUntil(t, 4.0f, [&] { return f->GetSequenceId() == OFFENSE_RUN; }, {f});
    ASSERT_EQ(f->GetSequenceId(), OFFENSE_RUN);
    const float before = FootDistance2(f, Base(0));
    RunUntil(t, 0.5f, [] { return false; }, {f});
    EXPECT_LT(FootDistance2(f, Base(0)), before);
}

TEST_F(HumanBatter, ABallStruckDownJustAboveTheGroundBouncesOffIt) {
    // A low pitch met by a late swing goes down at once; the frame's step along its path must not
    // take it under the ground, where it would run on out of the park without ever touching down.
    int downward = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Up();
        PlaceBall({0.36f, 0.12f, 0.6f});
        match->GetBall()->SetVelocity({0.0f, 0.0f, -20.0f});
        match->mHitTime = -1.0f;
        match->mBallGrounded = 0;
        // An early swing at a pitch toward the outside corner: the ball goes down.
        match->mPitchLateral = -0.5f;
        gRandom.Seed(seed);
        PlayerCharacter* f = At(2);
        float t = 10.0f;
        f->SwingPress(t, STEP, match);
        const float early = f->GetOptimalSwingTime(match) - 0.12f;
        RunUntil(t, 1.0f, [&] { return t + STEP >= early; }, {f});
        t += STEP;
        f->SwingRelease(t, STEP, match);
        RunUntil(t, 1.0f, [&] { return match->mHitTime > 0.0f; }, {f});
        BallNode* ball = match->GetBall();
        if (!(match->mHitTime > 0.0f) || ball->GetVelocity().y >= 0.0f) continue;
        ++downward;
        EXPECT_GE(ball->GetTranslate().y, BallNode::FLOOR_HEIGHT - 1e-6f);
        flyBall = true;
        float lowest = 1.0f;
        RunUntil(t, 1.0f, [&] {
            lowest = std::min(lowest, ball->GetWorldTranslate().y);
            return match->mBallGrounded != 0;
        }, {At(2)});
        flyBall = false;
        EXPECT_EQ(match->mBallGrounded, 1) << "it touched the ground";
        EXPECT_GE(lowest, 0.0f);
    }
    EXPECT_GT(downward, 0) << "no swing sent the ball down";
}

class DerbyBatter : public HumanBatter {
protected:
    DerbyBatter() { playMode = PlayManager::PLAY_DERBY_BOTH; }
};

TEST_F(DerbyBatter, AHitDoesNotStartTheBatterRunning) {
    OffenseRole* role = Up();
    match->mHitTime = -1.0f;
    float t = 0.0f;
    Swing(t);
    ASSERT_GT(match->mHitTime, 0.0f);
    EXPECT_EQ(manager->GetHitsResolved(), 1);
    EXPECT_EQ(role->mState, AT_BAT);
    EXPECT_EQ(match->mBatter, At(2));
}

TEST_F(HumanBatter, AMissedSwingGoesBackToTheStance) {
    OffenseRole* role = Up();
    PlayerCharacter* f = At(2);
    float t = 10.0f;
    f->SwingPress(t, STEP, match);
    t += STEP;
    f->SwingRelease(t, STEP, match);  // far too early
    RunUntil(t, 4.0f, [&] { return f->GetSequenceId() == OFFENSE_WAIT; }, {f});
    EXPECT_EQ(f->GetSequenceId(), OFFENSE_WAIT);
    EXPECT_EQ(match->mSwingResult, 1);
    EXPECT_EQ(role->mState, AT_BAT);
}

}  // namespace
