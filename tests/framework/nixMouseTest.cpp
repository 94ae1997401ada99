/*
 * Drives nixMouse with synthetic SDL events and checks what its queries answer. The fixture tests
 * push events and then call Frame, which pumps them and polls the mouse once, so the queries
 * describe the change between two polls. SetUp connects the mouse to the fixture's window and
 * gives it focus before a test body runs. The last test skips that and queries an object that was
 * never connected.
 */
#include "framework/nixMouse.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/SdlInputFixture.h"

namespace {

class MouseTest : public SdlInputFixture {
protected:
    void SetUp() override {
        SdlInputFixture::SetUp();
        mouse = std::make_unique<nixMouse>();
        // A failed connection ends SetUp here, and googletest then skips the test body, so no test
        // polls an unconnected mouse by accident.
        ASSERT_TRUE(mouse->Connect(nullptr, Window())) << nixDirectInput::GetConnectError();
        PushFocus(true);
        Frame();  // acquires
    }
    void TearDown() override {
        // The mouse goes before the base fixture tears down, because it was connected to that
        // fixture's window.
        mouse.reset();
        SdlInputFixture::TearDown();
    }
    void Frame() {
        Pump();
        mouse->Poll();
    }
    std::unique_ptr<nixMouse> mouse;
};

TEST_F(MouseTest, ButtonsMapLeftRightMiddleFourthToZeroToThree) {
    const struct {
        uint8_t sdlButton;
        int index;
    } cases[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}, {SDL_BUTTON_X1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        PushMouseButton(c.sdlButton, true);
        Frame();
        for (int b = 0; b < 4; ++b) {
            EXPECT_EQ(mouse->ButtonDown(b), b == c.index) << b;
            EXPECT_EQ(mouse->ButtonUp(b), b != c.index) << b;
            EXPECT_EQ(mouse->ButtonPressed(b), b == c.index) << b;
        }
        // A poll without new events: the button is still down, but pressed marks only the poll in
        // which it changed.
        Frame();
        EXPECT_TRUE(mouse->ButtonDown(c.index));
        EXPECT_FALSE(mouse->ButtonPressed(c.index));
        // The release also puts the mouse back to all buttons up, which the next case relies on.
        PushMouseButton(c.sdlButton, false);
        Frame();
        EXPECT_TRUE(mouse->ButtonReleased(c.index));
        EXPECT_FALSE(mouse->ButtonDown(c.index));
    }
}

TEST_F(MouseTest, BadButtonIndicesAnswerFalse) {
    PushMouseButton(SDL_BUTTON_LEFT, true);
    Frame();
    // 3 is the last valid index, so 4 is the first one past the end. ButtonUp answers false too: a
    // bad index is refused, not read as a button nobody holds.
    for (int b : {-1, 4, 5, 255}) {
        EXPECT_FALSE(mouse->ButtonDown(b)) << b;
        EXPECT_FALSE(mouse->ButtonUp(b)) << b;
        EXPECT_FALSE(mouse->ButtonPressed(b)) << b;
        EXPECT_FALSE(mouse->ClearButton(b)) << b;
    }
}

TEST_F(MouseTest, AnyButtonLooksAtTheFirstThreeButtonsOnly) {
    PushMouseButton(SDL_BUTTON_X1, true);
    Frame();
    EXPECT_TRUE(mouse->ButtonPressed(3));
    EXPECT_FALSE(mouse->AnyButtonPressed());
    PushMouseButton(SDL_BUTTON_X1, false);
    Frame();
    EXPECT_FALSE(mouse->AnyButtonReleased());
    PushMouseButton(SDL_BUTTON_MIDDLE, true);
    Frame();
    EXPECT_TRUE(mouse->AnyButtonPressed());
    PushMouseButton(SDL_BUTTON_MIDDLE, false);
    Frame();
    EXPECT_TRUE(mouse->AnyButtonReleased());
}

TEST_F(MouseTest, MovementIsRelativeAndComparedWithThePreviousPoll) {
    // The two events add up to x 8 and y -3, compared with the 0 of the poll in SetUp.
    PushMouseMotion(5, -2);
    PushMouseMotion(3, -1);  // both land in one poll
    Frame();
    EXPECT_TRUE(mouse->XIncreased());
    EXPECT_FALSE(mouse->XDecreased());
    EXPECT_TRUE(mouse->YDecreased());
    EXPECT_FALSE(mouse->YIncreased());
    PushMouseMotion(2, -7);
    Frame();
    // 8 then 2 to the right: still moving right, but less than before.
    EXPECT_TRUE(mouse->XDecreased());
    EXPECT_TRUE(mouse->YDecreased());
    Frame();  // no movement: 0 after 2
    EXPECT_TRUE(mouse->XDecreased());
    // 0 after -7 counts as an increase, although nothing moved.
    EXPECT_TRUE(mouse->YIncreased());
    Frame();
    EXPECT_FALSE(mouse->XDecreased());
    EXPECT_FALSE(mouse->XIncreased());
}

TEST_F(MouseTest, ClearedButtonReadsUpUntilTheNextPollWhichReportsItPressedAgain) {
    PushMouseButton(SDL_BUTTON_LEFT, true);
    Frame();
    EXPECT_TRUE(mouse->ClearButton(0));
    EXPECT_FALSE(mouse->ButtonDown(0));
    EXPECT_FALSE(mouse->ButtonPressed(0));
    EXPECT_FALSE(mouse->ButtonReleased(0));
    // No event is pushed here: the button is still held, so the poll finds it down after a cleared
    // state.
    Frame();
    EXPECT_TRUE(mouse->ButtonPressed(0));
}

TEST_F(MouseTest, InactiveWindowReadsNoButtonsAndNoMovement) {
    PushMouseButton(SDL_BUTTON_RIGHT, true);
    PushMouseMotion(4, 4);
    Frame();
    PushMouseButton(SDL_BUTTON_RIGHT, false);
    Frame();
    PushFocus(false);
    PushMouseMotion(9, 9);
    PushMouseButton(SDL_BUTTON_LEFT, true);
    Frame();
    for (int b = 0; b < 4; ++b) EXPECT_FALSE(mouse->ButtonDown(b)) << b;
    EXPECT_FALSE(mouse->AnyButtonPressed());
    Frame();
    EXPECT_FALSE(mouse->XIncreased());
    EXPECT_FALSE(mouse->ButtonDown(0));
}

TEST(MouseUnconnected, EveryQueryAnswersFalse) {
    nixMouse mouse;
    mouse.Poll();
    EXPECT_FALSE(mouse.ButtonDown(0));
    EXPECT_FALSE(mouse.ButtonUp(0));
    EXPECT_FALSE(mouse.ClearButton(0));
    EXPECT_FALSE(mouse.XIncreased());
    EXPECT_FALSE(mouse.YDecreased());
}

}  // namespace
