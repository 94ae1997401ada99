#include "framework/nixMouse.h"

#include <utility>

namespace {
PlatformInputDevice* gDevice = nullptr;
int gDeviceReferences = 0;
int gWaitingUsers = 0;

bool Down(const PlatformMouseState* state, int button) { return (state->rgbButtons[button] & 0x80) != 0; }
}  // namespace

nixMouse::nixMouse() {
    if (gDevice)
        ++gDeviceReferences;
    else
        ++gWaitingUsers;
}

nixMouse::~nixMouse() { Disconnect(); }

bool nixMouse::Connect(PlatformInstanceHandle instance, PlatformWindowHandle window) {
    if (!nixDirectInput::Connect(instance)) return false;
    if (gDevice) return true;
    PlatformInputDevice* device = PlatformInputCreateDevice(PlatformInputDeviceKind::MOUSE, 0);
    if (!device) return Fail("nixMouse::Connect() -- DirectInput::CreateDevice() failed.");
    if (!PlatformInputSetDataFormat(device, PlatformInputDeviceKind::MOUSE)) {
        PlatformInputReleaseDevice(device);
        return Fail("nixMouse::Connect() -- DirectInputDevice::SetDataFormat() failed.");
    }
    if (!PlatformInputSetCooperativeLevel(device, window,
                                          PLATFORM_INPUT_NONEXCLUSIVE | PLATFORM_INPUT_FOREGROUND)) {
        PlatformInputReleaseDevice(device);
        return Fail("nixMouse::Connect() -- DirectInputDevice::SetCooperativeLevel() failed.");
    }
    PlatformInputAcquire(device);
    gDevice = device;
    gDeviceReferences = gWaitingUsers > 0 ? gWaitingUsers : 1;
    gWaitingUsers = 0;
    return true;
}

void nixMouse::Disconnect() {
    if (mDisconnected) return;
    mDisconnected = true;
    if (gDevice) {
        if (--gDeviceReferences == 0) {
            PlatformInputReleaseDevice(gDevice);
            gDevice = nullptr;
        }
    } else if (gWaitingUsers > 0) {
        --gWaitingUsers;
    }
}

void nixMouse::Poll() {
    if (!gDevice) return;
    std::swap(mPrevious, mCurrent);
    PlatformInputResult result = PlatformInputGetState(gDevice, mCurrent, sizeof *mCurrent);
    if (result != PlatformInputResult::OK) {
        if (PlatformInputAcquire(gDevice) && result == PlatformInputResult::INPUT_LOST)
            result = PlatformInputGetState(gDevice, mCurrent, sizeof *mCurrent);
    }
    if (result != PlatformInputResult::OK) *mCurrent = PlatformMouseState{};
}

bool nixMouse::Valid(int button) const { return gDevice && button >= 0 && button < 4; }

bool nixMouse::ButtonDown(int button) const { return Valid(button) && Down(mCurrent, button); }

bool nixMouse::ButtonUp(int button) const { return Valid(button) && !Down(mCurrent, button); }

bool nixMouse::ButtonPressed(int button) const {
    return Valid(button) && Down(mCurrent, button) && !Down(mPrevious, button);
}

bool nixMouse::ButtonReleased(int button) const {
    return Valid(button) && !Down(mCurrent, button) && Down(mPrevious, button);
}

bool nixMouse::ClearButton(int button) {
    if (!Valid(button)) return false;
    mCurrent->rgbButtons[button] = 0;
    mPrevious->rgbButtons[button] = 0;
    return true;
}

bool nixMouse::AnyButtonPressed() const {
    return ButtonPressed(0) || ButtonPressed(1) || ButtonPressed(2);
}

bool nixMouse::AnyButtonReleased() const {
    return ButtonReleased(0) || ButtonReleased(1) || ButtonReleased(2);
}

bool nixMouse::XIncreased() const { return gDevice && mCurrent->lX > mPrevious->lX; }
bool nixMouse::XDecreased() const { return gDevice && mCurrent->lX < mPrevious->lX; }
bool nixMouse::YIncreased() const { return gDevice && mCurrent->lY > mPrevious->lY; }
bool nixMouse::YDecreased() const { return gDevice && mCurrent->lY < mPrevious->lY; }
