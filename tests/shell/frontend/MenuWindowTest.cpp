// A menu at rest under the virtual X server, in the window's own renderer: while its picture stays
// what was last shown, its frames draw and show nothing; a key, the mouse or a meter that moves
// shows the new picture at once. Presents and draws are counted by the renderer.
#include <gtest/gtest.h>

#include <functional>

#include "platform/NiGLRenderer.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/ImageStrip.h"
#include "shell/frontend/SoundOptionsWindow.h"
#include "tests/support/FrontEndDriver.h"

namespace {

class IdleMenu : public FrontEndDriver {
protected:
    void SetUp() override {
        FrontEndDriver::SetUp();
        if (IsSkipped()) return;
        realRenderer = true;
        Start();
    }
    struct Counts {
        int presents, draws;
    };
    Counts Run(int frames) {
        auto* gl = dynamic_cast<NiGLRenderer*>(app->GetRenderer().Get());
        if (!gl) return {-1, -1};
        const int presents = gl->GetPresentedFrameCount(), draws = gl->GetDrawCommandCount();
        Frames(frames);
        return {gl->GetPresentedFrameCount() - presents, gl->GetDrawCommandCount() - draws};
    }
};

}  // namespace

TEST_F(IdleMenu, AnUnchangedMenuDrawsAndShowsNothingUntilSomethingChanges) {
    ASSERT_TRUE(dynamic_cast<NiGLRenderer*>(app->GetRenderer().Get())) << "the window's own renderer";
    struct Step {
        const char* what;
        int screen;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"a key on the main menu", SCREEN_MAIN_MENU, [&] { KeyDown(SDL_SCANCODE_DOWN, true); }},
        {"the mouse moved", SCREEN_MAIN_MENU, [&] { MoveMouse(100, 100); }},
        {"the mouse moved again", SCREEN_MAIN_MENU, [&] { MoveMouse(101, 100); }},
        {"a sound meter moved", SCREEN_SOUND_OPTIONS,
         [&] {
             auto* window = dynamic_cast<SoundOptionsWindow*>(app->GetCurrentScreen());
             ASSERT_NE(window, nullptr);
             auto* meter = static_cast<ImageStrip*>(window->GetControl(SoundOptionsWindow::METER_ID + SoundOptionsWindow::CROWD));
             ASSERT_NE(meter, nullptr);
             meter->SetCurrent(meter->GetCurrent() == 2 ? 7 : 2);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (app->GetCurrentScreenId() != step.screen) app->ChangeScreen(step.screen);
        Frames(3);
        Counts idle = Run(20);
        EXPECT_EQ(idle.presents, 0) << "an unchanged picture is not shown again";
        EXPECT_EQ(idle.draws, 0) << "nor drawn";
        step.change();
        Counts changed = Run(1);
        EXPECT_EQ(changed.presents, 1) << "the change is shown in its frame";
        EXPECT_GT(changed.draws, 0);
        KeyDown(SDL_SCANCODE_DOWN, false);
    }
}
