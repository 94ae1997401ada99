#include <gtest/gtest.h>

#include <cmath>

#include "framework/nixRandom.h"
#include "tests/support/RoleFixture.h"

namespace {

constexpr float kDeg = 0.0174533f;

class BatContact : public RoleFixture {
protected:
    // A pitch released at 10 s from (0, 1, 16) at 20 m/s straight down the middle, and a batter.
    PlayerCharacter* Setup(const Vec3& stance, bool left = false) {
        MakeFigures({2});
        PlayerCharacter* batter = At(2);
        if (left) batter->GetRecord()->mBatsLeft = 1;
        Stand(batter, stance);
        match->SetBallStatus(BALL_PITCHED);
        match->mPitchTime = match->mPitchReleaseTime = 10.0f;
        match->mPitchStart = {0.0f, 1.0f, 16.0f};
        match->mPitchSpeed = 20.0f;
        match->GetBall()->SetVelocity({0.0f, -1.0f, -20.0f});
        match->mPitchLateral = 0.0f;
        match->mPitchDepth = 0.0f;
        return batter;
    }
    void Stand(PlayerCharacter* f, const Vec3& p) {
        f->SetTranslate(p);
        static_cast<NiAVObject*>(f)->Update(0.0f);
    }
    // The optimal swing time worked out from the stance: the pitch reaches the hit point 0.6403 m in
    // front of the batter after the horizontal distance at the pitch speed; the swing leads by 0.34 s.
    static float Optimal(const Vec3& stance) {
        const float dx = stance.x, dz = 16.0f - (stance.z + 0.6403f);
        return 10.0f + std::sqrt(dx * dx + dz * dz) / 20.0f - 0.34f;
    }
};

TEST_F(BatContact, TheOptimalTimeLeadsThePitchArrivalAtTheHitPoint) {
    const Vec3 centre = {0.36f, 0.0f, 0.35f};
    PlayerCharacter* batter = Setup(centre);
    EXPECT_NEAR(batter->GetOptimalSwingTime(match), Optimal(centre), 1e-5f);
    EXPECT_NEAR(batter->GetPitchArrivalTime(match), Optimal(centre) + 0.34f, 1e-5f);
    // 0.36 across and 15.0097 along: 0.75070 s of flight.
    EXPECT_NEAR(batter->GetOptimalSwingTime(match), 10.41070f, 1e-4f);
    Vec3 predicted;
    batter->PredictPitchPosition(predicted, match);
    EXPECT_NEAR(predicted.z, 16.0f - 20.0f * 0.75070f, 1e-3f);
    EXPECT_EQ(predicted.y, 0.0f);
}

TEST_F(BatContact, TheSwingMustFallBetween013EarlyAnd004Late) {
    const Vec3 centre = {0.36f, 0.0f, 0.35f};
    PlayerCharacter* batter = Setup(centre);
    const float optimal = Optimal(centre);
    struct Case { float d; bool contact; };
    for (const Case& c : {Case{-0.14f, false}, Case{-0.1295f, true}, Case{0.0f, true}, Case{0.0395f, true},
                          Case{0.05f, false}}) {
        match->mSwingTime = optimal + c.d;
        PlayerCharacter::ContactResult r;
        EXPECT_EQ(batter->ComputeContact(11.0f, match, batter, r), c.contact) << c.d;
    }
}

TEST_F(BatContact, ThePitchMustComeWithinTheBattersReach) {
    const Vec3 centre = {0.36f, 0.0f, 0.35f};
    PlayerCharacter* batter = Setup(centre);
    match->mSwingTime = Optimal(centre);
    const float s = Optimal(centre) + 0.34f - 10.0f;
    const float hitZ = centre.z + 0.6403f;
    struct Case { float gap; bool contact; };  // hit point z minus the pitch's predicted z
    for (const Case& c : {Case{-0.35f, false}, Case{-0.25f, true}, Case{0.9f, true}, Case{1.05f, false}}) {
        const float vz = (hitZ - c.gap - 16.0f) / s;
        match->GetBall()->SetVelocity({0.0f, 0.0f, vz});
        PlayerCharacter::ContactResult r;
        EXPECT_EQ(batter->ComputeContact(11.0f, match, batter, r), c.contact) << c.gap;
    }
}

TEST_F(BatContact, StanceMatPositionAndSkillsSetTheLaunch) {
    // Skill 2 at 1 takes the timing out (P = 0) and skill 1 at 0 rules out a power hit, so the
    // launch is v = 10 + 18 (lateral - Xn) at 15 m/s, and the offset 0.4 (depth - Zn).
    struct Case { Vec3 stance; bool left; float lateral, depth; float v, offset; };
    const Case cases[] = {
        {{0.36f, 0.0f, 0.35f}, false, 0.5f, 0.25f, 19.0f, 0.1f},
        {{0.67f, 0.0f, 0.35f}, false, 0.5f, 0.25f, 1.0f, 0.1f},     // farthest from the plate: Xn = 1
        {{0.36f, 0.0f, 1.14f}, false, 0.0f, 0.25f, 10.0f, -0.3f},   // nearest the pitcher: Zn = 1
        {{0.36f, 0.0f, -0.44f}, false, -0.5f, 0.0f, 1.0f, 0.4f},    // Zn = -1
        {{-0.67f, 0.0f, 0.35f}, true, 0.5f, 0.25f, 1.0f, 0.1f},     // the left-handed box mirrors x
        {{-0.05f, 0.0f, 0.35f}, true, 0.0f, 0.0f, 28.0f, 0.0f},     // left, on the plate side: Xn = -1
    };
    PlayerCharacter* batter = Setup(cases[0].stance);
    for (const Case& c : cases) {
        batter->GetRecord()->mBatsLeft = c.left;
        Stand(batter, c.stance);
        batter->GetRecord()->mSkills[1] = 0.0f;
        batter->GetRecord()->mSkills[2] = 1.0f;
        match->mPitchLateral = c.lateral;
        match->mPitchDepth = c.depth;
        match->mSwingTime = batter->GetOptimalSwingTime(match) - 0.1f;  // early, which skill 2 forgives
        PlayerCharacter::ContactResult r;
        ASSERT_TRUE(batter->ComputeContact(11.0f, match, batter, r)) << c.stance.x << "," << c.stance.z;
        EXPECT_NEAR(r.verticalAngle, c.v, 1e-3f) << c.stance.x << "," << c.stance.z;
        EXPECT_NEAR(r.speed, 15.0f, 1e-4f);
        EXPECT_NEAR(r.offset, c.offset, 1e-4f) << c.stance.x << "," << c.stance.z;
        const float h = r.horizontalAngle * kDeg, v = r.verticalAngle * kDeg;
        EXPECT_NEAR(r.direction.Length(), 1.0f, 1e-5f);
        const Vec3 raw = {-std::sin(h), std::sin(v) * std::cos(h), std::cos(v) * std::cos(h)};
        const Vec3 unit = raw.Normalized();
        EXPECT_NEAR(r.direction.x, unit.x, 1e-5f);
        EXPECT_NEAR(r.direction.y, unit.y, 1e-5f);
        EXPECT_NEAR(r.direction.z, unit.z, 1e-5f);
    }
}

TEST_F(BatContact, TimingMovesTheLaunchForBattersWhoseSkillDoesNotForgiveIt) {
    const Vec3 centre = {0.36f, 0.0f, 0.35f};
    PlayerCharacter* batter = Setup(centre);
    batter->GetRecord()->mSkills[1] = 0.0f;  // no power hits
    batter->GetRecord()->mSkills[2] = 0.0f;
    // d = 0: u = 0.13 / 0.17, P = 2u - 1 = 0.529412; v = 10 + 45 x 0.6 P; offset 0.6 P.
    match->mSwingTime = batter->GetOptimalSwingTime(match);
    PlayerCharacter::ContactResult r;
    ASSERT_TRUE(batter->ComputeContact(11.0f, match, batter, r));
    EXPECT_NEAR(r.verticalAngle, 10.0f + 45.0f * 0.6f * 0.529412f, 1e-3f);
    EXPECT_NEAR(r.offset, 0.6f * 0.529412f, 1e-4f);
    // A late swing (P > 0) turns the spray base toward third (h = -A - 0.5 R (lateral - Xn) with both 0).
    // The earliest swing: P = -1, the spray goes the other way.
    int late = 0, early = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        gRandom.Seed(seed);
        match->mSwingTime = batter->GetOptimalSwingTime(match) + 0.03f;
        ASSERT_TRUE(batter->ComputeContact(11.0f, match, batter, r));
        if (r.horizontalAngle <= 5.0f) ++late;
        gRandom.Seed(seed);
        match->mSwingTime = batter->GetOptimalSwingTime(match) - 0.125f;
        ASSERT_TRUE(batter->ComputeContact(11.0f, match, batter, r));
        if (r.horizontalAngle >= -5.0f) ++early;
    }
    EXPECT_EQ(late, 200);
    EXPECT_EQ(early, 200);
}

TEST_F(BatContact, HalfSkillOneHitsForPowerOneTimeInFive) {
    const Vec3 centre = {0.36f, 0.0f, 0.35f};
    PlayerCharacter* batter = Setup(centre);
    batter->GetRecord()->mSkills[1] = 0.5f;
    batter->GetRecord()->mSkills[2] = 1.0f;
    match->mSwingTime = batter->GetOptimalSwingTime(match);
    int power = 0;
    for (uint32_t seed = 1; seed <= 1000; ++seed) {
        gRandom.Seed(seed);
        PlayerCharacter::ContactResult r;
        ASSERT_TRUE(batter->ComputeContact(11.0f, match, batter, r));
        // A power hit climbs at 40-49 degrees at 25-34 m/s; a normal one here at 10 degrees, 25 m/s.
        if (r.verticalAngle >= 40.0f) {
            ++power;
            EXPECT_GE(r.speed, 25.0f);
            EXPECT_LT(r.speed, 35.0f);
        } else {
            EXPECT_NEAR(r.verticalAngle, 10.0f, 1e-4f);
            EXPECT_NEAR(r.speed, 25.0f, 1e-4f);
        }
    }
    EXPECT_GT(power, 150);
    EXPECT_LT(power, 250);
}

TEST_F(BatContact, TheContactIsTestedFromTheFirstFrameAfterTheWindow) {
    const Vec3 centre = {0.36f, 0.0f, 0.35f};
    PlayerCharacter* batter = Setup(centre);
    const float swing = batter->GetOptimalSwingTime(match) + 0.02f;
    match->mSwingTime = swing;
    // No pitch in the air: nothing is tested and no window is stored.
    match->SetBallStatus(BALL_PITCHER_READY);
    batter->SetSwingWindow(-1.0f);
    EXPECT_FALSE(batter->TestSwingContact(swing + 1.0f, STEP, match, batter));
    EXPECT_EQ(batter->GetSwingWindow(), -1.0f);
    match->SetBallStatus(BALL_PITCHED);
    const float window = 0.34f + 0.5f * 0.02f;
    EXPECT_FALSE(batter->TestSwingContact(swing + window - 0.001f, STEP, match, batter));
    EXPECT_NEAR(batter->GetSwingWindow(), window, 1e-4f);
    BallNode* ball = match->GetBall();
    const Vec3 before = {0.3f, 0.8f, 1.0f};
    PlaceBall(before);
    ball->SetVelocity({0.0f, -1.0f, -20.0f});  // the pitch in the air, as the prediction reads it
    ASSERT_TRUE(batter->TestSwingContact(swing + window + 0.001f, STEP, match, batter));
    // Launched from one frame along its new course.
    const Vec3 v = ball->GetVelocity();
    EXPECT_NEAR(match->mHitSpeed, v.Length(), 1e-3f);
    const Vec3 moved = ball->GetTranslate() - before;
    EXPECT_NEAR(moved.x, v.x * STEP, 1e-4f);
    EXPECT_NEAR(moved.y, v.y * STEP, 1e-4f);
    EXPECT_NEAR(moved.z, v.z * STEP, 1e-4f);
    EXPECT_NEAR(std::sin(match->mHitAngle * kDeg) * std::cos(match->mHitDirection * kDeg) * match->mHitSpeed, v.y,
                1e-2f);
    // The frame of the contact has moved the ball already: once the hit is in flight, that frame's
    // ball step leaves it there; the next frame flies it on.
    match->SetBallStatus(BALL_IN_FLIGHT);
    const Vec3 launched = ball->GetTranslate();
    const float t = swing + window + 0.001f;
    manager->StepBall(t, STEP, BALL_PITCHED);
    EXPECT_EQ(ball->GetTranslate(), launched);
    manager->StepBall(t + STEP, STEP, BALL_IN_FLIGHT);
    EXPECT_NEAR((ball->GetTranslate() - launched).Length(), v.Length() * STEP, 0.05f);
}

TEST(BatSound, OffsetBandsTakeTheFirstBandThatHoldsAndAreClamped) {
    struct Case { float offset; int sound; };
    for (const Case& c : {Case{0.0f, 1}, Case{0.2f, 1}, Case{-0.2f, 1}, Case{0.21f, 2}, Case{0.6f, 2},
                          Case{-0.6f, 2}, Case{-0.61f, 5}, Case{-1.0f, 5}, Case{0.8f, 5}, Case{1.6f, 5},
                          Case{-1.8f, 5}}) {
        EXPECT_EQ(PlayerCharacter::BatSoundForOffset(c.offset), c.sound) << c.offset;
    }
}

}  // namespace
