/*
 * Sets raw axis and button values on virtual joysticks and checks what the joystick class answers
 * after polling. Connect prepares each test: it attaches the devices, connects, gives the window
 * focus and runs one frame to acquire. Tests then change raw state, call Frame and read the
 * result. Pressed and released compare the latest poll with the one before, so the number of Frame
 * calls between a change and a check matters.
 */
#include "framework/nixJoyStick.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/SdlInputFixture.h"

namespace {

class JoyStickTest : public SdlInputFixture {
protected:
    void TearDown() override {
        // The joystick must go before the base fixture takes down the window and input system it
        // was connected to.
        joystick.reset();
        SdlInputFixture::TearDown();
    }
    // Connects with the given number of virtual joysticks attached and the window in front.
    void Connect(int attached) {
        for (int i = 0; i < attached; ++i) AttachJoystick();
        joystick = std::make_unique<nixJoyStick>();
        ASSERT_TRUE(joystick->Connect(nullptr, Window())) << nixDirectInput::GetConnectError();
        PushFocus(true);
        Frame();  // acquires
    }
    // Events are pumped before polling, so that a focus change or raw value set by the test is in
    // place when the state is read.
    void Frame() {
        Pump();
        joystick->Poll();
    }
    std::unique_ptr<nixJoyStick> joystick;
};

TEST_F(JoyStickTest, AxesAreScaledToPlusMinusThousandWithATenthOfTheTravelDead) {
    Connect(1);
    ASSERT_EQ(joystick->GetCount(), 1);
    const struct {
        int16_t raw;
        int32_t expected;
    } cases[] = {
        {0, 0},          {3000, 0},     {-3000, 0},      {3276, 0},      {-3276, 0},
        {32767, 1000},   {-32768, -1000}, {-32767, -1000}, {19660, 556},  {-19660, -556},
        {6553, 111},     {29490, 889},
    };
    // Output is rescaled from the edge of the dead zone, about 3277, so it starts from 0 without a
    // jump. For 19660, (19660 - 3277) / (32767 - 3277) is about 0.556, giving 556.
    for (const auto& c : cases) {
        SetJoystickAxis(0, 0, c.raw);
        // The y axis gets the mirrored value. Negating -32768 gives 32768, which does not fit
        // int16_t, so 32767 stands in and reaches the same 1000.
        SetJoystickAxis(0, 1, static_cast<int16_t>(c.raw == -32768 ? 32767 : -c.raw));
        Frame();
        EXPECT_EQ(joystick->GetX(0), c.expected) << c.raw;
        EXPECT_EQ(joystick->GetY(0), c.raw == -32768 ? 1000 : -c.expected) << c.raw;
    }
}

TEST_F(JoyStickTest, RestingInTheDeadZoneIsTheCentreWhereNoDirectionHolds) {
    Connect(1);
    SetJoystickAxis(0, 0, 2500);
    SetJoystickAxis(0, 1, -2500);
    Frame();
    EXPECT_EQ(joystick->GetX(0), 0);
    EXPECT_EQ(joystick->GetY(0), 0);
    EXPECT_FALSE(joystick->IsLeft(0));
    EXPECT_FALSE(joystick->IsRight(0));
    EXPECT_FALSE(joystick->IsUp(0));
    EXPECT_FALSE(joystick->IsDown(0));
}

TEST_F(JoyStickTest, DirectionsHaveEdgesForOnePoll) {
    Connect(1);
    SetJoystickAxis(0, 0, -30000);  // left
    SetJoystickAxis(0, 1, -30000);  // up
    Frame();
    EXPECT_TRUE(joystick->IsLeft(0));
    EXPECT_TRUE(joystick->IsUp(0));
    EXPECT_TRUE(joystick->LeftPressed(0));
    EXPECT_TRUE(joystick->UpPressed(0));
    EXPECT_FALSE(joystick->RightPressed(0));
    EXPECT_FALSE(joystick->DownPressed(0));
    // Nothing has changed, but this poll makes the previous state equal the current one, which
    // ends the edges while the directions still hold.
    Frame();
    EXPECT_TRUE(joystick->IsLeft(0));
    EXPECT_FALSE(joystick->LeftPressed(0));
    EXPECT_FALSE(joystick->UpPressed(0));
    SetJoystickAxis(0, 0, 30000);  // straight across to the right
    SetJoystickAxis(0, 1, 30000);  // and down
    Frame();
    // Crossing over without a centred poll in between gives the release of one side and the press
    // of the other in the same poll.
    EXPECT_TRUE(joystick->LeftReleased(0));
    EXPECT_TRUE(joystick->RightPressed(0));
    EXPECT_TRUE(joystick->UpReleased(0));
    EXPECT_TRUE(joystick->DownPressed(0));
    // (30000 - 3277) / (32767 - 3277) is about 0.906, hence 906 on either side.
    EXPECT_EQ(joystick->GetPrevX(0), -906);
    EXPECT_EQ(joystick->GetX(0), 906);
    SetJoystickAxis(0, 0, 0);
    SetJoystickAxis(0, 1, 0);
    Frame();
    EXPECT_TRUE(joystick->RightReleased(0));
    EXPECT_TRUE(joystick->DownReleased(0));
    EXPECT_FALSE(joystick->LeftReleased(0));
}

TEST_F(JoyStickTest, ButtonsHaveEdgesAndCanBeCleared) {
    Connect(1);
    SetJoystickButton(0, 3, true);
    Frame();
    // The button comes first and the joystick second here, the reverse of SetJoystickButton.
    EXPECT_TRUE(joystick->ButtonDown(3, 0));
    EXPECT_TRUE(joystick->ButtonWasUp(3, 0));
    EXPECT_TRUE(joystick->ButtonPressed(3, 0));
    EXPECT_TRUE(joystick->AnyButtonPressed());
    EXPECT_FALSE(joystick->ButtonDown(2, 0));
    Frame();
    EXPECT_TRUE(joystick->ButtonWasDown(3, 0));
    EXPECT_FALSE(joystick->ButtonPressed(3, 0));
    EXPECT_FALSE(joystick->AnyButtonPressed());
    // Clearing must reset the previous state as well as the current one. With only the current one
    // reset, the button would count as released in the check below.
    joystick->ClearButtons();
    EXPECT_TRUE(joystick->ButtonUp(3, 0));
    EXPECT_FALSE(joystick->ButtonReleased(3, 0));
    Frame();
    EXPECT_TRUE(joystick->ButtonPressed(3, 0));  // still held: pressed again
    SetJoystickButton(0, 3, false);
    Frame();
    EXPECT_TRUE(joystick->ButtonReleased(3, 0));
    EXPECT_TRUE(joystick->AnyButtonReleased());
}

TEST_F(JoyStickTest, AnyButtonLooksAtButtonsZeroToSevenOnly) {
    Connect(1);
    SetJoystickButton(0, 8, true);
    Frame();
    EXPECT_TRUE(joystick->ButtonPressed(8, 0));
    EXPECT_FALSE(joystick->AnyButtonPressed());
    joystick->ClearButtons();
    EXPECT_TRUE(joystick->ButtonDown(8, 0));  // beyond 7: not cleared
}

TEST_F(JoyStickTest, SeveralJoysticksAreReadApart) {
    Connect(2);
    ASSERT_EQ(joystick->GetCount(), 2);
    SetJoystickAxis(1, 0, 32767);
    SetJoystickButton(1, 0, true);
    SetJoystickAxis(0, 1, -32768);
    Frame();
    EXPECT_EQ(joystick->GetX(0), 0);
    EXPECT_EQ(joystick->GetX(1), 1000);
    EXPECT_TRUE(joystick->IsUp(0));
    EXPECT_FALSE(joystick->IsUp(1));
    EXPECT_TRUE(joystick->ButtonPressed(0, 1));
    EXPECT_FALSE(joystick->ButtonDown(0, 0));
    EXPECT_TRUE(joystick->AnyButtonPressed());
}

TEST_F(JoyStickTest, AJoystickThatDoesNotExistAnswersFalse) {
    Connect(1);
    SetJoystickAxis(0, 1, -32768);
    SetJoystickButton(0, 0, true);
    Frame();
    // Joystick 0 really is pushed up, so the false answers below come from the index and not from
    // a resting device.
    ASSERT_TRUE(joystick->IsUp(0));
    for (int j : {-1, 1, 5}) {
        EXPECT_FALSE(joystick->IsUp(j)) << j;
        EXPECT_FALSE(joystick->UpPressed(j)) << j;
        EXPECT_FALSE(joystick->ButtonDown(0, j)) << j;
        // For a missing joystick both ButtonDown and ButtonUp are false, so neither may be taken
        // as the opposite of the other.
        EXPECT_FALSE(joystick->ButtonUp(0, j)) << j;
        EXPECT_FALSE(joystick->ClearButton(0, j)) << j;
        EXPECT_EQ(joystick->GetY(j), 0) << j;
    }
    for (int b : {-1, 128}) EXPECT_FALSE(joystick->ButtonDown(b, 0)) << b;
}

TEST_F(JoyStickTest, NoJoystickMeansCountZeroAndNothingPressed) {
    // Connecting still succeeds with no joystick attached; only the count shows it.
    Connect(0);
    EXPECT_EQ(joystick->GetCount(), 0);
    EXPECT_FALSE(joystick->AnyButtonPressed());
    EXPECT_FALSE(joystick->IsLeft(0));
}

TEST_F(JoyStickTest, ADetachedJoystickReadsCentredWithNothingDown) {
    Connect(1);
    SetJoystickAxis(0, 0, 32767);
    SetJoystickButton(0, 1, true);
    Frame();
    ASSERT_TRUE(joystick->ButtonDown(1, 0));
    DetachJoystick(0);
    Frame();
    EXPECT_EQ(joystick->GetX(0), 0);
    EXPECT_FALSE(joystick->IsRight(0));
    EXPECT_FALSE(joystick->ButtonDown(1, 0));
    Frame();
    EXPECT_FALSE(joystick->AnyButtonPressed());
}

TEST_F(JoyStickTest, InactiveWindowReadsNothing) {
    Connect(1);
    SetJoystickButton(0, 2, true);
    SetJoystickAxis(0, 0, -32768);
    Frame();
    // The raw button and axis stay held throughout, so the answers change only through the
    // window's focus.
    PushFocus(false);
    Frame();
    EXPECT_FALSE(joystick->ButtonDown(2, 0));
    EXPECT_FALSE(joystick->IsLeft(0));
    PushFocus(true);
    Frame();  // acquires again
    Frame();
    EXPECT_TRUE(joystick->ButtonDown(2, 0));
    EXPECT_TRUE(joystick->IsLeft(0));
}

TEST_F(JoyStickTest, RangeAndCentreCanBeChanged) {
    Connect(1);
    ASSERT_TRUE(joystick->SetRangeX(0, 0, 100));
    // Without a dead zone the mapping is linear over the whole travel: raw 16384 is (16384 +
    // 32768) / 65535 of the range, which gives 75.
    ASSERT_TRUE(joystick->SetDeadZoneX(0, 0));
    SetJoystickAxis(0, 0, -32768);
    Frame();
    EXPECT_EQ(joystick->GetX(0), 0);
    EXPECT_TRUE(joystick->IsLeft(0));  // centre is now 50
    SetJoystickAxis(0, 0, 16384);
    Frame();
    EXPECT_EQ(joystick->GetX(0), 75);
    EXPECT_TRUE(joystick->IsRight(0));
    // Joystick 3 does not exist, so the range is refused.
    EXPECT_FALSE(joystick->SetRangeX(3, -1, 1));
    // DirectInput counts the dead zone in ten-thousandths of the travel, so 10001 is more than the
    // whole.
    EXPECT_FALSE(joystick->SetDeadZoneY(0, 10001));
}

}  // namespace
