// The figures' turn about the vertical: its rows, and its sign against the engine's y rotation.

#include <gtest/gtest.h>

#include <cmath>

#include "game/field/Mat3SetYRotation.h"

namespace {

TEST(Mat3SetYRotationTest, RowsAndTheSignOppositeToTheEngineRotation) {
    for (float a : {0.0f, 0.3f, 1.5707964f, -2.0f, 3.1f}) {
        SCOPED_TRACE(a);
        Mat3 m;
        Mat3SetYRotation(m, a);
        const float c = std::cos(a), s = std::sin(a);
        const float rows[3][3] = {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
        const Mat3 engine = Mat3::RotationY(-a);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(m.m[i][j], rows[i][j], 1e-6f) << i << j;
                EXPECT_NEAR(m.m[i][j], engine.m[i][j], 1e-6f) << i << j;
            }
    }
}

}  // namespace
