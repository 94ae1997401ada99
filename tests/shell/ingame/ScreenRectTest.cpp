// The translucent backing in both game cameras' screen-polygon lists.

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/nixScreenPolyRect.h"
#include "game/field/GameServices.h"
#include "game/field/qvtRevarazaScene.h"
#include "platform/NiHeadlessRenderer.h"
#include "shell/ingame/ScreenRect.h"
#include "tests/support/SoundDevice.h"

namespace {

class ScreenRectTest : public SoundDeviceTest {
protected:
    // The display is set before Init, and the scene is published in gGameServices only once Init
    // has succeeded, since ScreenRect is handed no scene of its own.
    void SetUp() override {
        SoundDeviceTest::SetUp();
        mScene = new qvtRevarazaScene;
        mScene->SetDisplay(new NiHeadlessRenderer);
        ASSERT_TRUE(mScene->Init());
        gGameServices.scene = mScene;
    }
    // Undone in reverse: the global services let go of the scene before it shuts down.
    void TearDown() override {
        ResetGameServices();
        mScene->Shutdown();
        mScene = nullptr;
        SoundDeviceTest::TearDown();
    }
    // Counts by the polygon's address, so other entries in the list do not matter and a rectangle
    // added twice would give 2.
    int Entries(int camera, const ScreenRect& rect) const {
        const auto& list = mScene->GetCamera(camera)->GetScreenPolygons();
        return int(std::count_if(list.begin(), list.end(),
                                 [&](const auto& p) { return p.Get() == rect.GetPolygon()->GetPolygon(); }));
    }
    RefPtr<qvtRevarazaScene> mScene;
};

TEST_F(ScreenRectTest, ShownOnceInEachCameraHowEverOftenShown) {
    ScreenRect rect(10, 10, 415, 142);
    ASSERT_TRUE(rect.GetPolygon());
    EXPECT_EQ(Entries(0, rect), 0);
    rect.Show(true);
    rect.Show(true);
    EXPECT_EQ(Entries(0, rect), 1);
    EXPECT_EQ(Entries(1, rect), 1);
    rect.Show(false);
    rect.Show(false);  // hiding a hidden rectangle changes nothing
    EXPECT_EQ(Entries(0, rect), 0);
    EXPECT_EQ(Entries(1, rect), 0);
}

TEST_F(ScreenRectTest, DestructionTakesItOutOfTheCameras) {
    // Counts the entries that are not null, as the list may hold empty slots. The rectangle's own
    // polygon cannot be looked up once it is destroyed.
    auto occupied = [&](int camera) {
        const auto& list = mScene->GetCamera(camera)->GetScreenPolygons();
        return std::count_if(list.begin(), list.end(), [](const auto& p) { return bool(p); });
    };
    long before0 = occupied(0), before1 = occupied(1);
    {
        ScreenRect rect(0, 0, 10, 10);
        rect.Show(true);
        // Shows that the rectangle really was added; otherwise the counts after the block would
        // match even if destruction removed nothing.
        ASSERT_EQ(occupied(0), before0 + 1);
        ASSERT_EQ(occupied(1), before1 + 1);
    }
    EXPECT_EQ(occupied(0), before0);
    EXPECT_EQ(occupied(1), before1);
}

// Pixels of the 640 x 480 screen become fractions; the polygon's y runs upward.
TEST_F(ScreenRectTest, PixelsBecomeScreenFractions) {
    ScreenRect rect(10, 10, 415, 142);
    const NiScreenPolygon* polygon = rect.GetPolygon()->GetPolygon();
    ASSERT_EQ(polygon->GetVertexCount(), 4);
    const auto& v = polygon->GetVertices();
    // 10 / 640 = 0.015625 and 415 / 640 = 0.6484375. With y turned upward the top edge lies at 1 -
    // 0.0208333 = 0.9791667 and the bottom at 0.9791667 - 0.2958333 = 0.6833333, so vertex 0 is
    // the lower left corner.
    float left = 0.015625f, top = 10.0f / 480.0f, width = 0.6484375f, height = 142.0f / 480.0f;
    EXPECT_NEAR(v[0].x, left, 1e-6f);
    EXPECT_NEAR(v[1].x, left + width, 1e-6f);
    EXPECT_NEAR(v[2].y, 1.0f - top, 1e-6f);
    EXPECT_NEAR(v[0].y, 1.0f - top - height, 1e-6f);
    EXPECT_NEAR(height, 0.2958333f, 1e-6f);
}

}  // namespace
