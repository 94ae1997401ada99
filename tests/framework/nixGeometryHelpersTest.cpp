#include <gtest/gtest.h>

#include <cmath>

#include "framework/nixGeometryHelpers.h"
#include "platform/NiNode.h"

namespace {

const float kPi = 3.14159265f;

TEST(nixGeometryHelpers, HeadingAngleTable) {
    const struct { Vec3 v; float expected; } cases[] = {
        {{0, 5, 0}, 0.0f}, {{0, 0, 1}, 0.0f}, {{0, 0, -1}, kPi}, {{-1, 0, 0}, kPi / 2},
        {{1, 0, 0}, -kPi / 2}, {{1, 0, 1}, -kPi / 4}, {{-3, 7, -3}, 3 * kPi / 4},
    };
    for (auto& c : cases) EXPECT_NEAR(HeadingAngle(c.v), c.expected, 1e-5) << c.v.x << "," << c.v.z;
    EXPECT_GT(HeadingAngle({0, 0, -1}), 0.0f);  // +pi, never -pi
}

TEST(nixGeometryHelpers, DistanceAndVectorAngle) {
    float a[3] = {1, 2, 3}, b[3] = {4, 6, 3};
    EXPECT_FLOAT_EQ(PointDistance(a, b), 5.0f);
    float x[3] = {1, 0, 0}, mx[3] = {-2, 0, 0}, zero[3] = {0, 0, 0}, diag[3] = {3, 3, 0};
    EXPECT_NEAR(VectorAngle(x, mx), kPi, 1e-6);
    EXPECT_NEAR(VectorAngle(x, zero), kPi / 2, 1e-6);
    EXPECT_NEAR(VectorAngle(x, diag), kPi / 4, 1e-6);
}

TEST(nixGeometryHelpers, BuildLookAtMatrixTurnsZTowardTheTarget) {
    Mat3 out;
    ASSERT_TRUE(BuildLookAtMatrix({1, 0, 1}, {4, 0, 5}, {0, 1, 0}, out));
    Vec3 f = out * Vec3::UNIT_Z;
    EXPECT_NEAR((f - Vec3(0.6f, 0, 0.8f)).Length(), 0.0f, 1e-6);
    EXPECT_NEAR((out * Vec3::UNIT_Y - Vec3::UNIT_Y).Length(), 0.0f, 1e-6);
    // Columns (side, up, forward) with side = up x forward.
    EXPECT_NEAR((out.GetColumn(0) - Vec3(0.8f, 0, -0.6f)).Length(), 0.0f, 1e-6);

    Mat3 keep = Mat3::RotationX(0.3f), unchanged = keep;
    EXPECT_FALSE(BuildLookAtMatrix({0, 0, 0}, {0, 5, 0}, {0, 1, 0}, keep));
    EXPECT_EQ(keep, unchanged);
    EXPECT_FALSE(BuildLookAtMatrix({1, 1, 1}, {1, 1, 1}, {0, 1, 0}, keep));
    EXPECT_EQ(keep, unchanged);
}

TEST(nixGeometryHelpers, CameraLookAtPointsTheCameraAxisAtTheTarget) {
    RefPtr<NiCamera> cam = new NiCamera;
    cam->SetTranslate({0, 5, -10});
    cam->Update(0);
    Mat3 out;
    ASSERT_TRUE(CameraLookAt(cam, {0, 5, 10}, {0, 1, 0}, out));
    EXPECT_NEAR((out.GetColumn(0) - Vec3(0, 0, 1)).Length(), 0.0f, 1e-6);
    EXPECT_NEAR((out.GetColumn(1) - Vec3(0, 1, 0)).Length(), 0.0f, 1e-6);
    EXPECT_NEAR((out.GetColumn(2) - Vec3(-1, 0, 0)).Length(), 0.0f, 1e-6);

    // Under a parent turned a quarter about y the rotation is given in the parent's frame.
    RefPtr<NiNode> parent = new NiNode;
    parent->SetRotate(Mat3::RotationY(kPi / 2));
    parent->AttachChild(cam);
    cam->SetTranslate({0, 0, 0});
    parent->Update(0);
    ASSERT_TRUE(CameraLookAt(cam, {7, 0, 0}, {0, 1, 0}, out));
    Vec3 worldAxis = parent->GetWorldRotate() * (out * Vec3::UNIT_X);
    EXPECT_NEAR((worldAxis - Vec3(1, 0, 0)).Length(), 0.0f, 1e-6);

    EXPECT_FALSE(CameraLookAt(nullptr, {0, 0, 0}, {0, 1, 0}, out));
    EXPECT_FALSE(CameraLookAt(cam, cam->GetWorldTranslate(), {0, 1, 0}, out));
    EXPECT_FALSE(CameraLookAt(cam, {0, 9, 0}, {0, 1, 0}, out));
}

TEST(nixGeometryHelpers, RayCylinderIntersect) {
    float tIn = -1, tOut = -1;
    bool behind = true;
    // Ray along +x through the axis of a vertical cylinder of radius 2 at x = 5.
    ASSERT_TRUE(RayCylinderIntersect({0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {0, 1, 0}, 2.0f, tIn, tOut, behind));
    EXPECT_NEAR(tIn, 3.0f, 1e-5);
    EXPECT_NEAR(tOut, 7.0f, 1e-5);
    // Offset by 1.2 sideways: half chord sqrt(4 - 1.44) = 1.6.
    ASSERT_TRUE(RayCylinderIntersect({0, 0, 1.2f}, {1, 0, 0}, {5, 0, 0}, {0, 1, 0}, 2.0f, tIn, tOut, behind));
    EXPECT_NEAR(tIn, 3.4f, 1e-5);
    EXPECT_NEAR(tOut, 6.6f, 1e-5);
    bool other = behind;
    ASSERT_TRUE(RayCylinderIntersect({0, 0, -1.2f}, {1, 0, 0}, {5, 0, 0}, {0, 1, 0}, 2.0f, tIn, tOut, behind));
    EXPECT_NE(behind, other);
    float keepIn = tIn;
    EXPECT_FALSE(RayCylinderIntersect({0, 0, 2.5f}, {1, 0, 0}, {5, 0, 0}, {0, 1, 0}, 2.0f, tIn, tOut, behind));
    EXPECT_EQ(tIn, keepIn);
}

// Flies the launch without drag and answers where it crosses the target's height on the way down.
Vec3 Fly(const Vec3& from, const Vec3& v, float time) {
    return from + v * time + Vec3(0, -4.9f, 0) * (time * time);
}

TEST(nixGeometryHelpers, LaunchForSpeedReachesAFlatTarget) {
    Vec3 from(0, 1, 0), to(20, 1, 15), v;
    float time;
    ASSERT_TRUE(LaunchVelocityForSpeed(from, to, 25.0f, v, time, 45.0f));
    EXPECT_NEAR(v.Length(), 25.0f, 1e-4);
    // Independent: range of speed u at angle a is u^2 sin 2a / g.
    float angle = std::asin(v.y / 25.0f);
    EXPECT_NEAR(25.0f * 25.0f * std::sin(2 * angle) / 9.8f, 25.0f, 1e-3);
    EXPECT_NEAR((Fly(from, v, time) - to).Length(), 0.0f, 1e-3);

    // Out of reach: 45 degrees, or the largest angle when smaller.
    ASSERT_TRUE(LaunchVelocityForSpeed({0, 0, 0}, {0, 0, 30}, 10.0f, v, time, 60.0f));
    EXPECT_NEAR(std::atan2(v.y, v.z), kPi / 4, 1e-5);
    ASSERT_TRUE(LaunchVelocityForSpeed({0, 0, 0}, {0, 0, 30}, 10.0f, v, time, 20.0f));
    EXPECT_NEAR(std::atan2(v.y, v.z), 20 * 0.0174533f, 1e-5);
    EXPECT_NEAR(time, 30.0f / (10.0f * std::cos(20 * 0.0174533f)), 1e-4);
}

TEST(nixGeometryHelpers, LaunchForAngleReachesAFlatTarget) {
    Vec3 from(0, 1, 0), to(-6, 1, 8), v;
    float time;
    ASSERT_TRUE(LaunchVelocityForAngle(from, to, 30.0f, v, time));
    EXPECT_NEAR(std::atan2(v.y, std::hypot(v.x, v.z)), kPi / 6, 1e-5);
    EXPECT_NEAR((Fly(from, v, time) - to).Length(), 0.0f, 1e-3);
}

TEST(nixGeometryHelpers, LaunchForAngleDividesByTheFullDistance) {
    // A pitch from 1.5 m high to a point on the ground 12 m ahead: distance 12.0934 m. The horizontal
    // direction is scaled by 12 / 12.0934, a slower horizontal speed than the launch speed's share.
    Vec3 from(0, 1.5f, 0), to(0, 0, 12), v;
    float time;
    ASSERT_TRUE(LaunchVelocityForAngle(from, to, 10.0f, v, time));
    float dist = std::sqrt(12.0f * 12.0f + 1.5f * 1.5f);
    float speed = std::sqrt(dist * 9.8f / std::sin(20.0f * 0.0174533f));
    EXPECT_NEAR(v.z, speed * std::cos(10.0f * 0.0174533f) * (12.0f / dist), 1e-4);
    EXPECT_NEAR(v.y, speed * std::sin(10.0f * 0.0174533f), 1e-4);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_NEAR(time, dist / (speed * std::cos(10.0f * 0.0174533f)), 1e-5);
    // Divided by the horizontal length instead, v.z would be the whole speed x cos(10 degrees).
    EXPECT_LT(v.z, speed * std::cos(10.0f * 0.0174533f) - 0.05f);

    ASSERT_TRUE(LaunchVelocityForAngle(from, to, 0.0f, v, time));
    EXPECT_TRUE(std::isnan(v.z) || std::isinf(v.z));
}

TEST(nixGeometryHelpers, PointInCameraFrustum) {
    RefPtr<NiCamera> cam = new NiCamera;
    cam->SetTranslate({0, 2, 0});
    cam->LookAt({0, 2, 10});
    cam->Update(0);
    EXPECT_TRUE(PointInCameraFrustum({0, 2, 10}, cam));
    EXPECT_TRUE(PointInCameraFrustum({4, 2, 10}, cam));    // right edge is 0.5 at distance 1
    EXPECT_FALSE(PointInCameraFrustum({6, 2, 10}, cam));
    EXPECT_FALSE(PointInCameraFrustum({0, 2, -10}, cam));  // behind
    EXPECT_FALSE(PointInCameraFrustum({0, 2, 0.5f}, cam)); // nearer than the near plane
    EXPECT_FALSE(PointInCameraFrustum({0, 2, 2000}, cam)); // beyond the far plane
    EXPECT_FALSE(PointInCameraFrustum({0, 6, 10}, cam));   // above: top is 0.375 at distance 1
    EXPECT_TRUE(PointInCameraFrustum({0, 100, 0}, nullptr));
}

}  // namespace
