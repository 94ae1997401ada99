#include "platform/PlatformInput.h"

#include <gtest/gtest.h>

#include "tests/support/SdlInputFixture.h"

namespace {

class PlatformInputTest : public SdlInputFixture {
protected:
    void SetUp() override {
        SdlInputFixture::SetUp();
        ASSERT_TRUE(PlatformInputCreate());
    }
    void TearDown() override {
        if (device) PlatformInputReleaseDevice(device);
        PlatformInputRelease();
        SdlInputFixture::TearDown();
    }
    PlatformInputDevice* device = nullptr;
};

TEST_F(PlatformInputTest, OnlyNonExclusiveForegroundIsAccepted) {
    device = PlatformInputCreateDevice(PlatformInputDeviceKind::KEYBOARD, 0);
    ASSERT_NE(device, nullptr);
    for (uint32_t flags : {0u, 1u, 2u, 4u, 5u, 10u, 14u})
        EXPECT_FALSE(PlatformInputSetCooperativeLevel(device, Window(), flags)) << flags;
    EXPECT_TRUE(PlatformInputSetCooperativeLevel(
        device, Window(), PLATFORM_INPUT_NONEXCLUSIVE | PLATFORM_INPUT_FOREGROUND));
}

TEST_F(PlatformInputTest, ADeviceReadsOnlyInItsOwnFormatAndSize) {
    device = PlatformInputCreateDevice(PlatformInputDeviceKind::MOUSE, 0);
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(PlatformInputSetDataFormat(device, PlatformInputDeviceKind::KEYBOARD));
    EXPECT_FALSE(PlatformInputAcquire(device));  // no format yet
    ASSERT_TRUE(PlatformInputSetDataFormat(device, PlatformInputDeviceKind::MOUSE));
    ASSERT_TRUE(PlatformInputSetCooperativeLevel(device, Window(), 6));
    PushFocus(true);
    Pump();
    ASSERT_TRUE(PlatformInputAcquire(device));
    uint8_t keys[PLATFORM_KEYBOARD_STATE_SIZE];
    EXPECT_EQ(PlatformInputGetState(device, keys, sizeof keys), PlatformInputResult::FAILED);
    PlatformMouseState state{};
    EXPECT_EQ(PlatformInputGetState(device, &state, sizeof state), PlatformInputResult::OK);
}

TEST_F(PlatformInputTest, FocusLossIsReportedUntilTheDeviceIsAcquiredAgain) {
    device = PlatformInputCreateDevice(PlatformInputDeviceKind::MOUSE, 0);
    ASSERT_TRUE(PlatformInputSetDataFormat(device, PlatformInputDeviceKind::MOUSE));
    ASSERT_TRUE(PlatformInputSetCooperativeLevel(device, Window(), 6));
    PlatformMouseState state{};
    EXPECT_FALSE(PlatformInputAcquire(device));  // the dummy window starts in the background
    EXPECT_EQ(PlatformInputGetState(device, &state, sizeof state), PlatformInputResult::NOT_ACQUIRED);
    PushFocus(true);
    Pump();
    ASSERT_TRUE(PlatformInputAcquire(device));
    PushWheel(2);
    PushMouseMotion(-3, 4);
    Pump();
    ASSERT_EQ(PlatformInputGetState(device, &state, sizeof state), PlatformInputResult::OK);
    EXPECT_EQ(state.lX, -3);
    EXPECT_EQ(state.lY, 4);
    EXPECT_EQ(state.lZ, 240);
    PushFocus(false);
    Pump();
    EXPECT_EQ(PlatformInputGetState(device, &state, sizeof state), PlatformInputResult::INPUT_LOST);
    EXPECT_FALSE(PlatformInputAcquire(device));
    EXPECT_EQ(PlatformInputGetState(device, &state, sizeof state), PlatformInputResult::INPUT_LOST);
    PushFocus(true);
    Pump();
    EXPECT_TRUE(PlatformInputAcquire(device));
    ASSERT_EQ(PlatformInputGetState(device, &state, sizeof state), PlatformInputResult::OK);
    EXPECT_EQ(state.lX, 0);  // movement gathered before the loss is gone
}

TEST_F(PlatformInputTest, FocusOfAnotherWindowDoesNotCount) {
    device = PlatformInputCreateDevice(PlatformInputDeviceKind::KEYBOARD, 0);
    ASSERT_TRUE(PlatformInputSetDataFormat(device, PlatformInputDeviceKind::KEYBOARD));
    ASSERT_TRUE(PlatformInputSetCooperativeLevel(device, Window(), 6));
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = WindowId() + 1;
    event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    Pump();
    EXPECT_FALSE(PlatformInputAcquire(device));
}

TEST_F(PlatformInputTest, AMissingJoystickCannotBeOpened) {
    EXPECT_EQ(PlatformInputJoystickCount(), 0);
    EXPECT_EQ(PlatformInputCreateDevice(PlatformInputDeviceKind::JOYSTICK, 0), nullptr);
    AttachJoystick();
    EXPECT_EQ(PlatformInputJoystickCount(), 1);
    device = PlatformInputCreateDevice(PlatformInputDeviceKind::JOYSTICK, 0);
    EXPECT_NE(device, nullptr);
}

}  // namespace
