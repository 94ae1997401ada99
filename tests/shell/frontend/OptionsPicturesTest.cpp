// The three option windows drawn by the window's own renderer under the virtual X server: the
// meters show their levels, the value rows their texts, and a box waiting for its input is the
// opaque light box. REVARAZA_SCREENSHOT_DIR keeps the pictures for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/PlatformSettings.h"
#include "game/data/GameSettings.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/ControllerOptionsWindow.h"
#include "shell/frontend/KeyEntryBox.h"
#include "tests/support/FrontEndDriver.h"
#include "tests/support/SceneFixtures.h"

namespace {

using scenefix::CountPixels;
using scenefix::Rgb;

class OptionsPictures : public FrontEndDriver {
protected:
    void SetUp() override {
        FrontEndDriver::SetUp();
        if (IsSkipped()) return;
        realRenderer = true;
        Start();
    }
    // The lit segments of the meters, green to red; the unlit ones are grey, their frame dark.
    static bool Lit(Rgb p) { return p.b < 60 && std::max(p.r, p.g) > 100; }
};

}  // namespace

TEST_F(OptionsPictures, MetersShowTheirLevels) {
    ASSERT_TRUE(PlatformSettings::SetValue(GameSettings::GetRegistryKey(), "CrowdVolume", "10"));
    ASSERT_TRUE(PlatformSettings::SetValue(GameSettings::GetRegistryKey(), "NarratorVolume", "0"));
    ASSERT_TRUE(PlatformSettings::SetValue(GameSettings::GetRegistryKey(), "FXVolume", "3"));
    app->ChangeScreen(SCREEN_SOUND_OPTIONS);
    Frames(2);
    auto rgb = Screenshot("sound-options");
    ASSERT_EQ(rgb.size(), 640u * 480u * 3u);
    // Each lit segment is 15 x 16 pixels; the meters stand at x 400, one row every 28 pixels.
    const int segment = 15 * 16;
    EXPECT_NEAR(CountPixels(rgb, 400, 234, 600, 258, Lit), 10 * segment, segment / 2) << "crowd at 10";
    EXPECT_NEAR(CountPixels(rgb, 400, 206, 600, 230, Lit), 3 * segment, segment / 2) << "sound effects at 3";
    EXPECT_LT(CountPixels(rgb, 400, 178, 600, 202, Lit), segment / 2) << "narrator at 0";
    Key(SDL_SCANCODE_DOWN, 3);
    Key(SDL_SCANCODE_LEFT, 4);  // crowd to 6
    rgb = Screenshot("sound-options-crowd-6");
    EXPECT_NEAR(CountPixels(rgb, 400, 234, 600, 258, Lit), 6 * segment, segment / 2);
}

TEST_F(OptionsPictures, GraphicsRowsAndTheBoxWaitingForItsInput) {
    app->ChangeScreen(SCREEN_GRAPHICS_OPTIONS);
    Frames(2);
    auto rgb = Screenshot("graphics-options");
    ASSERT_EQ(rgb.size(), 640u * 480u * 3u);
    // The short values ("Low", "On" by default) stand at the right end of their rows.
    auto dark = [](Rgb p) { return p.r < 80 && p.g < 80 && p.b < 80; };
    for (int top : {239, 267}) {
        EXPECT_GT(CountPixels(rgb, 500, top, 540, top + 27, dark), 20) << "row at " << top;
        EXPECT_EQ(CountPixels(rgb, 400, top, 490, top + 27, dark), 0) << "row at " << top;
    }

    app->ChangeScreen(SCREEN_CONTROLLER_OPTIONS);
    Frames(2);
    auto idle = Screenshot("controller-options");
    Click(300, 196);  // player one's "Swing"
    Frames(2);
    auto* window = dynamic_cast<ControllerOptionsWindow*>(app->GetCurrentScreen());
    ASSERT_TRUE(window && window->IsCapturing());
    auto waiting = Screenshot("controller-options-capturing");
    // Lighter than the cream panel behind the boxes.
    auto light = [](Rgb p) { return p.r > 215 && p.g > 215 && p.b > 215; };
    const int area = 200 * 17;
    EXPECT_LT(CountPixels(idle, 217, 188, 417, 205, light), area / 4);
    EXPECT_GT(CountPixels(waiting, 217, 188, 417, 205, light), area * 3 / 4) << "the waiting box is opaque and light";
    // Its neighbours stay as they were.
    EXPECT_LT(CountPixels(waiting, 217, 206, 417, 223, light), area / 4);
    Key(SDL_SCANCODE_K);
    Frames(1);
    auto bound = Screenshot("controller-options-bound");
    EXPECT_LT(CountPixels(bound, 217, 188, 417, 205, light), area / 4);
}
