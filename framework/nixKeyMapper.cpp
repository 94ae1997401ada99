/*
 * Tracks the keyboard through one device and one pair of state buffers shared by all mapper
 * objects. Poll swaps the buffers and reads into the current one; the key queries compare it with
 * the previous one. Poll once per frame in total: a second call, even through another object,
 * makes the new state the previous one and loses the presses.
 */
#include "framework/nixKeyMapper.h"

#include <cstring>
#include <utility>

namespace {
// Constant initialisation makes the device ready before any constructor of a global object runs.
constinit nixDirectInput::SharedDevice gKeyboard(PlatformInputDeviceKind::KEYBOARD, "nixKeyMapper");
int gLiveObjects = 0;
uint8_t gStates[2][PLATFORM_KEYBOARD_STATE_SIZE];
uint8_t* gPrevious = gStates[0];
uint8_t* gCurrent = gStates[1];

bool InRange(int code) { return code >= 0 && code < static_cast<int>(PLATFORM_KEYBOARD_STATE_SIZE); }
bool Down(const uint8_t* states, int code) { return (states[code] & 0x80) != 0; }
}  // namespace

nixKeyMapper::nixKeyMapper() {
    // Only the first live object clears the states, so a later one does not disturb keys being
    // tracked.
    if (gLiveObjects++ == 0) ClearKeyStates();
    gKeyboard.AddUser();
}

nixKeyMapper::~nixKeyMapper() {
    Disconnect();
    --gLiveObjects;
}

bool nixKeyMapper::Connect(PlatformInstanceHandle instance, PlatformWindowHandle window) {
    return nixDirectInput::Connect(instance) && gKeyboard.Connect(window);
}

void nixKeyMapper::Disconnect() {
    // The destructor calls this too; the flag keeps each object to one RemoveUser for its one
    // AddUser.
    if (mDisconnected) return;
    mDisconnected = true;
    gKeyboard.RemoveUser();
}

void nixKeyMapper::Poll() {
    if (!gKeyboard.Get()) return;
    std::swap(gPrevious, gCurrent);
    // The buffer still holds the state of two polls ago: left as it is, it would replay old presses.
    if (!gKeyboard.Read(gCurrent, PLATFORM_KEYBOARD_STATE_SIZE))
        std::memset(gCurrent, 0, PLATFORM_KEYBOARD_STATE_SIZE);
}

bool nixKeyMapper::IsKeyDown(int code) { return gKeyboard.Get() && InRange(code) && Down(gCurrent, code); }

bool nixKeyMapper::KeyPressed(int code) {
    // True for one poll: previous 0x00 and current 0x80 is a press, 0x80 in both is a held key.
    return gKeyboard.Get() && InRange(code) && Down(gCurrent, code) && !Down(gPrevious, code);
}

bool nixKeyMapper::KeyReleased(int code) {
    return gKeyboard.Get() && InRange(code) && !Down(gCurrent, code) && Down(gPrevious, code);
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

// Clears both buffers, so no edge remains; a key still held reads as pressed again after the next
// Poll.
void nixKeyMapper::ClearKeyStates() { std::memset(gStates, 0, sizeof gStates); }

// The buffers trade roles at each Poll, so fetch the pointer again afterwards.
const uint8_t* nixKeyMapper::GetCurrentKeyStates() { return gKeyboard.Get() ? gCurrent : nullptr; }

const uint8_t* nixKeyMapper::GetPreviousKeyStates() { return gKeyboard.Get() ? gPrevious : nullptr; }
