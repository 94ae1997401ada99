/*
 * Runs whole scenes through nixRigidBodyManager: a small ball is launched at ground and fence
 * meshes, and the tests check where it ends up and which contacts were reported. Each Update moves
 * the body and settles at most one of the contacts these tests provoke in that step. RecordContact
 * copies every reported contact into the fixture's list through a global pointer, which most tests
 * use to find the moment of impact. The expected numbers come from simple ballistics and from the
 * factors given to AddWall.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/nixRigidBodyManager.h"
#include "tests/support/PhysicsFixtures.h"

using namespace physics_fixtures;

namespace {

struct Contact {
    std::string name;
    Vec3 velocityBefore;
    float time;
};
// The contact callback is a plain function and cannot capture the fixture, so it reaches the list
// through this pointer. SetUp points it at the current test's list and TearDown clears it before
// that list is destroyed.
std::vector<Contact>* gContacts = nullptr;

bool RecordContact(nixRigidBody* body, const char* name, uint32_t) {
    // The callback runs before the bounce is applied, so the velocity stored here is the incoming
    // one.
    if (gContacts) gContacts->push_back({name ? name : "", body->GetObject()->GetVelocity(), 0});
    return false;
}

// Like the stadium's ground: bounces lower than its registered factor says.
bool SoftGround(nixRigidBody*, WALL_DATA* copy, const char*, uint32_t) {
    copy->vertical = 0.2f;
    return false;
}

// Returning true tells the body to ignore the contact.
bool PassThrough(nixRigidBody*, WALL_DATA*, const char*, uint32_t) { return true; }

struct Scene : ::testing::Test {
    RefPtr<nixRigidBodyManager> manager = new nixRigidBodyManager;
    RefPtr<NiNode> ball = MakeBall(0.05f, {0, 1, 0});
    RefPtr<nixRigidBody> body = new nixRigidBody;
    std::vector<Contact> contacts;

    void SetUp() override {
        gContacts = &contacts;
        body->SetObject(ball);
        body->SetAcceleration({0, -9.8f, 0});
        body->SetFloorHeight(0.05f);
        body->SetSpinLimit(1.0f);
        body->SetContactCallback(&RecordContact, 0);
        ASSERT_TRUE(manager->AddBody(body, 0.95f, 0.95f, 0.95f));
    }
    void TearDown() override { gContacts = nullptr; }
    // Reset comes first because it zeroes the velocity. It keeps the drag, so the drag is set on
    // every launch or the value of an earlier one would linger.
    void Launch(const Vec3& from, const Vec3& v, float drag = 0.0f) {
        body->Reset();
        ball->SetTranslate(from);
        ball->Update(0);
        body->SetVelocity(v);
        body->SetDrag(drag);
    }
};

TEST_F(Scene, DroppedBallBouncesLowerEachTimeAndComesToRest) {
    RefPtr<NiNode> ground = Wrap(MakeGround(100), "Ground");
    ASSERT_TRUE(manager->AddWall(ground, 0.97f, 0.25f, 0.95f, true, nullptr, 0));
    Launch({0, 2, 0}, {3, 0, 0});
    float t = 0, dt = 0.02f, lowest = 10;
    std::vector<Vec3> after;
    for (int i = 0; i < 500; ++i) {
        size_t before = contacts.size();
        t += dt;
        manager->Update(t, dt);
        lowest = std::min(lowest, ball->GetTranslate().y);
        // A longer list means this step held a contact, so the ball's velocity is now the one
        // after the bounce.
        if (contacts.size() > before) after.push_back(ball->GetVelocity());
    }
    EXPECT_GE(lowest, 0.05f);
    // Settled: the ground is met every frame, so the horizontal speed has decayed by 0.97 a frame and
    // the ball sits on the floor (its vertical velocity keeps the small cycle of gravity and 25 % bounce).
    EXPECT_LT(std::fabs(ball->GetVelocity().x), 1e-3f);
    Vec3 settled = ball->GetTranslate();
    manager->Update(t + dt, dt);
    EXPECT_NEAR((ball->GetTranslate() - settled).Length(), 0.0f, 1e-4f);
    ASSERT_GE(contacts.size(), 2u);
    EXPECT_EQ(contacts[0].name, "Ground");
    // First bounce: 97 % of the horizontal and 25 % of the vertical speed, then one step of gravity.
    const Vec3& v0 = contacts[0].velocityBefore;
    // A fall from height 2 to 0.05 gives about sqrt(2 * 9.8 * 1.95) = 6.2 downwards.
    EXPECT_LT(v0.y, -5.0f);
    EXPECT_NEAR(after[0].x, 0.97f * v0.x, 1e-5);
    // The rest of the impact step is not shortened: a full dt of gravity, 9.8 * 0.02 = 0.196,
    // follows the bounce.
    EXPECT_NEAR(after[0].y, -0.25f * v0.y - 9.8f * dt, 1e-5);
    // The second impact is slower than the first.
    EXPECT_GT(contacts[1].velocityBefore.y, v0.y * 0.3f);
    EXPECT_LT(ball->GetTranslate().y, 0.051f);
}

TEST_F(Scene, WallCallbackRewritesTheFactorsOfTheBounce) {
    RefPtr<NiNode> ground = Wrap(MakeGround(100), "Ground");
    manager->AddWall(ground, 0.97f, 0.25f, 0.95f, true, &SoftGround, 0);
    Launch({0, 1, 0}, {0, -5, 0});
    float t = 0;
    while (contacts.empty() && t < 2) manager->Update(t += 0.01f, 0.01f);
    ASSERT_EQ(contacts.size(), 1u);
    // The callback's 0.2 counts here, not the registered 0.25; 0.098 is one step of gravity at
    // 0.01 s.
    EXPECT_NEAR(ball->GetVelocity().y, -0.2f * contacts[0].velocityBefore.y - 0.098f, 1e-5);
}

TEST_F(Scene, NeverThroughAFenceAtPitchAndBattedBallSpeeds) {
    RefPtr<NiNode> fence = Wrap(MakeFence(89, -50, 50, 10), "Fence");
    manager->AddWall(fence, 0.25f, 0.25f, 0.25f, false, nullptr, 0);
    // At 200 m/s and 0.1 s one step covers 20 m while the fence is only 9 m away, so testing end
    // positions alone would miss it.
    for (float speed : {15.0f, 30.0f, 45.0f, 70.0f, 200.0f}) {
        for (float dt : {1.0f / 60.0f, 0.05f, 0.1f}) {
            contacts.clear();
            // Without gravity the ball flies level and cannot meet anything twice, so exactly one
            // contact is expected.
            body->SetAcceleration({0, 0, 0});
            Launch({3, 2, 80}, {0, 0, speed});
            float t = 0, furthest = 0;
            for (int i = 0; i < 200; ++i) {
                manager->Update(t += dt, dt);
                furthest = std::max(furthest, ball->GetTranslate().z);
            }
            // The ball's radius is 0.05, so its centre must stay that far from the fence, less
            // 0.001 for rounding.
            EXPECT_LT(furthest, 89.0f - 0.049f) << speed << " m/s, dt " << dt;
            ASSERT_EQ(contacts.size(), 1u) << speed << " m/s, dt " << dt;
            EXPECT_EQ(contacts[0].name, "Fence");
            // The vertical factor scales the speed along the wall's normal, whichever way the wall
            // faces: 200 m/s comes back as -50.
            EXPECT_NEAR(ball->GetVelocity().z, -0.25f * speed, 1e-3f * speed);
        }
    }
}

TEST_F(Scene, FirstGroundContactOfAFlightIsTimedWithinTheStep) {
    RefPtr<NiNode> ground = Wrap(MakeGround(200), "Ground");
    manager->AddWall(ground, 0.97f, 0.25f, 0.95f, true, nullptr, 0);
    Launch({0, 1, 0}, {10, 10, 0});
    // The clock starts at 100 to show that the contact time follows the time passed to Update and
    // is not counted from the launch.
    float t = 100.0f, dt = 0.01f;
    while (contacts.empty() && t < 110) manager->Update(t += dt, dt);
    ASSERT_EQ(contacts.size(), 1u);
    // The sphere (radius 0.05) touches y = 0 when 1 + 10 s - 4.9 s^2 = 0.05.
    double s = (10 + std::sqrt(100 + 4 * 4.9 * 0.95)) / 9.8;
    // s is about 2.132. The tolerance is smaller than the 0.01 s step, so reporting the end of the
    // step would generally not be good enough.
    EXPECT_NEAR(body->GetLastContactTime(), 100.0 + s, 0.003);
}

TEST_F(Scene, PredictedLandingMatchesTheSimulatedFirstBounce) {
    RefPtr<NiNode> ground = Wrap(MakeGround(200), "Ground");
    manager->AddWall(ground, 0.97f, 0.25f, 0.95f, true, nullptr, 0);
    for (Vec3 v : {Vec3(20, 20, 5), Vec3(-8, 25, 30), Vec3(2, 6, 35)}) {
        contacts.clear();
        Launch({0, 1, 0}, v, 0.001f);
        Vec3 predicted;
        body->PredictLanding(predicted);
        float t = 0;
        Vec3 landed;
        while (contacts.empty() && t < 20) {
            manager->Update(t += 0.02f, 0.02f);
            if (!contacts.empty()) landed = body->GetContactPoint();
        }
        ASSERT_EQ(contacts.size(), 1u);
        // One 0.02 s step of horizontal travel apart at most.
        float step = std::sqrt(v.x * v.x + v.z * v.z) * 0.02f;
        EXPECT_NEAR(predicted.x, landed.x, step) << v.x;
        EXPECT_NEAR(predicted.z, landed.z, step) << v.z;
        EXPECT_GT(std::hypot(landed.x, landed.z), 5.0f);
    }
}

TEST_F(Scene, LowPriorityGroundGivesWayToAFenceInTheSameStep) {
    // Ball heading down into the corner where the ground meets the fence; the ground is met first.
    for (bool groundFirst : {true, false}) {
        RefPtr<nixRigidBodyManager> m = new nixRigidBodyManager;
        RefPtr<nixRigidBody> b = new nixRigidBody;
        RefPtr<NiNode> n = MakeBall(0.05f, {0, 0.3f, 9.0f});
        b->SetObject(n);
        b->SetContactCallback(&RecordContact, 0);
        m->AddBody(b, 0.95f, 0.95f, 0.95f);
        RefPtr<NiNode> ground = Wrap(MakeGround(50), "Ground");
        RefPtr<NiNode> fence = Wrap(MakeFence(10, -5, 5, 5), "Fence");
        if (groundFirst) m->AddWall(ground, 0.97f, 0.25f, 0.95f, true, nullptr, 0);
        m->AddWall(fence, 0.25f, 0.25f, 0.25f, false, nullptr, 0);
        if (!groundFirst) m->AddWall(ground, 0.97f, 0.25f, 0.95f, true, nullptr, 0);
        // Leaving gravity aside, the ball reaches the ground after 0.25 / 5 = 0.05 s and the fence
        // after 0.95 / 15 = 0.063 s, both inside the one step of 0.1 s. The ground was registered
        // with the flag set, so it yields although it is earlier, in either order of registration.
        b->SetVelocity({0, -5, 15});
        contacts.clear();
        m->Update(0.1f, 0.1f);
        ASSERT_EQ(contacts.size(), 1u);
        EXPECT_EQ(contacts[0].name, "Fence") << groundFirst;
        // The body holds the fence's factors, not the ground's 0.97.
        EXPECT_FLOAT_EQ(b->GetContactCoefficients().horizontal, 0.25f);
    }
}

TEST_F(Scene, TwoUnflaggedContactsTheEarlierWins) {
    RefPtr<NiNode> nearFence = Wrap(MakeFence(85, -50, 50, 10), "Near");
    RefPtr<NiNode> farFence = Wrap(MakeFence(86, -50, 50, 10), "Far");
    // The far fence is registered first, so the order of registration cannot be what makes the
    // near one win.
    manager->AddWall(farFence, 0.5f, 0.5f, 0.5f, false, nullptr, 0);
    manager->AddWall(nearFence, 0.25f, 0.25f, 0.25f, false, nullptr, 0);
    body->SetAcceleration({0, 0, 0});
    // One step covers 10 m, from z = 80 to 90, and so crosses both fences.
    Launch({0, 2, 80}, {0, 0, 100});
    manager->Update(0.1f, 0.1f);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].name, "Near");
}

TEST_F(Scene, WallCallbackTrueLetsTheBodyThrough) {
    RefPtr<NiNode> fence = Wrap(MakeFence(89, -50, 50, 10), "Fence");
    manager->AddWall(fence, 0.25f, 0.25f, 0.25f, false, &PassThrough, 0);
    body->SetAcceleration({0, 0, 0});
    Launch({0, 2, 85}, {0, 0, 30});
    float t = 0;
    // One second at 30 m/s would end at z = 115 if nothing stops the ball.
    for (int i = 0; i < 20; ++i) manager->Update(t += 0.05f, 0.05f);
    EXPECT_GT(ball->GetTranslate().z, 89.0f);
}

TEST_F(Scene, RemovedBodiesAndWallsTakeNoPart) {
    RefPtr<NiNode> fence = Wrap(MakeFence(89, -50, 50, 10), "Fence");
    manager->AddWall(fence, 0.25f, 0.25f, 0.25f, false, nullptr, 0);
    manager->RemoveWall(fence);
    // Removal also takes the manager's record off the node, which lives on in the scene.
    EXPECT_EQ(fence->GetCollisionData(), nullptr);
    body->SetAcceleration({0, 0, 0});
    Launch({0, 2, 85}, {0, 0, 30});
    for (int i = 0; i < 20; ++i) manager->Update(0.05f * i, 0.05f);
    EXPECT_GT(ball->GetTranslate().z, 89.0f);
    EXPECT_TRUE(contacts.empty());

    EXPECT_FALSE(manager->AddBody(body, 1, 1, 1));  // already there
    manager->RemoveBody(body);
    EXPECT_EQ(manager->GetBodyCount(), 0u);
    EXPECT_EQ(ball->GetCollisionData(), nullptr);
    // The ball still has its velocity of 30, so staying put shows that the manager no longer steps
    // it.
    Vec3 before = ball->GetTranslate();
    manager->Update(1.0f, 0.05f);
    EXPECT_EQ(ball->GetTranslate(), before);
    RefPtr<nixRigidBody> loose = new nixRigidBody;
    EXPECT_FALSE(manager->AddBody(loose, 1, 1, 1));  // no object
    EXPECT_FALSE(manager->AddWall(nullptr, 1, 1, 1, false, nullptr, 0));
}

TEST_F(Scene, ObjectsOutlivingTheManagerKeepNoRecord) {
    RefPtr<NiNode> fence = Wrap(MakeFence(89, -50, 50, 10), "Fence");
    manager->AddWall(fence, 0.25f, 0.25f, 0.25f, false, nullptr, 0);
    // Drops the fixture's reference, which destroys the manager while the nodes live on. Records
    // or callbacks left on them would refer to a manager that is gone.
    manager = nullptr;
    EXPECT_EQ(fence->GetCollisionData(), nullptr);
    EXPECT_EQ(ball->GetCollisionData(), nullptr);
    EXPECT_EQ(ball->GetCollisionCallback(), nullptr);
}

}  // namespace
