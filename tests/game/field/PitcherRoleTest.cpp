#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "framework/nixRandom.h"
#include "game/field/PitcherRole.h"
#include "tests/support/RoleFixture.h"

namespace {

class Pitching : public RoleFixture {
protected:
    // The pitcher on his mound with the ball, a batter named, in the ready pose the play manager
    // hands him.
    PitcherRole* Ready(float t) {
        MakeFigures({0});
        auto* role = static_cast<PitcherRole*>(RoleOf(0));
        PlayerCharacter* f = At(0);
        f->SetTranslate({0.0f, 0.0f, 16.0f});
        static_cast<NiAVObject*>(f)->Update(0.0f);
        role->SetTarget(0.0f, 0.0f, 16.0f);
        match->SetBallHolder(f);
        match->SetBallStatus(BALL_PITCHER);
        match->mBatter = f;  // any figure will do as the named batter
        role->SetMode(5);
        role->PlayActionNow(FIELD_READY_FOR_PITCH, t, 0.0f);
        return role;
    }
};

TEST_F(Pitching, TheComputerPitchesTwoToFourSecondsAheadAndReleasesHalfWayThroughThePitchClip) {
    float t = 3.0f;
    PitcherRole* role = Ready(t);
    PlayerCharacter* f = At(0);
    const float readyTime = t + STEP;
    Frame(t += STEP);
    ASSERT_EQ(match->GetBallStatus(), BALL_PITCHER_READY);
    EXPECT_GE(role->mPitchTime - readyTime, 2.0f);
    EXPECT_LT(role->mPitchTime - readyTime, 4.0f);
    EXPECT_EQ(match->mNextPitchTime, role->mPitchTime);
    EXPECT_EQ(match->mSwingResult, 2);
    EXPECT_EQ(f->GetSequenceId(), FIELD_WIND_UP);
    // The ready mode answers 0, a lower mode: the climb back to the pitching mode is the next frame's.
    EXPECT_EQ(role->GetMode(), 0);
    Frame(t += STEP);
    EXPECT_EQ(role->GetMode(), 4);

    // The delivery starts in the first frame after the pitch time.
    RunUntil(t, 5.0f, [&] { return f->GetSequenceId() == FIELD_PITCH; });
    ASSERT_EQ(f->GetSequenceId(), FIELD_PITCH);
    const float deliveryStart = t;
    EXPECT_GT(deliveryStart, role->mPitchTime);
    EXPECT_LE(deliveryStart, role->mPitchTime + STEP + 1e-4f);
    EXPECT_EQ(match->GetBallStatus(), BALL_PITCHER_READY) << "not released at the start";

    const float half = 0.5f * f->MapGesture(3)->GetDuration();
    ASSERT_GT(half, 2 * STEP);
    RunUntil(t, 3.0f, [&] { return match->GetBallStatus() == BALL_PITCHED; });
    ASSERT_EQ(match->GetBallStatus(), BALL_PITCHED);
    // The clip time the role sees lags the frame time by at most one step.
    EXPECT_GT(t - deliveryStart, half);
    EXPECT_LE(t - deliveryStart, half + 2 * STEP + 1e-4f);
    EXPECT_EQ(match->mPitchReleaseTime, t);
    EXPECT_EQ(match->mPitchTime, t);
    EXPECT_EQ(match->mNextPitchTime, -1.0f);
    EXPECT_EQ(match->GetBallHolder(), nullptr);
    EXPECT_EQ(match->mSwingResult, 0);
    const Vec3 v = match->GetBall()->GetVelocity();
    EXPECT_LT(v.z, -1.0f) << "toward the plate";
    EXPECT_NEAR(match->mPitchSpeed, std::hypot(v.x, v.z), 1e-4f);
    // From the throwing hand, above the mound.
    EXPECT_NEAR(match->mPitchStart.z, 16.0f, 1.5f);
    EXPECT_GT(match->mPitchStart.y, 0.5f);

    // Released once: later frames leave the release alone.
    const float released = match->mPitchReleaseTime;
    RunUntil(t, 0.5f, [] { return false; });
    EXPECT_EQ(match->mPitchReleaseTime, released);
}

TEST_F(Pitching, APitcherHoldingTheBallOfALiveBattedBallDoesNotPitchIt) {
    // He took the throw at first base on a ground ball and stands there with it in his ready pose:
    // the ball is in play until the play ends, and only the next play's ball is pitched.
    struct Case {
        const char* what;
        bool batted, dead;
        BallStatus status;  // the ball's status after his ready pose
    };
    const Case cases[] = {
        {"a live play's batted ball", true, false, BALL_CAUGHT},
        {"a new play's ball", false, false, BALL_PITCHER_READY},
        {"the ball once the play is dead", true, true, BALL_PITCHER_READY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float t = 30.0f;
        PitcherRole* role = Ready(t);
        match->mPlayStartTime = 20.0f;
        match->mHitTime = c.batted ? 24.0f : 10.0f;
        match->SetBallStatus(BALL_CAUGHT);
        match->SetTimeOut(c.dead ? 1 : 0);
        RunUntil(t, 5.0f, [&] { return At(0)->GetSequenceId() == FIELD_PITCH; });
        // A computer pitcher delivers only in a live play.
        EXPECT_EQ(At(0)->GetSequenceId() == FIELD_PITCH, !c.batted && !c.dead) << "the delivery";
        EXPECT_EQ(match->GetBallStatus(), c.status);
        EXPECT_EQ(role->ChoosePitch(t, match) == 41, !c.batted || c.dead);
        match->SetTimeOut(0);
    }
}

TEST_F(Pitching, TheCountDecidesTheKind) {
    MakeFigures({0});
    const std::set<int32_t> strikes = {0, 2, 4, 6, 8};
    struct Case { int32_t strikes, balls; bool onlyStrikes; };
    for (const Case& c : {Case{0, 2, true}, Case{0, 3, true}, Case{1, 1, true}, Case{2, 3, true}}) {
        match->mStrikes = c.strikes;
        match->mBalls = c.balls;
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            gRandom.Seed(seed);
            EXPECT_TRUE(strikes.count(PitcherRole::ChooseKind(match))) << c.strikes << "-" << c.balls;
        }
    }
    // Free choice at 0 strikes and fewer than 2 balls; kind 8 avoided at a strike and no ball.
    int eights[2] = {}, outside = 0;
    for (int k = 0; k < 2; ++k) {
        match->mStrikes = k;
        match->mBalls = 0;
        for (uint32_t seed = 1; seed <= 900; ++seed) {
            gRandom.Seed(seed);
            const int32_t kind = PitcherRole::ChooseKind(match);
            ASSERT_GE(kind, 0);
            ASSERT_LE(kind, 8);
            if (kind == 8) ++eights[k];
            if (k == 0 && kind % 2 == 1) ++outside;
        }
    }
    EXPECT_GT(eights[0], 60);   // about 100 in 900
    EXPECT_LT(eights[1], 5);    // four eights in a row: about 0.14 in 900
    EXPECT_GT(outside, 300);    // kinds 1, 3, 5, 7 about 400 in 900
}

TEST_F(Pitching, TheDerbyThrowsStrikesWithoutError) {
    playMode = PlayManager::PLAY_DERBY_BOTH;
    MakeFigures({0});
    MatchState* m = match;
    ASSERT_TRUE(manager->IsDerby());
    RecordOf(0)->mSkills[6] = 0.0f;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        gRandom.Seed(seed);
        m->mPitchKind = PitcherRole::ChooseKind(m);
        ASSERT_EQ(m->mPitchKind % 2 == 0, true) << seed;
        const PitcherRole::PitchTarget p = PitcherRole::ComputePitchTarget(m, At(0));
        const Vec3 k = PitcherRole::PITCH_TARGETS[m->mPitchKind];
        EXPECT_NEAR(m->mPitchLateral, k.x / 0.1905f, 1e-4f);
        EXPECT_NEAR(m->mPitchDepth, (k.z + 0.2667f) / 0.4572f, 1e-4f);
        EXPECT_GE(p.angle, 30.0f);
        EXPECT_LE(p.angle, 43.86f + 1e-4f);
        // The aim's depth shift follows the launch angle: 1.11456 m at 30 degrees, 0.479192 m at 44.
        EXPECT_NEAR(p.point.z - k.z, 1.11456f - (p.angle - 30.0f) * 0.0453834f, 1e-4f);
    }
}

TEST_F(Pitching, AnUnskilledPitcherMissesInBothDirectionsInProportion) {
    MakeFigures({0});
    RecordOf(0)->mSkills[6] = 0.0f;
    match->mPitchKind = 8;
    int missed = 0;
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        gRandom.Seed(seed);
        PitcherRole::ComputePitchTarget(match, At(0));
        // Kind 8 is the mat's centre: the error moves the aim 0.4572 e across and 0.6096 e along,
        // that is 2.4 e and 1.3333 e in the mat's half widths.
        const float across = std::fabs(match->mPitchLateral), along = std::fabs(match->mPitchDepth);
        EXPECT_NEAR(across, along * 1.8f, 1e-3f) << seed;
        if (across > 0.0f) ++missed;
    }
    EXPECT_GT(missed, 90);
    // A perfect pitcher never misses.
    RecordOf(0)->mSkills[6] = 1.0f;
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        gRandom.Seed(seed);
        PitcherRole::ComputePitchTarget(match, At(0));
        EXPECT_EQ(match->mPitchLateral, 0.0f);
        EXPECT_NEAR(match->mPitchDepth, 0.0f, 1e-5f);
    }
}

TEST_F(Pitching, AHumanPitchNeedsAWindUpAndItsKeyPicksTheKind) {
    float t = 3.0f;
    PitcherRole* role = Ready(t);
    PlayerCharacter* f = At(0);
    Frame(t += STEP);
    ASSERT_EQ(match->GetBallStatus(), BALL_PITCHER_READY);
    // A key released without a wind-up only clears the flag.
    match->mPitchKind = 8;
    f->SelectPitch(3, t, STEP, match);
    EXPECT_EQ(role->mPitched, 0);
    EXPECT_EQ(match->mPitchKind, 8);
    f->StartPitch(t, STEP, match);
    EXPECT_EQ(role->mWindUp, 1);
    EXPECT_EQ(role->mMoveInputEnabled, 0);
    EXPECT_EQ(f->GetSequenceId(), FIELD_WIND_UP);
    f->SelectPitch(3, t, STEP, match);
    EXPECT_EQ(role->mPitched, 1);
    EXPECT_EQ(role->mWindUp, 0);
    EXPECT_EQ(match->mPitchKind, 3);
    EXPECT_EQ(f->GetSequenceId(), FIELD_PITCH);
    // In time-out the keys do nothing.
    match->SetTimeOut(1);
    role->mPitched = 0;
    f->StartPitch(t, STEP, match);
    EXPECT_EQ(role->mWindUp, 0);
}

}  // namespace
