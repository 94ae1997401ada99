#include "framework/nixGeometryHelpers.h"

#include <cmath>
#include <vector>

#include "platform/NiNode.h"

namespace {

const float kPi = 3.14159265358979f;
const float kDegToRad = 0.0174533f;
const float kGravity = 9.8f;

// Divide by the length; zero when the length is 1e-6 or less.
Vec3 Normalise(const Vec3& v) {
    float len = v.Length();
    return len <= 1e-6f ? Vec3::ZERO : v / len;
}

// Side, up and forward axes of a frame looking along d, its up as near `up` as it can be; false when d
// is (nearly) zero or parallel to up.
bool LookAxes(const Vec3& d, const Vec3& up, Vec3& s, Vec3& u, Vec3& f) {
    if (d.SqrLength() < 1e-10f) return false;
    f = Normalise(d);
    s = Normalise(up.Cross(f));
    if (s.SqrLength() < 0.5f) return false;
    u = Normalise(f.Cross(s));
    return !(u.SqrLength() < 0.5f);
}

// A launch at `speed` rising at `angle` radians toward the ground direction of d, taken as d's x and z
// divided by `length` (none when the length is 1e-6 or less); time is how long its ground speed takes
// to cover `dist`.
void AimLaunch(const Vec3& d, float length, float dist, float speed, float angle, Vec3& velocity, float& time) {
    float nx = 0.0f, nz = 0.0f;
    if (length > 1e-6f) {
        nx = d.x / length;
        nz = d.z / length;
    }
    float c = std::cos(angle);
    velocity = Vec3(speed * c * nx, speed * std::sin(angle), speed * c * nz);
    time = dist / (speed * c);
}

}  // namespace

float HeadingAngle(const Vec3& v) {
    if (v.x == 0.0f && v.z == 0.0f) return 0.0f;
    float len = std::sqrt(v.z * v.z + v.x * v.x);
    float nx = 0.0f, nz = 0.0f;
    if (len > 1e-6f) {
        nx = v.x / len;
        nz = v.z / len;
    }
    float a = nz <= -1.0f ? kPi : (nz >= 1.0f ? 0.0f : std::acos(nz));
    return nx <= 0.0f ? a : -a;
}

float PointDistance(const float* a, const float* b) {
    float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float VectorAngle(const float* a, const float* b) {
    Vec3 na = Normalise(Vec3(a[0], a[1], a[2]));
    Vec3 nb = Normalise(Vec3(b[0], b[1], b[2]));
    float c = na.Dot(nb);
    if (c < -1.0f) return kPi;
    if (c > 1.0f) return 0.0f;
    return std::acos(c);
}

bool BuildLookAtMatrix(const Vec3& from, const Vec3& to, const Vec3& up, Mat3& out) {
    Vec3 s, u, f;
    if (!LookAxes(to - from, up, s, u, f)) return false;
    out = Mat3::FromColumns(s, u, f);
    return true;
}

bool CameraLookAt(const NiCamera* camera, const Vec3& target, const Vec3& up, Mat3& out) {
    if (!camera) return false;
    Vec3 s, u, f;
    if (!LookAxes(camera->GetWorldTranslate() - target, up, s, u, f)) return false;
    if (const NiNode* parent = camera->GetParent()) {
        Mat3 toParent = parent->GetWorldRotate().Transpose();
        s = toParent * s;
        u = toParent * u;
        f = toParent * f;
    }
    // Rows: the camera's right, up and view direction in its own frame (it looks along -f, i.e. +x).
    static const Mat3 kCameraAxes(0, 0, 1, 0, 1, 0, -1, 0, 0);
    out = Mat3::FromColumns(s, u, f) * kCameraAxes;
    return true;
}

bool RayCylinderIntersect(const Vec3& origin, const Vec3& direction, const Vec3& axisPoint, const Vec3& axisDir,
                          const float& radius, float& tIn, float& tOut, bool& behind) {
    Vec3 n = direction.Cross(axisDir);
    float len = n.Length();
    if (len <= 1e-6f) {
        n = Vec3::ZERO;
        len = 0.0f;
    } else {
        n = n / len;
    }
    Vec3 rc = origin - axisPoint;
    float d = n.Dot(rc);
    behind = d < 0.0f;
    if (std::fabs(d) > radius) return false;
    float t = -(rc.Cross(axisDir).Dot(n)) / len;
    Vec3 o = Normalise(n.Cross(axisDir));
    float h = std::fabs(std::sqrt(radius * radius - d * d) / o.Dot(direction));
    tIn = t - h;
    tOut = t + h;
    return true;
}

bool LaunchVelocityForSpeed(const Vec3& from, const Vec3& to, float speed, Vec3& velocity, float& time,
                            float largestAngleDegrees) {
    Vec3 d = to - from;
    float dist = d.Length();
    float x = -kGravity * dist / (speed * speed);
    float q = (x > -1.0f && x < 1.0f) ? std::asin(x) : (x >= 1.0f ? kPi / 2 : -kPi / 2);
    float angle = -0.5f * q;
    float largest = largestAngleDegrees * kDegToRad;
    if (angle > largest) angle = largest;
    AimLaunch(d, std::sqrt(d.x * d.x + d.z * d.z), dist, speed, angle, velocity, time);
    return true;
}

bool LaunchVelocityForAngle(const Vec3& from, const Vec3& to, float angleDegrees, Vec3& velocity, float& time) {
    Vec3 d = to - from;
    float dist = d.Length();
    float theta = angleDegrees * kDegToRad;
    float v = std::sqrt(dist * kGravity / std::sin(angleDegrees * 0.0349066f));
    // The direction is divided by the full three-dimensional length, not the horizontal one: pitches are
    // tuned to the slightly short horizontal speed this gives for a target below the release point.
    AimLaunch(d, dist, dist, v, theta, velocity, time);
    return true;
}

bool PointInCameraFrustum(const Vec3& point, RefPtr<NiCamera> camera) {
    if (!camera) return true;
    std::vector<NiPlane> planes;
    camera->GetWorldFrustumPlanes(planes);
    for (size_t i = planes.size(); i-- > 0;)
        if (planes[i].normal.Dot(point) - planes[i].constant < 0.0f) return false;
    return true;
}
