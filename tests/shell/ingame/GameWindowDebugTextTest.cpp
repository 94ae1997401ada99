// The game window's lines for the debug overlay, on the application started in this process with
// two virtual joysticks: the buttons held, and the directions held, let go and pushed at each poll.
#include <gtest/gtest.h>

#include <string>

#include "framework/nixDebugText.h"
#include "shell/app/ScreenTable.h"
#include "shell/ingame/GameWindow.h"
#include "tests/support/FrontEndDriver.h"

namespace {

class GameWindowDebugText : public FrontEndDriver {
protected:
    void SetUp() override {
        FrontEndDriver::SetUp();
        if (IsSkipped()) return;
        first = AttachJoystick();
        second = AttachJoystick();
        Start();
    }
    GameWindow* Window() const { return static_cast<GameWindow*>(app->GetScreen(SCREEN_GAME)); }
    std::string Line(int index) const {
        std::string text = "unchanged";
        Window()->GetDebugLine(text, index);
        return text;
    }

    int first = -1, second = -1;
};

}  // namespace

TEST_F(GameWindowDebugText, ButtonsAndDirectionsOfTheFirstTwoJoysticksByPoll) {
    ASSERT_TRUE(Window());
    EXPECT_EQ(Window()->GetDebugLineCount(), 25);
    // The window is one of the overlay's sources from its start.
    ASSERT_TRUE(app->mDebugText);
    EXPECT_GE(app->mDebugText->GetSourceCount(), 1);

    JoystickButton(first, 0, true);
    JoystickButton(first, 9, true);
    JoystickButton(second, 4, true);
    JoystickButton(second, 10, true);  // beyond the ten shown
    JoystickAxis(second, 1, 32767);    // pushed down
    Frame();
    // Down, up, right, left of each: held; let go since the poll before; pushed since it.
    struct Row {
        int line;
        const char* text;
    };
    const Row pushed[] = {
        {21, "1 [1,0,0,0,0,0,0,0,0,1], 2 [0,0,0,0,1,0,0,0,0,0]"},
        {22, "1 [0,0,0,0], 2 [1,0,0,0]"},
        {23, "1 [0,0,0,0], 2 [0,0,0,0]"},
        {24, "1 [0,0,0,0], 2 [1,0,0,0]"},
    };
    for (const Row& row : pushed) EXPECT_EQ(Line(row.line), row.text) << row.line;

    JoystickAxis(second, 1, 0);
    JoystickAxis(first, 0, -32767);  // pushed left
    JoystickButton(first, 0, false);
    Frame();
    const Row changed[] = {
        {21, "1 [0,0,0,0,0,0,0,0,0,1], 2 [0,0,0,0,1,0,0,0,0,0]"},
        {22, "1 [0,0,0,1], 2 [0,0,0,0]"},
        {23, "1 [0,0,0,0], 2 [1,0,0,0]"},
        {24, "1 [0,0,0,1], 2 [0,0,0,0]"},
    };
    for (const Row& row : changed) EXPECT_EQ(Line(row.line), row.text) << row.line;

    Frame();
    EXPECT_EQ(Line(22), "1 [0,0,0,1], 2 [0,0,0,0]") << "held";
    EXPECT_EQ(Line(23), "1 [0,0,0,0], 2 [0,0,0,0]");
    EXPECT_EQ(Line(24), "1 [0,0,0,0], 2 [0,0,0,0]");

    // The runners' line needs a game; every other line is empty.
    for (int line : {-1, 0, 5, 18, 19, 20, 25})
        EXPECT_EQ(Line(line), "") << line;
}
