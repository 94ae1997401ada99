#pragma once
// The engine kit's single-precision vector, 3x3 rotation and transform.

#include <cmath>

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vec3& o) const { return !(*this == o); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    float Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 Cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float SqrLength() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(SqrLength()); }
    // Makes the vector unit length and answers the old length; a vector shorter than 1e-6 becomes zero.
    float Unitize() {
        float len = Length();
        if (len < 1e-6f) { x = y = z = 0.0f; return 0.0f; }
        x /= len; y /= len; z /= len;
        return len;
    }
    Vec3 Normalized() const { Vec3 v = *this; v.Unitize(); return v; }

    static const Vec3 ZERO;
    static const Vec3 UNIT_X;
    static const Vec3 UNIT_Y;
    static const Vec3 UNIT_Z;
};

inline Vec3 operator*(float s, const Vec3& v) { return v * s; }

// Row-major 3x3 matrix acting on column vectors: world = M * local.
struct Mat3 {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    Mat3() = default;
    Mat3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
        : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}} {}
    // The matrix whose columns are the three vectors.
    static Mat3 FromColumns(const Vec3& c0, const Vec3& c1, const Vec3& c2) {
        return Mat3(c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z);
    }
    static Mat3 RotationX(float radians);
    static Mat3 RotationY(float radians);
    static Mat3 RotationZ(float radians);
    // Rotation by the angle about the unit axis (right-handed).
    static Mat3 AxisAngle(const Vec3& axis, float radians);

    Vec3 GetColumn(int c) const { return {m[0][c], m[1][c], m[2][c]}; }
    void SetColumn(int c, const Vec3& v) { m[0][c] = v.x; m[1][c] = v.y; m[2][c] = v.z; }
    Vec3 GetRow(int r) const { return {m[r][0], m[r][1], m[r][2]}; }

    Mat3 operator*(const Mat3& o) const;
    Vec3 operator*(const Vec3& v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    Mat3 Transpose() const;
    bool operator==(const Mat3& o) const;

    static const Mat3 IDENTITY;
};

// Rotation, translation and uniform scale: world point = R * (s * p) + t.
struct NiTransform {
    Mat3 rotate;
    Vec3 translate;
    float scale = 1.0f;

    Vec3 operator*(const Vec3& p) const { return rotate * (p * scale) + translate; }
    NiTransform operator*(const NiTransform& child) const {
        NiTransform r;
        r.rotate = rotate * child.rotate;
        r.translate = rotate * (child.translate * scale) + translate;
        r.scale = scale * child.scale;
        return r;
    }
    NiTransform Inverse() const;
};

// Bounding sphere.
struct NiBound {
    Vec3 center;
    float radius = 0.0f;
};

struct NiColor {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

struct NiColorA {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

struct NiPoint2 {
    float x = 0.0f, y = 0.0f;
};

// Unit quaternion (w, x, y, z) for rotation keys; converts to and from the rotation matrix.
struct NiQuaternion {
    float w = 1.0f, x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr NiQuaternion() = default;
    constexpr NiQuaternion(float aw, float ax, float ay, float az) : w(aw), x(ax), y(ay), z(az) {}
    bool operator==(const NiQuaternion& o) const { return w == o.w && x == o.x && y == o.y && z == o.z; }

    Mat3 ToRotation() const;
    static NiQuaternion FromRotation(const Mat3& m);
    // Shortest-arc spherical interpolation, t in [0, 1].
    static NiQuaternion Slerp(float t, const NiQuaternion& a, const NiQuaternion& b);
    static float Dot(const NiQuaternion& a, const NiQuaternion& b) {
        return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Slerp along the arc the two quaternions span as given (no sign flip): a negative dot product
    // takes the long way, so the fraction u matches an arc measured as acos(Dot(a, b)).
    static NiQuaternion SlerpArc(const NiQuaternion& a, const NiQuaternion& b, float u);
};
