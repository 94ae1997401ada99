/*
 * Feeds SDL events to keyboard, mouse and joystick devices and checks what each read or acquire
 * gives back. The usual path is to create a device, set its format and cooperative level, push
 * focus, pump, acquire and then read. Pushed events are pumped before the next check, and losing
 * focus means the device must be acquired again. The fixture holds the open device in one field,
 * so TearDown can release it even when a test stops early.
 */
#include "platform/PlatformInput.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/SdlInputFixture.h"

namespace {

// The button helpers branch on the kind opened last, so one test body can run for keyboard and
// mouse alike.
class PlatformInputTest : public SdlInputFixture {
protected:
    // The SDL fixture comes up first and goes down last. When the assertion here fails, GoogleTest
    // skips the test body but still runs TearDown.
    void SetUp() override {
        SdlInputFixture::SetUp();
        ASSERT_TRUE(PlatformInputCreate());
    }
    void TearDown() override {
        // The device goes before the input layer that made it; a null pointer means the test has
        // none left to release.
        if (device) PlatformInputReleaseDevice(device);
        PlatformInputRelease();
        SdlInputFixture::TearDown();
    }
    // A keyboard or a mouse device of the window, watched through its Return key or left button.
    void OpenButtonDevice(PlatformInputDeviceKind kind) {
        keyboard = kind == PlatformInputDeviceKind::KEYBOARD;
        device = PlatformInputCreateDevice(kind, 0);
        ASSERT_TRUE(PlatformInputSetDataFormat(device, kind));
        ASSERT_TRUE(PlatformInputSetCooperativeLevel(device, Window(), 6));
    }
    void PushButton(bool down) {
        if (keyboard) PushKey(SDL_SCANCODE_RETURN, down);
        else PushMouseButton(SDL_BUTTON_LEFT, down);
    }
    bool ReadButtonDown() {
        if (keyboard) {
            // Zeroed first, so a failed read reports the key as up instead of leftover memory.
            // EXPECT is used because ASSERT cannot stand in a function that returns a value.
            uint8_t keys[PLATFORM_KEYBOARD_STATE_SIZE] = {};
            EXPECT_EQ(PlatformInputGetState(device, keys, sizeof keys), PlatformInputResult::OK);
            // The array is indexed by the platform key code, not the SDL scancode, and bit 0x80
            // marks a key as down.
            return (keys[PlatformKeyCodeForScancode(SDL_SCANCODE_RETURN)] & 0x80) != 0;
        }
        PlatformMouseState state{};
        EXPECT_EQ(PlatformInputGetState(device, &state, sizeof state), PlatformInputResult::OK);
        return (state.rgbButtons[0] & 0x80) != 0;
    }
    const char* ButtonName() const { return keyboard ? "key" : "button"; }

    // Owned by the test while set. A test that releases it must put it back to null, or TearDown
    // would release it a second time.
    PlatformInputDevice* device = nullptr;
    bool keyboard = true;
};

TEST_F(PlatformInputTest, OnlyNonExclusiveForegroundIsAccepted) {
    device = PlatformInputCreateDevice(PlatformInputDeviceKind::KEYBOARD, 0);
    ASSERT_NE(device, nullptr);
    // The flags must match exactly: 2 and 4 are refused on their own, and so is 14, which is the
    // accepted 6 with 8 added.
    for (uint32_t flags : {0u, 1u, 2u, 4u, 5u, 10u, 14u})
        EXPECT_FALSE(PlatformInputSetCooperativeLevel(device, Window(), flags)) << flags;
    EXPECT_TRUE(PlatformInputSetCooperativeLevel(
        device, Window(), PLATFORM_INPUT_NONEXCLUSIVE | PLATFORM_INPUT_FOREGROUND));
}

TEST_F(PlatformInputTest, ADeviceReadsOnlyInItsOwnFormatAndSize) {
    device = PlatformInputCreateDevice(PlatformInputDeviceKind::MOUSE, 0);
    ASSERT_NE(device, nullptr);
    // A refused format must not count as set, so the acquire after it fails as well.
    EXPECT_FALSE(PlatformInputSetDataFormat(device, PlatformInputDeviceKind::KEYBOARD));
    EXPECT_FALSE(PlatformInputAcquire(device));  // no format yet
    ASSERT_TRUE(PlatformInputSetDataFormat(device, PlatformInputDeviceKind::MOUSE));
    ASSERT_TRUE(PlatformInputSetCooperativeLevel(device, Window(), 6));
    PushFocus(true);
    Pump();
    ASSERT_TRUE(PlatformInputAcquire(device));
    uint8_t keys[PLATFORM_KEYBOARD_STATE_SIZE];
    // The device is acquired by now and the read is told only a buffer and its size, so the size
    // is what makes it fail. The refusal does not cost the device: the next read succeeds.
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
    // A device that was never acquired answers NOT_ACQUIRED; INPUT_LOST is kept for one that was
    // held and then lost the focus.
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
    // Two wheel steps read as 240, so one step counts 120.
    EXPECT_EQ(state.lZ, 240);
    PushFocus(false);
    Pump();
    EXPECT_EQ(PlatformInputGetState(device, &state, sizeof state), PlatformInputResult::INPUT_LOST);
    // A failed acquire in the background must not reset the state: the read after it still says
    // INPUT_LOST, not NOT_ACQUIRED.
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
    // An id that differs from the device's own window, so the gained focus must be ignored.
    event.window.windowID = WindowId() + 1;
    event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    // SDL returns 1 only when the event was queued. Without this check a dropped event would let
    // the test pass for nothing.
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    Pump();
    EXPECT_FALSE(PlatformInputAcquire(device));
}

// What one read sees of a key or button, after the events that came since the read before it.
// A press that came and went between two reads is seen down once; a held one as long as it is held.
TEST_F(PlatformInputTest, APressBetweenTwoReadsIsSeenOnceAndHeldOnesAsBefore) {
    enum Event { DOWN, UP };
    struct Row {
        const char* what;
        // Entry i holds the events pushed before read i, and downAtRead[i] what that read must
        // see, so both lists need the same length. In the first row DOWN and UP both come before
        // read 0, which still gives true; reads 1 and 2 give false.
        std::vector<std::vector<Event>> eventsBeforeRead;
        std::vector<bool> downAtRead;
    };
    const Row rows[] = {
        {"tap between two reads", {{DOWN, UP}, {}, {}}, {true, false, false}},
        {"two taps between two reads", {{DOWN, UP, DOWN, UP}, {}}, {true, false}},
        {"held over three reads", {{DOWN}, {}, {}, {UP}, {}}, {true, true, true, false, false}},
        {"let go and pressed again between reads", {{DOWN}, {UP, DOWN}, {UP}}, {true, true, false}},
        {"let go between reads", {{DOWN}, {UP}, {}}, {true, false, false}},
        {"tap in each gap", {{DOWN, UP}, {DOWN, UP}, {}}, {true, true, false}},
    };
    for (PlatformInputDeviceKind kind : {PlatformInputDeviceKind::KEYBOARD, PlatformInputDeviceKind::MOUSE}) {
        OpenButtonDevice(kind);
        PushFocus(true);
        Pump();
        ASSERT_TRUE(PlatformInputAcquire(device));
        // The rows share one device with no reset between them, so each must end with the button
        // up and its press already read.
        for (const Row& row : rows) {
            for (size_t i = 0; i < row.eventsBeforeRead.size(); ++i) {
                for (Event e : row.eventsBeforeRead[i]) PushButton(e == DOWN);
                Pump();
                EXPECT_EQ(ReadButtonDown(), row.downAtRead[i]) << ButtonName() << ", " << row.what << ", read " << i;
            }
        }
        PlatformInputReleaseDevice(device);
        device = nullptr;
    }
}

// A key or button that went down and up while the window was in the background is not read once
// the device is acquired again; one still held then reads as held.
TEST_F(PlatformInputTest, APressMadeWhileTheDeviceWasNotOursIsNotReadAfterItIsAcquiredAgain) {
    for (PlatformInputDeviceKind kind : {PlatformInputDeviceKind::KEYBOARD, PlatformInputDeviceKind::MOUSE}) {
        OpenButtonDevice(kind);
        PushFocus(true);
        Pump();
        ASSERT_TRUE(PlatformInputAcquire(device));
        // Starts from a button known to be up, so a later true can only come from the pushes
        // below.
        EXPECT_FALSE(ReadButtonDown());
        PushFocus(false);
        Pump();
        // The device is tried while the focus is away, as a polling program would do, and must
        // stay lost.
        EXPECT_FALSE(PlatformInputAcquire(device));
        // Tapped in the background, read after the focus came back.
        PushButton(true);
        PushButton(false);
        Pump();
        PushFocus(true);
        Pump();
        ASSERT_TRUE(PlatformInputAcquire(device));
        EXPECT_FALSE(ReadButtonDown()) << ButtonName() << " tapped in the background";
        // Pressed in the background and still held when the device is acquired.
        PushFocus(false);
        Pump();
        EXPECT_FALSE(PlatformInputAcquire(device));
        PushButton(true);
        Pump();
        PushFocus(true);
        Pump();
        ASSERT_TRUE(PlatformInputAcquire(device));
        // The press came in the background too, but the button is still down, so the read follows
        // its present state and not the dropped tap.
        EXPECT_TRUE(ReadButtonDown()) << ButtonName() << " held";
        // Let go while the device is held, so the next kind starts with nothing pressed.
        PushButton(false);
        Pump();
        EXPECT_FALSE(ReadButtonDown());
        PlatformInputReleaseDevice(device);
        device = nullptr;
    }
}

TEST_F(PlatformInputTest, AMissingJoystickCannotBeOpened) {
    EXPECT_EQ(PlatformInputJoystickCount(), 0);
    EXPECT_EQ(PlatformInputCreateDevice(PlatformInputDeviceKind::JOYSTICK, 0), nullptr);
    // The joystick is attached after the input layer was created, and the count must follow
    // without creating it again.
    AttachJoystick();
    EXPECT_EQ(PlatformInputJoystickCount(), 1);
    device = PlatformInputCreateDevice(PlatformInputDeviceKind::JOYSTICK, 0);
    EXPECT_NE(device, nullptr);
}

}  // namespace
