#pragma once
// Unit quaternion (w, x, y, z) for orientations, with conversion to and from rotation matrices and slerp.

#include "platform/NiMath.h"

struct NiQuaternion {
    float w = 1.0f, x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr NiQuaternion() = default;
    constexpr NiQuaternion(float aw, float ax, float ay, float az) : w(aw), x(ax), y(ay), z(az) {}

    // The quaternion of a rotation matrix (Mat3 acting on column vectors).
    static NiQuaternion FromRotation(const Mat3& m);
    Mat3 ToRotation() const;

    static float Dot(const NiQuaternion& a, const NiQuaternion& b) {
        return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Spherical interpolation from a (u = 0) to b (u = 1) along the arc their dot product spans; no
    // sign flip, so a negative dot product takes the long way round.
    static NiQuaternion Slerp(const NiQuaternion& a, const NiQuaternion& b, float u);

    bool operator==(const NiQuaternion& o) const { return w == o.w && x == o.x && y == o.y && z == o.z; }
};
