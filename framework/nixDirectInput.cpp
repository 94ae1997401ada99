#include "framework/nixDirectInput.h"

namespace {
int gReferences = 0;
int gWaitingUsers = 0;
const char* gConnectError = "";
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
    gReferences = gWaitingUsers > 0 ? gWaitingUsers : 1;
    gWaitingUsers = 0;
    return true;
}

bool nixDirectInput::Exists() { return gReferences > 0; }

const char* nixDirectInput::GetConnectError() { return gConnectError; }

bool nixDirectInput::Fail(const char* text) {
    gConnectError = text;
    return false;
}
