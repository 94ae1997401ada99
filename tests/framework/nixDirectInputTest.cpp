/*
 * Connects keyboard, mouse and joystick objects to the platform input layer and checks what a
 * failed step reports and how long the shared input system lives. PlatformInputFailNext makes one
 * chosen step of the next connect fail, and nixDirectInput keeps the resulting text. The system
 * comes into being with the first Connect and is held by references from the device objects, so
 * the order in which objects are made and destroyed matters in these tests.
 */
#include "framework/nixDirectInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/nixJoyStick.h"
#include "framework/nixKeyMapper.h"
#include "framework/nixMouse.h"
#include "tests/support/SdlInputFixture.h"

namespace {

class DirectInputTest : public SdlInputFixture {
protected:
    void TearDown() override {
        // A failure that was set but never used up would otherwise hit the first connect of the
        // next test.
        PlatformInputFailNext(PlatformInputStep::NONE);
        SdlInputFixture::TearDown();
    }
};

enum class Device { KEYBOARD, MOUSE, JOYSTICK };

// Connects a fresh object of the kind; answers whether it worked.
bool ConnectOne(Device device, void* window) {
    // The device object is local to its case, so it is destroyed before the answer reaches the
    // caller. Even a successful connect therefore leaves no input system behind.
    switch (device) {
        case Device::KEYBOARD: {
            nixKeyMapper keyboard;
            return keyboard.Connect(nullptr, window);
        }
        case Device::MOUSE: {
            nixMouse mouse;
            return mouse.Connect(nullptr, window);
        }
        case Device::JOYSTICK: {
            nixJoyStick joystick;
            return joystick.Connect(nullptr, window);
        }
    }
    return false;
}

TEST_F(DirectInputTest, EachFailedStepNamesTheClassAndTheCall) {
    // The joystick rows of the table need a device they can open.
    AttachJoystick();
    // A failed CREATE is reported under nixDirectInput whichever device asked, because creating
    // the system is the shared step; the later steps carry the name of the device class.
    const struct {
        Device device;
        PlatformInputStep step;
        const char* text;
    } cases[] = {
        {Device::KEYBOARD, PlatformInputStep::CREATE, "nixDirectInput::Connect() -- DirectInputCreate() failed."},
        {Device::KEYBOARD, PlatformInputStep::CREATE_DEVICE, "nixKeyMapper::Connect() -- DirectInput::CreateDevice() failed."},
        {Device::KEYBOARD, PlatformInputStep::SET_DATA_FORMAT, "nixKeyMapper::Connect() -- DirectInputDevice::SetDataFormat() failed."},
        {Device::KEYBOARD, PlatformInputStep::SET_COOPERATIVE_LEVEL, "nixKeyMapper::Connect() -- DirectInputDevice::SetCooperativeLevel() failed."},
        {Device::MOUSE, PlatformInputStep::CREATE, "nixDirectInput::Connect() -- DirectInputCreate() failed."},
        {Device::MOUSE, PlatformInputStep::CREATE_DEVICE, "nixMouse::Connect() -- DirectInput::CreateDevice() failed."},
        {Device::MOUSE, PlatformInputStep::SET_DATA_FORMAT, "nixMouse::Connect() -- DirectInputDevice::SetDataFormat() failed."},
        {Device::MOUSE, PlatformInputStep::SET_COOPERATIVE_LEVEL, "nixMouse::Connect() -- DirectInputDevice::SetCooperativeLevel() failed."},
        {Device::JOYSTICK, PlatformInputStep::CREATE, "nixDirectInput::Connect() -- DirectInputCreate() failed."},
        {Device::JOYSTICK, PlatformInputStep::CREATE_DEVICE, "nixJoyStick::Connect() -- DirectInput::CreateDevice() failed."},
        {Device::JOYSTICK, PlatformInputStep::SET_DATA_FORMAT, "nixJoyStick::Connect() -- DirectInputDevice::SetDataFormat() failed."},
        {Device::JOYSTICK, PlatformInputStep::SET_COOPERATIVE_LEVEL, "nixJoyStick::Connect() -- DirectInputDevice::SetCooperativeLevel() failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The failure applies once, which is why the second ConnectOne below succeeds without
        // clearing it.
        PlatformInputFailNext(c.step);
        EXPECT_FALSE(ConnectOne(c.device, Window()));
        EXPECT_STREQ(nixDirectInput::GetConnectError(), c.text);
        // Nothing is left behind, and the next attempt works.
        EXPECT_FALSE(PlatformInputExists());
        EXPECT_TRUE(ConnectOne(c.device, Window()));
        EXPECT_FALSE(PlatformInputExists());
    }
}

TEST_F(DirectInputTest, WithoutAWindowTheCooperativeLevelCannotBeSet) {
    AttachJoystick();
    // No failure is set here: the earlier steps pass without a window, and the cooperative level
    // is the first one to need it.
    EXPECT_FALSE(ConnectOne(Device::KEYBOARD, nullptr));
    EXPECT_STREQ(nixDirectInput::GetConnectError(),
                 "nixKeyMapper::Connect() -- DirectInputDevice::SetCooperativeLevel() failed.");
    EXPECT_FALSE(ConnectOne(Device::MOUSE, nullptr));
    EXPECT_STREQ(nixDirectInput::GetConnectError(),
                 "nixMouse::Connect() -- DirectInputDevice::SetCooperativeLevel() failed.");
    EXPECT_FALSE(ConnectOne(Device::JOYSTICK, nullptr));
    EXPECT_STREQ(nixDirectInput::GetConnectError(),
                 "nixJoyStick::Connect() -- DirectInputDevice::SetCooperativeLevel() failed.");
}

TEST_F(DirectInputTest, AFailedKeyboardConnectLeavesEveryKeyQueryFalse) {
    nixKeyMapper keyboard;
    // This step comes after the device has been created, so the connect has to undo work it had
    // already done.
    PlatformInputFailNext(PlatformInputStep::SET_DATA_FORMAT);
    ASSERT_FALSE(keyboard.Connect(nullptr, Window()));
    PushFocus(true);
    PushKey(SDL_SCANCODE_A, true);
    Pump();
    // The key is held and the window has focus, so a connected keyboard could report it. Polling
    // and asking are static calls and must also cope when no keyboard is connected.
    nixKeyMapper::Poll();
    nixKeyMapper::Poll();
    EXPECT_FALSE(nixKeyMapper::IsKeyDown(DIK_A));
    // The key table is null in this state, so a caller that reads it directly has to check first.
    EXPECT_EQ(nixKeyMapper::GetCurrentKeyStates(), nullptr);
}

// Devices made before the input system existed each get their reference when it is created;
// the system ends when the last of them goes, whatever the order.
TEST_F(DirectInputTest, TheSharedSystemLivesUntilTheLastDeviceObjectGoes) {
    AttachJoystick();
    auto keyboard = std::make_unique<nixKeyMapper>();
    auto mouse = std::make_unique<nixMouse>();
    auto joystick = std::make_unique<nixJoyStick>();
    auto unconnected = std::make_unique<nixMouse>();
    // Making device objects does not create the system; the first Connect does.
    EXPECT_FALSE(nixDirectInput::Exists());
    ASSERT_TRUE(keyboard->Connect(nullptr, Window()));
    ASSERT_TRUE(mouse->Connect(nullptr, Window()));
    ASSERT_TRUE(joystick->Connect(nullptr, Window()));
    EXPECT_EQ(joystick->GetCount(), 1);
    // The keyboard's Connect created the system, yet its going must not end it while others hold
    // references.
    keyboard.reset();
    EXPECT_TRUE(PlatformInputExists());
    joystick.reset();
    // This mouse never connected but got a reference when the system was created, so destroying it
    // has to give that one back.
    unconnected.reset();
    EXPECT_TRUE(PlatformInputExists());
    // The mouse still works on its own.
    PushFocus(true);
    Pump();
    // One poll before the press and one after it, so the button is up in the first reading and
    // down in the second.
    mouse->Poll();
    PushMouseButton(SDL_BUTTON_LEFT, true);
    Pump();
    mouse->Poll();
    EXPECT_TRUE(mouse->ButtonPressed(0));
    mouse.reset();
    EXPECT_FALSE(PlatformInputExists());
    EXPECT_FALSE(nixDirectInput::Exists());
}

TEST_F(DirectInputTest, AnUnconnectedObjectDoesNotKeepTheSystemAlive) {
    { nixKeyMapper neverConnected; }
    {
        nixMouse mouse;
        ASSERT_TRUE(mouse.Connect(nullptr, Window()));
        { nixKeyMapper later; }  // made after the system existed: one reference taken and given back
        // Disconnect lets go of the device but not of the object's hold on the system, which lasts
        // until the mouse is destroyed at the end of the scope.
        mouse.Disconnect();
        mouse.Disconnect();  // a second call gives nothing back twice
        EXPECT_TRUE(PlatformInputExists());
    }
    EXPECT_FALSE(PlatformInputExists());
}

}  // namespace
