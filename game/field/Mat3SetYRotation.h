#pragma once
// The rotation the squads and roles turn figures with: by a about the vertical, rows
// (cos a, 0, -sin a), (0, 1, 0), (sin a, 0, cos a). Its sign is the opposite of Mat3::RotationY.

#include "platform/NiMath.h"

void Mat3SetYRotation(Mat3& out, float radians);
