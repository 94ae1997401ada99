#include "framework/nixKeyMapper.h"

#include <cstring>
#include <utility>

namespace {
PlatformInputDevice* gDevice = nullptr;
int gDeviceReferences = 0;
int gWaitingUsers = 0;
int gLiveObjects = 0;
uint8_t gStates[2][PLATFORM_KEYBOARD_STATE_SIZE];
uint8_t* gPrevious = gStates[0];
uint8_t* gCurrent = gStates[1];

bool InRange(int code) { return code >= 0 && code < static_cast<int>(PLATFORM_KEYBOARD_STATE_SIZE); }
bool Down(const uint8_t* states, int code) { return (states[code] & 0x80) != 0; }
}  // namespace

nixKeyMapper::nixKeyMapper() {
    if (gLiveObjects++ == 0) ClearKeyStates();
    if (gDevice)
        ++gDeviceReferences;
    else
        ++gWaitingUsers;
}

nixKeyMapper::~nixKeyMapper() {
    Disconnect();
    --gLiveObjects;
}

bool nixKeyMapper::Connect(PlatformInstanceHandle instance, PlatformWindowHandle window) {
    if (!nixDirectInput::Connect(instance)) return false;
    if (gDevice) return true;
    PlatformInputDevice* device = PlatformInputCreateDevice(PlatformInputDeviceKind::KEYBOARD, 0);
    if (!device) return Fail("nixKeyMapper::Connect() -- DirectInput::CreateDevice() failed.");
    if (!PlatformInputSetDataFormat(device, PlatformInputDeviceKind::KEYBOARD)) {
        PlatformInputReleaseDevice(device);
        return Fail("nixKeyMapper::Connect() -- DirectInputDevice::SetDataFormat() failed.");
    }
    if (!PlatformInputSetCooperativeLevel(device, window,
                                          PLATFORM_INPUT_NONEXCLUSIVE | PLATFORM_INPUT_FOREGROUND)) {
        PlatformInputReleaseDevice(device);
        return Fail("nixKeyMapper::Connect() -- DirectInputDevice::SetCooperativeLevel() failed.");
    }
    PlatformInputAcquire(device);
    gDevice = device;
    gDeviceReferences = gWaitingUsers > 0 ? gWaitingUsers : 1;
    gWaitingUsers = 0;
    return true;
}

void nixKeyMapper::Disconnect() {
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

void nixKeyMapper::Poll() {
    if (!gDevice) return;
    std::swap(gPrevious, gCurrent);
    PlatformInputResult result = PlatformInputGetState(gDevice, gCurrent, PLATFORM_KEYBOARD_STATE_SIZE);
    if (result != PlatformInputResult::OK) {
        if (PlatformInputAcquire(gDevice) && result == PlatformInputResult::INPUT_LOST)
            result = PlatformInputGetState(gDevice, gCurrent, PLATFORM_KEYBOARD_STATE_SIZE);
    }
    // The buffer still holds the state of two polls ago: left as it is, it would replay old presses.
    if (result != PlatformInputResult::OK) std::memset(gCurrent, 0, PLATFORM_KEYBOARD_STATE_SIZE);
}

bool nixKeyMapper::IsKeyDown(int code) { return gDevice && InRange(code) && Down(gCurrent, code); }

bool nixKeyMapper::KeyPressed(int code) {
    return gDevice && InRange(code) && Down(gCurrent, code) && !Down(gPrevious, code);
}

bool nixKeyMapper::KeyReleased(int code) {
    return gDevice && InRange(code) && !Down(gCurrent, code) && Down(gPrevious, code);
}

bool nixKeyMapper::AnyKeyPressed() {
    for (int code = 0; code < static_cast<int>(PLATFORM_KEYBOARD_STATE_SIZE); ++code)
        if (KeyPressed(code)) return true;
    return false;
}

bool nixKeyMapper::AnyKeyReleased() {
    for (int code = 0; code < static_cast<int>(PLATFORM_KEYBOARD_STATE_SIZE); ++code)
        if (KeyReleased(code)) return true;
    return false;
}

void nixKeyMapper::ClearKeyStates() { std::memset(gStates, 0, sizeof gStates); }

const uint8_t* nixKeyMapper::GetCurrentKeyStates() { return gDevice ? gCurrent : nullptr; }

const uint8_t* nixKeyMapper::GetPreviousKeyStates() { return gDevice ? gPrevious : nullptr; }
