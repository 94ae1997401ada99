/*
 * Builds and combines rotations as matrices and as quaternions, and blends between two
 * quaternions. The transform inverse and the matrix-to-quaternion conversion both rely on the
 * matrix being a pure rotation, since neither removes scale or skew from it. Both blends weight
 * their inputs by sines, switch to straight weights where the sine nears zero, and renormalise the
 * result.
 */
#include "platform/NiMath.h"

const Vec3 Vec3::ZERO(0, 0, 0);
const Vec3 Vec3::UNIT_X(1, 0, 0);
const Vec3 Vec3::UNIT_Y(0, 1, 0);
const Vec3 Vec3::UNIT_Z(0, 0, 1);
const Mat3 Mat3::IDENTITY;

// A quarter turn takes +y to +z here, +z to +x in RotationY and +x to +y in RotationZ.
Mat3 Mat3::RotationX(float a) {
    float c = std::cos(a), s = std::sin(a);
    return Mat3(1, 0, 0, 0, c, -s, 0, s, c);
}

Mat3 Mat3::RotationY(float a) {
    float c = std::cos(a), s = std::sin(a);
    return Mat3(c, 0, s, 0, 1, 0, -s, 0, c);
}

Mat3 Mat3::RotationZ(float a) {
    float c = std::cos(a), s = std::sin(a);
    return Mat3(c, -s, 0, s, c, 0, 0, 0, 1);
}

// The axis is not normalised here, so one of another length gives a matrix that is no longer a
// pure rotation.
Mat3 Mat3::AxisAngle(const Vec3& u, float a) {
    float c = std::cos(a), s = std::sin(a), t = 1.0f - c;
    return Mat3(t * u.x * u.x + c, t * u.x * u.y - s * u.z, t * u.x * u.z + s * u.y,
                t * u.x * u.y + s * u.z, t * u.y * u.y + c, t * u.y * u.z - s * u.x,
                t * u.x * u.z - s * u.y, t * u.y * u.z + s * u.x, t * u.z * u.z + c);
}

Mat3 Mat3::operator*(const Mat3& o) const {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
}

Mat3 Mat3::Transpose() const {
    return Mat3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]);
}

bool Mat3::operator==(const Mat3& o) const {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (m[i][j] != o.m[i][j]) return false;
    return true;
}

NiTransform NiTransform::Inverse() const {
    NiTransform r;
    r.rotate = rotate.Transpose();
    // A zero scale cannot be undone; the result then sends every point to the origin instead of
    // dividing by zero.
    r.scale = scale != 0.0f ? 1.0f / scale : 0.0f;
    // Solves p = R^T * (q - t) / s for the constant part. With no rotation, scale 2 and t =
    // (4,0,0), this gives scale 0.5 and (-2,0,0), so 6 maps back to 1.
    r.translate = (r.rotate * translate) * -r.scale;
    return r;
}

Mat3 NiQuaternion::ToRotation() const {
    float n = w * w + x * x + y * y + z * z;
    // Dividing by the squared length lets a quaternion that is not unit length still give a pure
    // rotation; an all-zero one gives the identity.
    float s = n > 0.0f ? 2.0f / n : 0.0f;
    float xx = x * x * s, yy = y * y * s, zz = z * z * s;
    float xy = x * y * s, xz = x * z * s, yz = y * z * s;
    float wx = w * x * s, wy = w * y * s, wz = w * z * s;
    return Mat3(1 - yy - zz, xy - wz, xz + wy, xy + wz, 1 - xx - zz, yz - wx, xz - wy, yz + wx, 1 - xx - yy);
}

NiQuaternion NiQuaternion::FromRotation(const Mat3& r) {
    const auto& m = r.m;
    float trace = m[0][0] + m[1][1] + m[2][2];
    NiQuaternion q;
    // Each branch divides by four times a component known to be large. A half turn about x has
    // diagonal (1,-1,-1) and trace -1, which would make s zero here; the next branch gets s = 4
    // and x = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {0.25f * s, (m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s};
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
        q = {(m[2][1] - m[1][2]) / s, 0.25f * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s};
    } else if (m[1][1] > m[2][2]) {
        float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
        q = {(m[0][2] - m[2][0]) / s, (m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s};
    } else {
        float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
        q = {(m[1][0] - m[0][1]) / s, (m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s};
    }
    return q;
}

NiQuaternion NiQuaternion::Slerp(float t, const NiQuaternion& a, const NiQuaternion& bIn) {
    NiQuaternion b = bIn;
    float cosom = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    // A quaternion and its negative are the same rotation, so flipping b picks the shorter arc.
    if (cosom < 0.0f) {
        cosom = -cosom;
        b = {-b.w, -b.x, -b.y, -b.z};
    }
    float k0, k1;
    if (cosom > 0.9995f) {
        k0 = 1.0f - t;
        k1 = t;
    } else {
        float omega = std::acos(cosom), sinom = std::sin(omega);
        k0 = std::sin((1.0f - t) * omega) / sinom;
        k1 = std::sin(t * omega) / sinom;
    }
    NiQuaternion r{k0 * a.w + k1 * b.w, k0 * a.x + k1 * b.x, k0 * a.y + k1 * b.y, k0 * a.z + k1 * b.z};
    float n = std::sqrt(r.w * r.w + r.x * r.x + r.y * r.y + r.z * r.z);
    if (n > 0.0f) r = {r.w / n, r.x / n, r.y / n, r.z / n};
    return r;
}

NiQuaternion NiQuaternion::SlerpArc(const NiQuaternion& a, const NiQuaternion& b, float u) {
    float c = Dot(a, b);
    // Rounding can push the dot product of unit quaternions just past 1, where acos gives NaN.
    if (c > 1.0f) c = 1.0f;
    if (c < -1.0f) c = -1.0f;
    float angle = std::acos(c);
    float s = std::sin(angle);
    float wa, wb;
    if (std::fabs(s) < 1e-5f) {
        // Nearly parallel: a straight blend, renormalised below, is exact enough.
        wa = 1.0f - u;
        wb = u;
    } else {
        wa = std::sin((1.0f - u) * angle) / s;
        wb = std::sin(u * angle) / s;
    }
    NiQuaternion q(wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z);
    float len = std::sqrt(Dot(q, q));
    // Opposite inputs cancel halfway along the blend, leaving no direction to normalise.
    if (len < 1e-6f) return b;
    return NiQuaternion(q.w / len, q.x / len, q.y / len, q.z / len);
}
