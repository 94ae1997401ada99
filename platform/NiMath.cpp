#include "platform/NiMath.h"

const Vec3 Vec3::ZERO(0, 0, 0);
const Vec3 Vec3::UNIT_X(1, 0, 0);
const Vec3 Vec3::UNIT_Y(0, 1, 0);
const Vec3 Vec3::UNIT_Z(0, 0, 1);
const Mat3 Mat3::IDENTITY;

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
    r.scale = scale != 0.0f ? 1.0f / scale : 0.0f;
    r.translate = (r.rotate * translate) * -r.scale;
    return r;
}
