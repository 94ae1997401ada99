#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/NiCollisionGroup.h"
#include "tests/support/PhysicsFixtures.h"

using namespace physics_fixtures;

namespace {

struct SweepCase {
    const char* what;
    Vec3 center;
    float radius;
    Vec3 move;
    bool hit;
    float fraction;
    Vec3 point;
    Vec3 normal;
};

// Triangle (0,0,0) (4,0,0) (0,0,4) in the ground plane.
const Vec3 kA(0, 0, 0), kB(4, 0, 0), kC(0, 0, 4);

TEST(NiCollisionGroup, SweptSphereAgainstOneTriangle) {
    const SweepCase cases[] = {
        {"face from above", {1, 2, 1}, 0.5f, {0, -3, 0}, true, 0.5f, {1, 0, 1}, {0, 1, 0}},
        {"face from below gets the normal turned down", {1, -2, 1}, 0.5f, {0, 3, 0}, true, 0.5f, {1, 0, 1}, {0, -1, 0}},
        {"point sweep (radius 0)", {1, 1, 1}, 0.0f, {0, -4, 0}, true, 0.25f, {1, 0, 1}, {0, 1, 0}},
        {"stops short", {1, 2, 1}, 0.5f, {0, -1, 0}, false, 0, {}, {}},
        {"moving away", {1, 2, 1}, 0.5f, {0, 1, 0}, false, 0, {}, {}},
        {"misses beside", {10, 2, 10}, 0.5f, {0, -3, 0}, false, 0, {}, {}},
        // Past the hypotenuse the sphere grazes the corner (4,0,0) from straight above.
        {"corner", {4, 3, 0}, 1.0f, {0, -4, 0}, true, 0.5f, {4, 0, 0}, {0, 1, 0}},
        // Sliding in at x = -1 toward the edge x = 0 at height 0: meets the edge when the centre is 1 away.
        {"edge from the side", {-3, 0, 2}, 1.0f, {4, 0, 0}, true, 0.5f, {0, 0, 2}, {-1, 0, 0}},
        {"overlapping and closing", {1, 0.3f, 1}, 0.5f, {0, -1, 0}, true, 0.0f, {1, 0, 1}, {0, 1, 0}},
        {"overlapping and separating", {1, 0.3f, 1}, 0.5f, {0, 1, 0}, false, 0, {}, {}},
        {"overlapping and sliding along", {1, 0.3f, 1}, 0.5f, {1, 0, 0}, false, 0, {}, {}},
    };
    for (const SweepCase& c : cases) {
        float f = -1;
        Vec3 p, n;
        bool hit = NiCollisionGroup::SweepSphereTriangle(c.center, c.radius, c.move, kA, kB, kC, f, p, n);
        ASSERT_EQ(hit, c.hit) << c.what;
        if (!hit) continue;
        EXPECT_NEAR(f, c.fraction, 1e-5) << c.what;
        EXPECT_NEAR((p - c.point).Length(), 0.0f, 1e-4) << c.what;
        EXPECT_NEAR((n - c.normal).Length(), 0.0f, 1e-4) << c.what;
    }
}

TEST(NiCollisionGroup, EdgeContactLiesOnTheEdgeAtTheRadius) {
    // Diagonal approach to the hypotenuse x + z = 4 from outside, in the plane: independent check that
    // the centre at the reported fraction is exactly one radius from the reported point on the edge.
    Vec3 c0(5, 0, 3), move(-4, 0, -2);
    float f;
    Vec3 p, n;
    ASSERT_TRUE(NiCollisionGroup::SweepSphereTriangle(c0, 0.5f, move, kA, kB, kC, f, p, n));
    Vec3 at = c0 + move * f;
    EXPECT_NEAR((at - p).Length(), 0.5f, 1e-4);
    EXPECT_NEAR(p.x + p.z, 4.0f, 1e-4);
    EXPECT_NEAR(p.y, 0.0f, 1e-5);
    // Distance from the start centre to the line x + z = 4 is (5 + 3 - 4) / sqrt 2; approach speed along
    // the line's normal is (4 + 2) / sqrt 2 per unit fraction.
    EXPECT_NEAR(f, (4.0f / std::sqrt(2.0f) - 0.5f) / (6.0f / std::sqrt(2.0f)), 1e-4);
}

struct Recorded {
    std::vector<NiCollisionReport> reports;
};
Recorded* gRecorded = nullptr;
void Record(const NiCollisionReport& r) { gRecorded->reports.push_back(r); }

TEST(NiCollisionGroup, ReportsEarliestContactPerStaticMemberWithTimeInSeconds) {
    RefPtr<NiNode> ground = Wrap(MakeGround(50), "Ground");
    RefPtr<NiNode> fence = Wrap(MakeFence(10, -20, 20, 5), "Fence");
    RefPtr<NiNode> ball = new NiNode;
    ball->SetTranslate({0, 1, 9});
    ball->Update(0);
    ball->SetVelocity({0, -20, 20});
    ball->SetCollisionCallback(&Record);

    NiCollisionGroup group;
    ASSERT_TRUE(group.AddCollider(ball));
    ASSERT_TRUE(group.AddCollidee(ground));
    ASSERT_TRUE(group.AddCollidee(fence));
    EXPECT_FALSE(group.AddCollidee(fence));

    Recorded rec;
    gRecorded = &rec;
    EXPECT_EQ(group.Test(0.1f), 2);
    ASSERT_EQ(rec.reports.size(), 2u);
    // Point ball: ground y = 0 after 1/20 s, fence z = 10 after 1/20 s too; both within the 0.1 s step.
    for (auto& r : rec.reports) {
        EXPECT_EQ(r.object0, ball.Get());
        EXPECT_NEAR(r.time, 0.05f, 1e-5);
        EXPECT_NEAR((r.normal0 + r.normal1).Length(), 0.0f, 1e-6);
    }
    EXPECT_EQ(rec.reports[0].object1, ground.Get());
    EXPECT_NEAR((rec.reports[0].normal1 - Vec3(0, 1, 0)).Length(), 0.0f, 1e-5);
    EXPECT_EQ(rec.reports[1].object1, fence.Get());
    EXPECT_NEAR((rec.reports[1].normal1 - Vec3(0, 0, -1)).Length(), 0.0f, 1e-5);

    rec.reports.clear();
    EXPECT_TRUE(group.Remove(fence));
    EXPECT_EQ(group.Test(0.1f), 1);
    EXPECT_EQ(rec.reports.at(0).object1, ground.Get());
    gRecorded = nullptr;
}

TEST(NiCollisionGroup, WallsAreTakenAtTheirWorldPlacement) {
    // A fence built at z = 0 and moved to z = 30 by its parent node, with a scaled parent above that.
    RefPtr<NiNode> outer = new NiNode;
    outer->SetScale(2.0f);
    RefPtr<NiNode> inner = new NiNode;
    inner->SetTranslate({0, 0, 15});
    outer->AttachChild(inner);
    inner->AttachChild(MakeFence(0, -5, 5, 2));
    outer->Update(0);

    RefPtr<NiNode> ball = new NiNode;
    ball->SetTranslate({0, 1, 29});
    ball->Update(0);
    ball->SetVelocity({0, 0, 4});
    Recorded rec;
    gRecorded = &rec;
    ball->SetCollisionCallback(&Record);
    NiCollisionGroup group;
    group.AddCollider(ball);
    group.AddCollidee(outer);
    EXPECT_EQ(group.Test(0.5f), 1);
    ASSERT_EQ(rec.reports.size(), 1u);
    EXPECT_NEAR(rec.reports[0].time, 0.25f, 1e-5);
    EXPECT_NEAR(rec.reports[0].point.z, 30.0f, 1e-4);
    gRecorded = nullptr;
}

TEST(NiCollisionGroup, GridFindsWhatATestOfEveryTriangleFinds) {
    RefPtr<NiNode> ground = MakeStadiumGround(30, 100);
    RefPtr<NiNode> fence = MakeStadiumFence(400, 89, 4);
    NiCollisionGroup group;
    RefPtr<NiNode> ball = new NiNode;
    group.AddCollider(ball);
    group.AddCollidee(ground);
    group.AddCollidee(fence);
    ASSERT_EQ(group.GetTriangleCount(), 30u * 30u * 2u + 800u);

    // Collect every triangle for the brute-force reference.
    std::vector<Vec3> tris;
    for (NiNode* n : {ground.Get(), fence.Get()}) {
        auto* shape = static_cast<NiTriShape*>(n->GetAt(0));
        const NiTransform& xf = shape->GetWorldTransform();
        auto* d = shape->GetData();
        for (size_t i = 0; i < d->triangles.size(); ++i) tris.push_back(xf * d->vertices[d->triangles[i]]);
    }

    Recorded rec;
    gRecorded = &rec;
    ball->SetCollisionCallback(&Record);
    uint32_t seed = 12345;
    auto rnd = [&]() {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    int hits = 0;
    for (int trial = 0; trial < 400; ++trial) {
        Vec3 c(rnd() * 190 - 95, rnd() * 3, rnd() * 190 - 95);
        Vec3 v(rnd() * 120 - 60, rnd() * 60 - 30, rnd() * 120 - 60);
        ball->SetTranslate(c);
        ball->Update(0);
        ball->SetVelocity(v);
        float best = 2.0f;
        for (size_t i = 0; i < tris.size(); i += 3) {
            float f;
            Vec3 p, n;
            if (NiCollisionGroup::SweepSphereTriangle(c, 0.0f, v * 0.05f, tris[i], tris[i + 1], tris[i + 2], f, p, n))
                best = std::min(best, f);
        }
        rec.reports.clear();
        group.Test(0.05f);
        float got = 2.0f;
        for (auto& r : rec.reports) got = std::min(got, r.time / 0.05f);
        ASSERT_NEAR(got, best, 1e-5) << "trial " << trial;
        if (best <= 1.0f) ++hits;
    }
    EXPECT_GT(hits, 40);  // the sample must exercise contacts, not only misses
    gRecorded = nullptr;
}

TEST(NiCollisionGroup, DamagedIndicesAndDegenerateTrianglesAreLeftOut) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    data->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {2, 0, 0}};
    data->triangles = {0, 1, 9, 0, 1, 3, 0, 2, 1};  // out of range, zero area, good
    RefPtr<NiNode> wall = Wrap(new NiTriShape(data), "w");
    NiCollisionGroup group;
    group.AddCollidee(wall);
    EXPECT_EQ(group.GetTriangleCount(), 1u);
}

}  // namespace
