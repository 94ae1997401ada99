// The loading screen while the player animations load: the bar is shown at most 30 times a second
// of the load, whatever the number of steps, and the full bar is the last picture before the menu.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/field/AnimationLibrary.h"
#include "platform/NiHeadlessRenderer.h"
#include "platform/PlatformClock.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/TeamPhotoWindow.h"
#include "tests/support/InstalledGame.h"
#include "tests/support/SceneFixtures.h"

namespace {

uint64_t gNow = 0;
uint64_t FakeClock() { return gNow; }

class LoadingScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.Init());
        app.ChangeScreen(SCREEN_TEAM_PHOTO);
        window = dynamic_cast<TeamPhotoWindow*>(app.GetCurrentScreen());
        ASSERT_NE(window, nullptr);
        gNow = 1000;
        PlatformSetClockSource(&FakeClock);
    }
    void TearDown() override {
        PlatformSetClockSource(nullptr);
        ClearAnimationLibrary();
    }
    static int Presents() { return InstalledGame::Renderer()->GetPresentCount(); }
    // The bar's last pixels hold its orange-red fill.
    static bool BarFullyShown() {
        std::vector<uint8_t> rgb;
        InstalledGame::Renderer()->ReadBackBuffer(rgb);
        scenefix::Rgb p = scenefix::Pixel(rgb, 466, 462);
        return p.r > 200 && p.g < 90 && p.b < 40;
    }
    InstalledGame game;
    TestRevarazaApp app;
    TeamPhotoWindow* window = nullptr;
};

}  // namespace

TEST_F(LoadingScreen, ShowsAtMostThirtyPicturesASecondOfTheLoad) {
    struct Case {
        int steps, msPerStep;
        int atLeast, atMost;  // pictures shown
    } cases[] = {
        {400, 5, 55, 60},  // two seconds in many short steps
        {20, 100, 20, 20},  // slow steps: each one shown
        {109, 0, 1, 1},     // the whole load within one clock tick: the first step only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        gNow += 1000;
        const int before = Presents();
        for (int i = 1; i <= c.steps; ++i) {
            gNow += uint64_t(c.msPerStep);
            TeamPhotoWindow::OnLoadProgress(float(i) / float(c.steps), window);
        }
        EXPECT_GE(Presents() - before, c.atLeast);
        EXPECT_LE(Presents() - before, c.atMost);
    }
}

TEST_F(LoadingScreen, TheFullBarIsShownBeforeTheMenu) {
    // The clock stands still: only the first step of the load is due, the rest is owed at its end.
    const int before = Presents();
    EXPECT_EQ(window->Update(0.0f, 0.0f), SCREEN_MAIN_MENU);
    EXPECT_LE(Presents() - before, 3) << "the window's own frame, the first step and the full bar";
    EXPECT_TRUE(BarFullyShown());
}
