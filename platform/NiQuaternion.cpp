/*
 * Converts between 3x3 rotation matrices and unit quaternions and blends two orientations.
 * FromRotation and ToRotation undo each other up to sign, since q and -q give the same matrix.
 * Slerp normalises its result, but nothing here normalises an input, so callers pass pure
 * rotations and unit quaternions.
 */
#include "platform/NiQuaternion.h"

#include <cmath>

NiQuaternion NiQuaternion::FromRotation(const Mat3& r) {
    const auto& m = r.m;
    float trace = m[0][0] + m[1][1] + m[2][2];
    NiQuaternion q;
    // Take the root of the largest diagonal term so the division stays well conditioned.
    if (trace > 0.0f) {
        // In each branch s is four times the component that gets 0.25f * s. For the identity the
        // trace is 3, so s = sqrt(4) * 2 = 4, w = 1 and x, y and z are 0.
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m[2][1] - m[1][2]) / s;
        q.y = (m[0][2] - m[2][0]) / s;
        q.z = (m[1][0] - m[0][1]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
        q.w = (m[2][1] - m[1][2]) / s;
        q.x = 0.25f * s;
        q.y = (m[0][1] + m[1][0]) / s;
        q.z = (m[0][2] + m[2][0]) / s;
    } else if (m[1][1] > m[2][2]) {
        float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
        q.w = (m[0][2] - m[2][0]) / s;
        q.x = (m[0][1] + m[1][0]) / s;
        q.y = 0.25f * s;
        q.z = (m[1][2] + m[2][1]) / s;
    } else {
        float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
        q.w = (m[1][0] - m[0][1]) / s;
        q.x = (m[0][2] + m[2][0]) / s;
        q.y = (m[1][2] + m[2][1]) / s;
        q.z = 0.25f * s;
    }
    return q;
}

Mat3 NiQuaternion::ToRotation() const {
    float xx = x * x, yy = y * y, zz = z * z;
    float xy = x * y, xz = x * z, yz = y * z;
    float wx = w * x, wy = w * y, wz = w * z;
    return Mat3(1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy),
                2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx),
                2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy));
}

NiQuaternion NiQuaternion::Slerp(const NiQuaternion& a, const NiQuaternion& b, float u) {
    float c = Dot(a, b);
    // Rounding can push the dot product of two unit quaternions just past 1, where acos would
    // return NaN.
    if (c > 1.0f) c = 1.0f;
    if (c < -1.0f) c = -1.0f;
    float angle = std::acos(c);
    float s = std::sin(angle);
    float wa, wb;
    if (std::fabs(s) < 1e-5f) {
        // Nearly parallel arc: a straight blend, renormalised below, is exact enough.
        wa = 1.0f - u;
        wb = u;
    } else {
        wa = std::sin((1.0f - u) * angle) / s;
        wb = std::sin(u * angle) / s;
    }
    NiQuaternion q(wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z);
    float len = std::sqrt(Dot(q, q));
    // Opposite inputs cancel out at u = 0.5; a blend that short has no direction to normalise, so
    // b is returned.
    if (len < 1e-6f) return b;
    return NiQuaternion(q.w / len, q.x / len, q.y / len, q.z / len);
}
