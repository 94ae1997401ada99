/*
 * Drives a camera through explicit time steps and checks where it stands, where it faces and what
 * speeds it reports. A test sets a point to move to and a point to look at, then calls Update with
 * a step; with slushing off the camera jumps there, with it on the speed ramps up to a limit.
 * Position and orientation are handled separately, each with its own switch, acceleration, limit
 * and arrival flag. The fixture starts each test at the origin, facing +z with y up. The debug
 * text is checked as well, by line index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/nixSlushCamera.h"

namespace {

// Compares by distance, not per component. A tolerance of 0 demands that the points coincide,
// which the tests use where the camera must land exactly.
void ExpectVecNear(const Vec3& a, const Vec3& b, float tol) { EXPECT_NEAR((a - b).Length(), 0.0f, tol); }

struct Cam : ::testing::Test {
    RefPtr<nixSlushCamera> cam = new nixSlushCamera;
    void SetUp() override {
        cam->SetSlushWorldUp({0, 1, 0});
        cam->SetTranslate({0, 0, 0});
        cam->LookAt({0, 0, 10});
        cam->Update(0.0f);
        // Keeps the catch-up out of tests that don't set their own distance: a point 50 m ahead
        // then still gives a first step of just 0.02 m.
        cam->SetMaxFollowDistance(-1.0f, {0, 0, 0});
    }
    // Keeps the camera where it is and only turns it.
    void HoldStill() { cam->SetWorldSlushPoint(cam->GetTranslate()); }
};

TEST_F(Cam, TypeRecordIsItsOwn) {
    // The class must report its own name and still count as a kind of its base.
    EXPECT_STREQ(cam->GetRTTI()->GetName(), "nixSlushCamera");
    EXPECT_TRUE(cam->IsKindOf(&NiCamera::ms_RTTI));
}

TEST_F(Cam, WithoutLinearSlushingItJumps) {
    cam->SetWorldSlushPoint({3, 4, 0});
    cam->SetWorldLookAtSlushPoint({0, 0, 10});
    cam->Update(0, 0.1f);
    ExpectVecNear(cam->GetTranslate(), {3, 4, 0}, 0);
    EXPECT_TRUE(cam->IsAtWorldSlushPoint());
    // The reported speed is the distance covered over the step, even for a jump: |(3, 4, 0)| = 5 m
    // in 0.1 s gives 50 m/s.
    EXPECT_NEAR(cam->GetCurrentLinearVelocity(), 50.0f, 1e-4);
}

TEST_F(Cam, SpeedRampsUpByTheAcceleration) {
    cam->SetLinearSlushing(true);
    cam->SetLinearAcceleration(2.0f);
    cam->SetMaxLinearVelocity(10.0f);
    cam->SetWorldSlushPoint({0, 0, 50});
    cam->SetWorldLookAtSlushPoint({0, 0, 100});
    cam->Update(0, 0.1f);
    // The speed is raised before the move: 2 x 0.1 = 0.2 m/s, then 0.2 x 0.1 = 0.02 m. The next
    // update reaches 0.4 m/s and adds 0.04 m.
    EXPECT_NEAR(cam->GetTranslate().z, 0.02f, 1e-6);
    EXPECT_NEAR(cam->GetCurrentLinearVelocity(), 0.2f, 1e-5);
    cam->Update(0, 0.1f);
    EXPECT_NEAR(cam->GetTranslate().z, 0.06f, 1e-6);
    EXPECT_NEAR(cam->GetCurrentLinearVelocity(), 0.4f, 1e-5);
}

TEST_F(Cam, LandsExactlyOnANearPointAndCanStopSlushing) {
    cam->SetLinearSlushing(true);
    cam->SetStopLinearOnArrival(true);
    // 100 x 0.1 = 10 m/s is capped at 5, so the possible step of 0.5 m is far longer than the 0.01
    // m to go and must be cut to land on the point.
    cam->SetLinearAcceleration(100.0f);
    cam->SetMaxLinearVelocity(5.0f);
    cam->SetWorldSlushPoint({0.01f, 0, 0});
    cam->Update(0, 0.1f);
    ExpectVecNear(cam->GetTranslate(), {0.01f, 0, 0}, 0);
    EXPECT_TRUE(cam->IsAtWorldSlushPoint());
    EXPECT_FALSE(cam->GetLinearSlushing());
    // The speed reflects the shortened move, 0.01 m / 0.1 s, not the limit of 5.
    EXPECT_NEAR(cam->GetCurrentLinearVelocity(), 0.1f, 1e-5);
    cam->Update(0, 0.1f);
    EXPECT_EQ(cam->GetCurrentLinearVelocity(), 0.0f);
}

TEST_F(Cam, ReachesAFarPointWithoutOvershoot) {
    cam->SetLinearSlushing(true);
    cam->SetLinearAcceleration(8.0f);
    cam->SetMaxLinearVelocity(15.0f);
    const Vec3 target(30, 10, -40);
    cam->SetWorldSlushPoint(target);
    cam->SetWorldLookAtSlushPoint({0, 0, 0});
    float last = target.Length();
    int frames = 0;
    // The frame limit ends the loop if the camera never arrives; the checks after it then fail.
    while (!cam->IsAtWorldSlushPoint() && frames < 1000) {
        cam->Update(0, 1.0f / 60.0f);
        ++frames;
        float d = (target - cam->GetTranslate()).Length();
        // The distance may not grow beyond rounding, which rules out swinging past the point and
        // coming back.
        ASSERT_LE(d, last + 1e-4f);
        // Stays on the straight line from the start: no sideways drift, no passing the point.
        ASSERT_NEAR(cam->GetTranslate().Cross(target).Length() / target.Length(), 0.0f, 1e-3);
        last = d;
    }
    ExpectVecNear(cam->GetTranslate(), target, 0);
    EXPECT_LE(cam->GetCurrentLinearVelocity(), 15.0f + 1e-3f);
    // Ramp to 15 m/s takes 1.875 s (14.06 m), the rest of 51 m at full speed: about 4.3 s.
    EXPECT_NEAR(frames / 60.0f, 1.875f + (target.Length() - 14.0625f) / 15.0f, 0.05f);
}

TEST_F(Cam, CatchUpMovesByTheFollowDistanceOnWeightedAxes) {
    cam->SetLinearSlushing(true);
    cam->SetLinearAcceleration(10.0f);
    cam->SetMaxLinearVelocity(10.0f);
    cam->SetMaxFollowDistance(5.0f, {1, 0, 1});
    cam->SetWorldSlushPoint({0, 3, 100});
    cam->Update(0, 0.1f);
    // Speed 1 m/s gives a step of 0.1 along the line; the lag on x and z (99.9 m) passes 5, so the z
    // step becomes 5; y has weight 0 and keeps its share of the plain step.
    float len = std::sqrt(3.0f * 3.0f + 100.0f * 100.0f);
    // The y share is 0.1 x 3 / 100.045, about 0.003 m, since the catch-up leaves it alone.
    ExpectVecNear(cam->GetTranslate(), {0, 0.1f * 3.0f / len, 5.0f}, 1e-5f);
}

TEST_F(Cam, ZeroOrNegativeStepChangesNothingAndTinyStepsStayFinite) {
    cam->SetLinearSlushing(true);
    cam->SetAngularSlushing(true);
    cam->SetLinearAcceleration(5.0f);
    cam->SetMaxLinearVelocity(10.0f);
    cam->SetAngularAcceleration(5.0f);
    cam->SetMaxAngularVelocity(2.0f);
    cam->SetWorldSlushPoint({5, 0, 0});
    cam->SetWorldLookAtSlushPoint({10, 0, 0});
    Mat3 rot = cam->GetRotate();
    // NaN is in the list because it compares false with everything, so a plain test for dt <= 0
    // would let it through.
    for (float dt : {0.0f, -0.1f, std::nanf("")}) {
        cam->Update(0, dt);
        ExpectVecNear(cam->GetTranslate(), {0, 0, 0}, 0);
        EXPECT_EQ(cam->GetRotate(), rot);
        EXPECT_EQ(cam->GetCurrentLinearVelocity(), 0.0f);
    }
    for (int i = 0; i < 100; ++i) cam->Update(0, 1e-6f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ASSERT_TRUE(std::isfinite(cam->GetRotate().m[i][j]));
    EXPECT_TRUE(std::isfinite(cam->GetCurrentLinearVelocity()));
    EXPECT_TRUE(std::isfinite(cam->GetCurrentAngularVelocity()));
    // Tiny steps must add up and not be dropped. With the speed growing by 5e-6 each time, 100
    // steps cover about 2.5e-8 m.
    EXPECT_GT(cam->GetTranslate().x, 0.0f);
    // Without slushing the jump over a tiny step still gives a finite speed.
    cam->SetLinearSlushing(false);
    // 5 m in a microsecond is 5e6 m/s, large but well within a float.
    cam->Update(0, 1e-6f);
    EXPECT_TRUE(std::isfinite(cam->GetCurrentLinearVelocity()));
    ExpectVecNear(cam->GetTranslate(), {5, 0, 0}, 0);
}

TEST_F(Cam, ArrivalFlagsAreClearedByNewPoints) {
    cam->SetWorldSlushPoint({1, 0, 0});
    cam->SetWorldLookAtSlushPoint({1, 0, 10});
    cam->Update(0, 0.1f);
    ASSERT_TRUE(cam->IsAtWorldSlushPoint());
    ASSERT_TRUE(cam->IsAtWorldLookAtSlushPoint());
    // A new look-at point clears its own flag and leaves the position's flag alone.
    cam->SetWorldLookAtSlushPoint({1, 0, 20});
    EXPECT_TRUE(cam->IsAtWorldSlushPoint());
    EXPECT_FALSE(cam->IsAtWorldLookAtSlushPoint());
    // Facing the new point sets the look-at flag again, so the last check shows that
    // SetWorldSlushPoint cleared it.
    cam->Update(0, 0.1f);
    cam->SetWorldSlushPoint({2, 0, 0});
    EXPECT_FALSE(cam->IsAtWorldSlushPoint());
    EXPECT_FALSE(cam->IsAtWorldLookAtSlushPoint());
}

TEST_F(Cam, WithoutAngularSlushingItFacesThePointAtOnce) {
    HoldStill();
    cam->SetWorldLookAtSlushPoint({10, 5, 0});
    cam->Update(0, 0.1f);
    // Column 0 of the rotation is the viewing direction.
    ExpectVecNear(cam->GetRotate().GetColumn(0), Vec3(10, 5, 0).Normalized(), 1e-6f);
    EXPECT_TRUE(cam->IsAtWorldLookAtSlushPoint());
    // Unlike a linear jump, an instant turn reports no speed.
    EXPECT_EQ(cam->GetCurrentAngularVelocity(), 0.0f);
}

TEST_F(Cam, ASmallTurnCompletesInOneUpdate) {
    HoldStill();
    cam->SetAngularSlushing(true);
    cam->SetStopAngularOnArrival(true);
    // 1000 x 0.1 is capped at 2, which allows an arc of 0.2 in this frame, more than the 0.05
    // needed.
    cam->SetAngularAcceleration(1000.0f);
    cam->SetMaxAngularVelocity(2.0f);  // 0.2 per 0.1 s frame
    // A 0.1 rad yaw is a quaternion arc of 0.05.
    Vec3 target(10 * std::sin(0.1f), 0, 10 * std::cos(0.1f));
    cam->SetWorldLookAtSlushPoint(target);
    cam->Update(0, 0.1f);
    ExpectVecNear(cam->GetRotate().GetColumn(0), target.Normalized(), 1e-5f);
    EXPECT_TRUE(cam->IsAtWorldLookAtSlushPoint());
    // Arc over step: 0.05 / 0.1 = 0.5. The angular speed counts quaternion arc, half the turned
    // angle.
    EXPECT_NEAR(cam->GetCurrentAngularVelocity(), 0.5f, 1e-3);
    EXPECT_FALSE(cam->GetAngularSlushing());
}

TEST_F(Cam, ALargeTurnFollowsTheArcAtTheAngularSpeed) {
    HoldStill();
    cam->SetAngularSlushing(true);
    cam->SetAngularAcceleration(1000.0f);
    cam->SetMaxAngularVelocity(0.25f);  // quaternion arc 0.025 per 0.1 s: the yaw turns 0.05 a frame
    cam->SetWorldLookAtSlushPoint({10, 0, 0});  // a quarter turn to the left
    float lastYaw = 0.0f;
    int frames = 0;
    while (!cam->IsAtWorldLookAtSlushPoint() && frames < 100) {
        cam->Update(0, 0.1f);
        ++frames;
        Vec3 f = cam->GetRotate().GetColumn(0);
        // Yaw is 0 along +z and grows to pi / 2 along +x, so a correct turn makes it rise
        // steadily.
        float yaw = std::atan2(f.x, f.z);
        ASSERT_GE(yaw, lastYaw - 1e-5f);
        ASSERT_LE(yaw, 1.5707964f + 1e-4f);
        // The arriving frame is left out because it covers only the remainder, about 1.5708 - 31 x
        // 0.05 = 0.02.
        if (!cam->IsAtWorldLookAtSlushPoint()) {
            ASSERT_NEAR(yaw - lastYaw, 0.05f, 1e-3);
        }
        ASSERT_NEAR(cam->GetRotate().GetColumn(1).y, 1.0f, 1e-4);  // stays level
        lastYaw = yaw;
    }
    EXPECT_EQ(frames, 32);  // 1.5708 / 0.05 = 31.4 frames, the last one short
    ExpectVecNear(cam->GetRotate().GetColumn(0), {1, 0, 0}, 1e-5f);
}

TEST_F(Cam, AStillCameraFacingItsPointKeepsItsOrientation) {
    HoldStill();
    cam->SetAngularSlushing(true);
    cam->SetMaxAngularVelocity(1.0f);
    cam->SetAngularAcceleration(1.0f);
    cam->SetWorldLookAtSlushPoint({0, 0, 10});
    cam->Update(0, 0.1f);
    ASSERT_TRUE(cam->IsAtWorldLookAtSlushPoint());
    // Compared exactly below, so recomputing the rotation with even a rounding error would fail.
    Mat3 r = cam->GetRotate();
    cam->Update(0, 0.1f);
    EXPECT_EQ(cam->GetRotate(), r);
    EXPECT_EQ(cam->GetCurrentAngularVelocity(), 0.0f);
}

TEST_F(Cam, DebugLines) {
    cam->SetBanking(true);
    cam->SetWorldSlushPoint({1.5f, -2, 3.25f});
    cam->SetMaxLinearVelocity(12.0f);
    EXPECT_EQ(cam->GetDebugLineCount(), 27);
    std::string line;
    cam->GetDebugLine(line, 0);
    EXPECT_EQ(line, "");
    cam->GetDebugLine(line, 5);
    EXPECT_EQ(line, "mBankingOn: On");
    cam->GetDebugLine(line, 4);
    EXPECT_EQ(line, "mLinearSlushingOn: Off");
    cam->GetDebugLine(line, 9);
    EXPECT_EQ(line, "mWorldSlushPoint: X: 1.500  Y: -2.000  Z: 3.250");
    cam->GetDebugLine(line, 18);
    EXPECT_EQ(line, "mMaxLinearVelocity: 12.000");
    cam->GetDebugLine(line, 23);
    // No update with a time step has run, so these are starting values. 1.571 is the arc cosine of
    // 0, and 1.000 is the sine of that angle.
    EXPECT_EQ(line, "Slerp To  : W: 1.000  X: 0.000  Y: 0.000  Z: 0.000");
    cam->GetDebugLine(line, 25);
    EXPECT_EQ(line, "ArcCos: 1.571");
    cam->GetDebugLine(line, 26);
    EXPECT_EQ(line, "Sin: 1.000    Arcsin: 0.000");
}

}  // namespace
