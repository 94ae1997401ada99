/*
 * Tests nixRigidBody by itself, without a manager. Position, rotation and velocity live on the
 * attached node, while the body holds drag, spin, limits and the recorded contact. The tests
 * either call Integrate for free flight or record a contact by hand with Touch and let Collide
 * settle it, then compare with values worked out on paper. Collide returns true when it has dealt
 * with the contact, including the remaining motion of the step, and false when a callback let the
 * contact pass.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/nixRigidBody.h"
#include "platform/NiNode.h"

namespace {

// A tolerance of 0 asks for exact equality, which some tests use to show that nothing moved.
void ExpectVecNear(const Vec3& a, const Vec3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct BodyFixture : ::testing::Test {
    RefPtr<NiNode> node = new NiNode;
    RefPtr<nixRigidBody> body = new nixRigidBody;
    void SetUp() override {
        body->SetObject(node);
        body->SetAcceleration({0, -9.8f, 0});
    }
    void Place(const Vec3& p, const Vec3& v) {
        node->SetTranslate(p);
        node->Update(0);
        body->SetVelocity(v);
    }
    // A recorded contact with a wall of the given factors.
    void Touch(const Vec3& point, const Vec3& normal, float h, float v, float spin, float time = 0.01f) {
        // These calls stand in for the collision search: Collide works from the contact recorded
        // on the body. The time counts from the start of the step.
        body->SetHasContact();
        body->SetContact(time, point, -normal, normal);
        body->SetContactCoefficients(WALL_DATA{h, v, spin, nullptr, nullptr, 0, false});
        body->SetContactName("Wall");
    }
};

TEST_F(BodyFixture, OneStepWithDragWorkedByHand) {
    body->SetDrag(0.001f);
    Place({0, 1, 0}, {10, 0, 0});
    body->Integrate(0.1f);
    // P = P + (V + a dt / 2) dt; V = V + a dt; V -= k |V| dt V.
    ExpectVecNear(node->GetTranslate(), {1.0f, 0.951f, 0}, 1e-6f);
    // The drag uses the speed after gravity has been added: sqrt(100.9604) is about 10.048.
    float speed = std::sqrt(100.0f + 0.98f * 0.98f);
    float keep = 1.0f - 0.001f * speed * 0.1f;
    ExpectVecNear(node->GetVelocity(), {10.0f * keep, -0.98f * keep, 0}, 1e-6f);
    // The speed the body remembers is the one before drag; the velocity on the node is already a
    // little slower.
    EXPECT_NEAR(body->GetSpeed(), speed, 1e-5);
    EXPECT_NEAR(keep, 0.998995f, 1e-6);
}

TEST_F(BodyFixture, WithoutDragTheFlightIsTheExactParabola) {
    Place({0, 1, 0}, {12, 15, -4});
    // Forty steps of 0.05 s make the 2 s below, at which the height is 1 + 30 - 19.6 = 11.4. With
    // constant acceleration the step formula is exact, so the tolerance covers rounding only.
    for (int i = 0; i < 40; ++i) body->Integrate(0.05f);
    double t = 2.0;
    ExpectVecNear(node->GetTranslate(), {float(12 * t), float(1 + 15 * t - 4.9 * t * t), float(-4 * t)}, 2e-4f);
}

TEST_F(BodyFixture, DragShortensTheFlightAndSpinTurnsTheObject) {
    RefPtr<NiNode> other = new NiNode;
    RefPtr<nixRigidBody> free = new nixRigidBody;
    free->SetObject(other);
    free->SetAcceleration({0, -9.8f, 0});
    other->SetTranslate({0, 1, 0});
    free->SetVelocity({30, 30, 0});
    body->SetDrag(0.001f);
    body->SetSpin(Mat3::RotationY(0.1f));
    Place({0, 1, 0}, {30, 30, 0});
    for (int i = 0; i < 50; ++i) {
        body->Integrate(0.05f);
        free->Integrate(0.05f);
    }
    // Without drag the other body covers 30 * 2.5 = 75 units.
    EXPECT_LT(node->GetTranslate().x, other->GetTranslate().x - 1.0f);
    EXPECT_LT(node->GetTranslate().y, other->GetTranslate().y);
    EXPECT_NEAR(node->GetRotate().m[0][2], std::sin(5.0f), 1e-4);  // fifty turns of 0.1 rad
}

TEST_F(BodyFixture, AtRestStaysButATinyVelocityFalls) {
    Place({0, 3, 0}, {0, 0, 0});
    body->Integrate(0.1f);
    ExpectVecNear(node->GetTranslate(), {0, 3, 0}, 0);
    // Only a velocity of exactly zero counts as rest. With this one gravity applies again, and a
    // single step drops 0.5 * 9.8 * 0.01 = 0.049.
    body->SetVelocity({0, 1e-9f, 0});
    body->Integrate(0.1f);
    EXPECT_LT(node->GetTranslate().y, 3.0f - 0.04f);
}

TEST_F(BodyFixture, GroundBounceWorkedByHand) {
    body->SetFloorHeight(0.05f);
    body->SetSpinLimit(1.0f);
    Place({0, 0.05f, 0}, {4, -8, 0});
    Touch({0, 0, 0}, {0, 1, 0}, 0.97f, 0.25f, 0.95f);
    ASSERT_TRUE(body->Collide(10.0f, 0.05f));
    // Reflected (4, 8, 0), scaled to (3.88, 2, 0), then one step of gravity without drag.
    ExpectVecNear(node->GetTranslate(), {0.194f, 0.05f + (2.0f - 0.245f) * 0.05f, 0}, 1e-5f);
    ExpectVecNear(node->GetVelocity(), {3.88f, 1.51f, 0}, 1e-5f);
    EXPECT_NEAR(body->GetSpeed(), std::sqrt(3.88f * 3.88f + 1.51f * 1.51f), 1e-5);
    // The contact point lies straight below: no lever, so no spin, but the limit still shrinks.
    EXPECT_EQ(body->GetSpin(), Mat3::IDENTITY);
    EXPECT_NEAR(body->GetSpinLimit(), 0.95f, 1e-6);
    // FLT_MAX means that no contact is pending, so a settled contact is not taken up again.
    EXPECT_EQ(body->GetContactTime(), FLT_MAX);
    // Collide gets the time at the end of the step. The contact came 0.01 s into a step of 0.05 s,
    // so 0.04 s are taken off, giving 9.96.
    EXPECT_NEAR(body->GetLastContactTime(), 10.0f - (0.05f - 0.01f), 1e-5);
}

TEST_F(BodyFixture, OffCentreContactRollsTheBodyWithinTheSpinLimit) {
    body->SetSpinLimit(0.5f);
    Place({0, 1, 0}, {2, -3, 0});
    Touch({0.05f, 0.95f, 0}, {0, 1, 0}, 1.0f, 1.0f, 0.5f);
    ASSERT_TRUE(body->Collide(1.0f, 0.05f));
    // Axis -z, surface speed 2 over a lever of 0.0707 m: far past the limit, so -0.5 rad about -z as the
    // rows give it, which is a rotation of -0.5 about +z acting on column vectors.
    Mat3 expected = Mat3::RotationZ(-0.5f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(body->GetSpin().m[i][j], expected.m[i][j], 1e-5);
    // The new spin already turns the object within the same call.
    EXPECT_NEAR(node->GetRotate().m[0][1], expected.m[0][1], 1e-5);
    // The limit shrinks after it has been used: the spin above had the full 0.5, and the next
    // contact gets 0.5 * 0.5.
    EXPECT_NEAR(body->GetSpinLimit(), 0.25f, 1e-6);
}

TEST_F(BodyFixture, SmallSpinLimitGivesNoSpinYetShrinks) {
    body->SetSpinLimit(0.01f);
    body->SetSpin(Mat3::RotationX(0.3f));
    Place({0, 1, 0}, {2, -3, 0});
    Touch({0.05f, 0.95f, 0}, {0, 1, 0}, 1.0f, 1.0f, 0.5f);
    ASSERT_TRUE(body->Collide(1.0f, 0.05f));
    // The earlier spin of 0.3 is dropped too, not kept or clamped to the limit.
    EXPECT_EQ(body->GetSpin(), Mat3::IDENTITY);
    EXPECT_NEAR(body->GetSpinLimit(), 0.005f, 1e-7);
}

TEST_F(BodyFixture, MovingAwayFromTheWallIsScaledNotReflected) {
    Place({0, 1, 0}, {1, 2, 3});
    Touch({0, 0.95f, 0}, {0, 1, 0}, 0.5f, 0.25f, 1.0f);
    ASSERT_TRUE(body->Collide(1.0f, 0.1f));
    // Upwards is away from this wall, so 2 keeps its sign and becomes 2 * 0.25 = 0.5 before
    // gravity takes off 0.98.
    ExpectVecNear(node->GetVelocity(), {0.5f, 0.5f - 0.98f, 1.5f}, 1e-6f);
}

TEST_F(BodyFixture, SlowBodiesComeToRest) {
    body->SetFloorHeight(0.05f);
    // Slower than 0.005 at the contact: stopped where it is, lifted to the floor.
    Place({1, 0.02f, 0}, {0.004f, 0, 0});
    Touch({1, 0, 0}, {0, 1, 0}, 0.97f, 0.25f, 0.95f);
    ASSERT_TRUE(body->Collide(1.0f, 0.05f));
    EXPECT_EQ(node->GetVelocity(), Vec3::ZERO);
    ExpectVecNear(node->GetTranslate(), {1, 0.05f, 0}, 0);
    // A bounce that leaves less than 0.01: at rest, and the copy's factors are spent.
    Place({1, 0.05f, 0}, {0.008f, -0.02f, 0});
    // The contact speed of about 0.022 is above the first threshold, but after scaling (0.00776,
    // 0.005) is left, about 0.0092 long and below 0.01.
    Touch({1, 0, 0}, {0, 1, 0}, 0.97f, 0.25f, 0.95f);
    ASSERT_TRUE(body->Collide(1.0f, 0.05f));
    EXPECT_EQ(node->GetVelocity(), Vec3::ZERO);
    EXPECT_EQ(body->GetSpeed(), 0.0f);
    EXPECT_EQ(body->GetContactCoefficients().horizontal, 0.0f);
    EXPECT_EQ(body->GetContactCoefficients().vertical, 0.0f);
}

bool gPass = false;
int gWallCalls = 0;
bool WallCallback(nixRigidBody*, WALL_DATA* copy, const char* name, uint32_t user) {
    ++gWallCalls;
    EXPECT_STREQ(name, "Wall");
    EXPECT_EQ(user, 77u);
    copy->vertical = 0.5f;
    return gPass;
}

TEST_F(BodyFixture, WallCallbackCanPassTheContactOrChangeTheFactors) {
    gWallCalls = 0;
    for (bool pass : {true, false}) {
        gPass = pass;
        Place({0, 1, 0}, {0, -4, 0});
        Touch({0, 0.9f, 0}, {0, 1, 0}, 1.0f, 0.25f, 1.0f);
        // Touch records factors without a callback, so they are read back, given one and stored
        // again.
        WALL_DATA w = body->GetContactCoefficients();
        w.callback = &WallCallback;
        w.user = 77;
        body->SetContactCoefficients(w);
        bool decided = body->Collide(1.0f, 0.1f);
        EXPECT_EQ(decided, !pass);
        // A passed contact leaves the velocity exactly as it was; even gravity is not applied,
        // since Collide made no step.
        if (pass) ExpectVecNear(node->GetVelocity(), {0, -4, 0}, 0);
        else ExpectVecNear(node->GetVelocity(), {0, 4 * 0.5f - 0.98f, 0}, 1e-6f);
    }
    EXPECT_EQ(gWallCalls, 2);
}

bool ContactPasses(nixRigidBody*, const char*, uint32_t user) { return user == 1; }

TEST_F(BodyFixture, ContactCallbackTrueSkipsTheBounce) {
    body->SetContactCallback(&ContactPasses, 1);
    Place({0, 1, 0}, {0, -4, 0});
    Touch({0, 0.9f, 0}, {0, 1, 0}, 1.0f, 0.25f, 1.0f);
    EXPECT_FALSE(body->Collide(1.0f, 0.1f));
    body->SetContactCallback(&ContactPasses, 0);
    // There is no second Touch, so a contact that was let through must still be recorded on the
    // body.
    EXPECT_TRUE(body->Collide(1.0f, 0.1f));
}

TEST_F(BodyFixture, ResetClearsTheFlightButKeepsTheSetUp) {
    body->SetDrag(0.001f);
    body->SetFloorHeight(0.05f);
    body->SetSpinLimit(0.7f);
    body->SetSpin(Mat3::RotationX(1));
    Place({0, 1, 0}, {1, 2, 3});
    Touch({0, 0.9f, 0}, {0, 1, 0}, 1.0f, 0.25f, 1.0f);
    body->Reset();
    EXPECT_EQ(node->GetVelocity(), Vec3::ZERO);
    EXPECT_EQ(body->GetSpeed(), 0.0f);
    EXPECT_EQ(body->GetSpin(), Mat3::IDENTITY);
    EXPECT_FALSE(body->HasContact());
    EXPECT_EQ(body->GetContactTime(), FLT_MAX);
    EXPECT_EQ(body->GetContactName(), nullptr);
    EXPECT_EQ(body->GetContactCoefficients().horizontal, 0.0f);
    // Drag, floor height and spin limit belong to the set-up, so a new launch need not repeat
    // them.
    EXPECT_EQ(body->GetDrag(), 0.001f);
    EXPECT_EQ(body->GetFloorHeight(), 0.05f);
    EXPECT_EQ(body->GetSpinLimit(), 0.7f);
}

TEST_F(BodyFixture, PredictLandingFirstReachesHeightZero) {
    Vec3 out;
    // A body at rest is predicted to stay where it is, even in mid-air.
    Place({3, 2, 1}, {0, 0, 0});
    body->PredictLanding(out);
    ExpectVecNear(out, {3, 2, 1}, 0);

    Place({3, -1, 1}, {1, 0, 0});
    body->PredictLanding(out);
    // Starting below zero still takes one step of 0.02 s before the height is tested, hence x 3.02
    // and a drop of 0.00196.
    ExpectVecNear(out, {3.02f, -1.0f - 0.5f * 9.8f * 0.0004f, 1}, 1e-6f);

    // y = 1 + 10 t - 4.9 t^2 reaches 0 at t = 2.1363; the first 0.02 s step at or past it ends at 2.14.
    Place({0, 1, 0}, {10, 10, 0});
    body->PredictLanding(out);
    double t = 2.14;
    ExpectVecNear(out, {float(10 * t), float(1 + 10 * t - 4.9 * t * t), 0}, 2e-3f);
    // The prediction leaves the body itself untouched.
    ExpectVecNear(node->GetTranslate(), {0, 1, 0}, 0);
}

TEST_F(BodyFixture, PredictLandingGivesUpAfterTwentySeconds) {
    // Without gravity the height stays at 1 and never reaches zero, so only the time limit ends
    // the search.
    body->SetAcceleration({0, 0, 0});
    Place({0, 1, 0}, {1, 0, 0});
    Vec3 out;
    body->PredictLanding(out);
    // At 1 unit per second, 20 s give x = 20; the tolerance leaves room for one step of 0.02 s
    // more or less.
    EXPECT_NEAR(out.x, 20.0f, 0.03f);
}

}  // namespace
