#pragma once
// Stateless geometry shared by the framework and the game: headings, distances and angles, look-at
// rotations, a ray against a cylinder, launch velocities for throws and pitches, a frustum test.
// Single floats throughout; radians unless a parameter says degrees; y is up.

#include "platform/NiCamera.h"
#include "platform/NiMath.h"

// Signed angle of v's ground projection from +z: +z gives 0, -x +pi/2, +x -pi/2, -z +pi.
float HeadingAngle(const Vec3& v);
float PointDistance(const float* a, const float* b);
// Angle between two directions; a zero vector counts as perpendicular.
float VectorAngle(const float* a, const float* b);
// Rotation with columns (side, up, forward) that turns +z toward 'to'. False (out unchanged) when the
// points coincide or up is parallel to the line.
bool BuildLookAtMatrix(const Vec3& from, const Vec3& to, const Vec3& up, Mat3& out);
// Local rotation that points the camera's +x axis at the target, in its parent's frame. The camera is
// not changed.
bool CameraLookAt(const NiCamera* camera, const Vec3& target, const Vec3& up, Mat3& out);
// The ray P + t D against the infinite cylinder of the given radius around C + k A. behind is set when
// the ray passes on the negative side of the axis.
bool RayCylinderIntersect(const Vec3& origin, const Vec3& direction, const Vec3& axisPoint, const Vec3& axisDir,
                          const float& radius, float& tIn, float& tOut, bool& behind);
// Launch at the given speed that covers the distance over flat ground (45 degrees when out of reach),
// no steeper than the largest angle.
bool LaunchVelocityForSpeed(const Vec3& from, const Vec3& to, float speed, Vec3& velocity, float& time,
                            float largestAngleDegrees);
// Launch at the given angle (0 to 90 exclusive) with the speed that covers the distance.
bool LaunchVelocityForAngle(const Vec3& from, const Vec3& to, float angleDegrees, Vec3& velocity, float& time);
// Whether the point lies inside every view-volume plane of the camera; true when there is no camera.
bool PointInCameraFrustum(const Vec3& point, RefPtr<NiCamera> camera);
