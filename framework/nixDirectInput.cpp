/*
 * Counts the users of one process-wide input system and of each shared device; either is created
 * by the first Connect that succeeds and released with its last user. Objects made before that
 * only wait, and the successful Connect turns the waiting count into the reference count, so at
 * most one of the two counters is above zero. Failures in creating the system or in OpenDevice go
 * through Fail, which stores the text that GetConnectError hands out.
 */
#include "framework/nixDirectInput.h"

#include <string>

namespace {
int gReferences = 0;
int gWaitingUsers = 0;
std::string gConnectError;
}  // namespace

nixDirectInput::nixDirectInput() {
    if (gReferences > 0)
        ++gReferences;
    else
        ++gWaitingUsers;
}

nixDirectInput::~nixDirectInput() {
    if (gReferences > 0) {
        if (--gReferences == 0) PlatformInputRelease();
    } else if (gWaitingUsers > 0) {
        // Never connected: it no longer waits for a reference.
        --gWaitingUsers;
    }
}

bool nixDirectInput::Connect(PlatformInstanceHandle) {
    if (gReferences > 0) return true;
    if (!PlatformInputCreate()) return Fail("nixDirectInput::Connect() -- DirectInputCreate() failed.");
    // Three objects made earlier give three references, so the third destructor releases the
    // system. With nobody waiting the count starts at 1, because 0 means not connected.
    gReferences = gWaitingUsers > 0 ? gWaitingUsers : 1;
    gWaitingUsers = 0;
    return true;
}

bool nixDirectInput::Exists() { return gReferences > 0; }

const char* nixDirectInput::GetConnectError() { return gConnectError.c_str(); }

bool nixDirectInput::Fail(const char* text) {
    gConnectError = text;
    return false;
}

PlatformInputDevice* nixDirectInput::OpenDevice(PlatformInputDeviceKind kind, int joystickIndex,
                                                PlatformWindowHandle window, const char* owner) {
    auto fail = [owner](const char* step) {
        // The joined text is a temporary; that is enough because Fail copies it into
        // gConnectError.
        Fail((std::string(owner) + "::Connect() -- " + step + " failed.").c_str());
        return nullptr;
    };
    PlatformInputDevice* device = PlatformInputCreateDevice(kind, joystickIndex);
    if (!device) return fail("DirectInput::CreateDevice()");
    if (!PlatformInputSetDataFormat(device, kind)) {
        // The caller gets only null after a failure, so the device has to be released here.
        PlatformInputReleaseDevice(device);
        return fail("DirectInputDevice::SetDataFormat()");
    }
    if (!PlatformInputSetCooperativeLevel(device, window, PLATFORM_INPUT_NONEXCLUSIVE | PLATFORM_INPUT_FOREGROUND)) {
        PlatformInputReleaseDevice(device);
        return fail("DirectInputDevice::SetCooperativeLevel()");
    }
    return device;
}

void nixDirectInput::SharedDevice::AddUser() {
    if (mDevice)
        ++mReferences;
    else
        ++mWaitingUsers;
}

void nixDirectInput::SharedDevice::RemoveUser() {
    if (mDevice) {
        if (--mReferences == 0) {
            PlatformInputReleaseDevice(mDevice);
            // Null sends later users back to waiting and lets the next Connect open the device
            // anew.
            mDevice = nullptr;
        }
    } else if (mWaitingUsers > 0) {
        --mWaitingUsers;
    }
}

bool nixDirectInput::SharedDevice::Connect(PlatformWindowHandle window) {
    if (mDevice) return true;
    PlatformInputDevice* device = OpenDevice(mKind, 0, window, mOwner);
    if (!device) return false;
    // The result is not checked: an unacquired device still counts as connected, and Read acquires
    // again after a failed read.
    PlatformInputAcquire(device);
    mDevice = device;
    mReferences = mWaitingUsers > 0 ? mWaitingUsers : 1;
    mWaitingUsers = 0;
    return true;
}

bool nixDirectInput::SharedDevice::Read(void* state, size_t size) {
    PlatformInputResult result = PlatformInputGetState(mDevice, state, size);
    if (result != PlatformInputResult::OK) {
        // Only a lost device is read a second time. After any other failure the acquire can help
        // just the next call, and this one answers false.
        if (PlatformInputAcquire(mDevice) && result == PlatformInputResult::INPUT_LOST)
            result = PlatformInputGetState(mDevice, state, size);
    }
    return result == PlatformInputResult::OK;
}
