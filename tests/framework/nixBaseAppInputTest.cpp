/*
 * Starts an application whose OpenDatabases hook connects the input devices, with one connect step
 * set to fail beforehand. Init must then answer false and leave a single recorded message box
 * holding the connect error. The window and the three device objects still exist at that point, so
 * the input calls are also tried on the half-started application.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "framework/nixBaseApp.h"
#include "framework/nixDirectInput.h"
#include "platform/PlatformInput.h"
#include "platform/PlatformMessageBox.h"
#include "platform/PlatformMessages.h"
#include "tests/support/ScratchSettings.h"

namespace {

class InputApp : public nixBaseApp {
public:
    // Passing on ConnectInput's answer is what turns a refused device into a failed Init.
    bool OpenDatabases() override { return ConnectInput(); }
    bool CreateGame() override { return true; }
    void OnChangeScreen() override {}
    void ParseCommandLine(const char*) override {}
};

// The keyboard refuses to follow the window (as it does without one): the text is shown and
// start-up stops.
TEST(nixBaseAppInput, AConnectFailureIsShownAndStopsStartUp) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ScratchSettings scratch;
    PlatformSetMessageBoxHeadless(true);
    PlatformClearRecordedMessageBoxes();
    {
        InputApp app;
        PlatformInputFailNext(PlatformInputStep::SET_COOPERATIVE_LEVEL);
        EXPECT_FALSE(app.Init());
        EXPECT_NE(app.mWindow, nullptr);
        EXPECT_NE(app.mKeyboard, nullptr);
        EXPECT_NE(app.mMouse, nullptr);
        EXPECT_NE(app.mJoyStick, nullptr);
        ASSERT_EQ(PlatformRecordedMessageBoxes().size(), 1u);
        EXPECT_EQ(PlatformRecordedMessageBoxes()[0].text,
                  "nixKeyMapper::Connect() -- DirectInputDevice::SetCooperativeLevel() failed.");
        EXPECT_FALSE(app.AnyInputPressed());
        app.ClearInput();
    }
    // The inner scope has destroyed the application by now, and the input system must have gone
    // with it.
    EXPECT_FALSE(nixDirectInput::Exists());
    PlatformClearRecordedMessageBoxes();
    PlatformClearMessages();
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
