/*
 * Builds the matrix from one cosine and sine, replacing out entirely.
 */
#include "game/field/Mat3SetYRotation.h"

#include <cmath>

void Mat3SetYRotation(Mat3& out, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    out = Mat3(c, 0.0f, -s, 0.0f, 1.0f, 0.0f, s, 0.0f, c);
}
