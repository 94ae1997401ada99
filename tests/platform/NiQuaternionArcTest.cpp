#include <gtest/gtest.h>

#include <cmath>

#include "platform/NiMath.h"

namespace {

void ExpectMatNear(const Mat3& a, const Mat3& b, float tol) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << i << "," << j;
}

TEST(NiQuaternionArc, RotationRoundTripsThroughEveryBranch) {
    // Angles near pi push the conversion into its off-diagonal branches.
    const struct { Vec3 axis; float angle; } cases[] = {
        {{0, 1, 0}, 0.3f}, {{1, 0, 0}, 3.0f}, {{0, 1, 0}, 3.1f}, {{0, 0, 1}, 3.1f}, {{0.6f, 0, 0.8f}, 2.0f}, {{0, 0, 1}, 0.0f},
    };
    for (auto& c : cases) {
        Mat3 m = Mat3::AxisAngle(c.axis, c.angle);
        NiQuaternion q = NiQuaternion::FromRotation(m);
        EXPECT_NEAR(NiQuaternion::Dot(q, q), 1.0f, 1e-5);
        // Half-angle relation: |w| = cos(angle / 2).
        EXPECT_NEAR(std::fabs(q.w), std::cos(c.angle / 2), 1e-4);
        ExpectMatNear(q.ToRotation(), m, 1e-5f);
    }
}

TEST(NiQuaternionArc, SlerpHalfwayIsHalfTheRotation) {
    NiQuaternion a = NiQuaternion::FromRotation(Mat3::IDENTITY);
    NiQuaternion b = NiQuaternion::FromRotation(Mat3::RotationY(1.2f));
    ExpectMatNear(NiQuaternion::SlerpArc(a, b, 0.5f).ToRotation(), Mat3::RotationY(0.6f), 1e-5f);
    ExpectMatNear(NiQuaternion::SlerpArc(a, b, 0.0f).ToRotation(), Mat3::IDENTITY, 1e-6f);
    ExpectMatNear(NiQuaternion::SlerpArc(a, b, 1.0f).ToRotation(), Mat3::RotationY(1.2f), 1e-5f);
    // Nearly equal ends do not divide by a vanishing sine.
    NiQuaternion c = NiQuaternion::FromRotation(Mat3::RotationY(1e-7f));
    NiQuaternion s = NiQuaternion::SlerpArc(a, c, 0.5f);
    EXPECT_TRUE(std::isfinite(s.w) && std::isfinite(s.y));
    EXPECT_NEAR(s.w, 1.0f, 1e-6);
}

}  // namespace

namespace {
TEST(NiQuaternionArc, NegativeDotTakesTheLongWayUnlikeTheShortestArc) {
    NiQuaternion a;
    NiQuaternion q = NiQuaternion::FromRotation(Mat3::RotationY(0.4f));
    NiQuaternion b(-q.w, -q.x, -q.y, -q.z);  // the same rotation, opposite sign
    Mat3 longWay = NiQuaternion::SlerpArc(a, b, 0.5f).ToRotation();
    Mat3 shortWay = NiQuaternion::Slerp(0.5f, a, b).ToRotation();
    // Half of the 2 pi - 0.4 turn the other way round, versus half of 0.4.
    EXPECT_NEAR(longWay.m[0][0], std::cos(3.14159265f - 0.2f), 1e-4);
    EXPECT_NEAR(shortWay.m[0][0], std::cos(0.2f), 1e-4);
}
}  // namespace
