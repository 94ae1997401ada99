/*
 * Turns raw mouse states into button and movement queries by comparing two buffers. The device in
 * gMouse is shared, but the buffers belong to each object, and Poll swaps their pointers before
 * reading, so the queries describe that object's last two polls.
 */
#include "framework/nixMouse.h"

#include <utility>

namespace {
// constinit rules out dynamic initialisation, so static objects elsewhere can use it in their
// constructors.
constinit nixDirectInput::SharedDevice gMouse(PlatformInputDeviceKind::MOUSE, "nixMouse");

bool Down(const PlatformMouseState* state, int button) { return (state->rgbButtons[button] & 0x80) != 0; }
}  // namespace

nixMouse::nixMouse() { gMouse.AddUser(); }

nixMouse::~nixMouse() { Disconnect(); }

bool nixMouse::Connect(PlatformInstanceHandle instance, PlatformWindowHandle window) {
    return nixDirectInput::Connect(instance) && gMouse.Connect(window);
}

void nixMouse::Disconnect() {
    // The destructor calls this too; the flag keeps one AddUser matched by one RemoveUser.
    if (mDisconnected) return;
    mDisconnected = true;
    gMouse.RemoveUser();
}

void nixMouse::Poll() {
    if (!gMouse.Get()) return;
    std::swap(mPrevious, mCurrent);
    if (!gMouse.Read(mCurrent, sizeof *mCurrent)) *mCurrent = PlatformMouseState{};
}

bool nixMouse::Valid(int button) const { return gMouse.Get() && button >= 0 && button < 4; }

bool nixMouse::ButtonDown(int button) const { return Valid(button) && Down(mCurrent, button); }

// Not the opposite of ButtonDown: for an invalid button both are false.
bool nixMouse::ButtonUp(int button) const { return Valid(button) && !Down(mCurrent, button); }

bool nixMouse::ButtonPressed(int button) const {
    return Valid(button) && Down(mCurrent, button) && !Down(mPrevious, button);
}

bool nixMouse::ButtonReleased(int button) const {
    return Valid(button) && !Down(mCurrent, button) && Down(mPrevious, button);
}

bool nixMouse::ClearButton(int button) {
    if (!Valid(button)) return false;
    // Clearing both buffers removes a pending press or release, but a button still held counts as
    // pressed at the next poll.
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

// A movement of 3 after one of 5 counts as decreased, although both go the same way.
bool nixMouse::XIncreased() const { return gMouse.Get() && mCurrent->lX > mPrevious->lX; }
bool nixMouse::XDecreased() const { return gMouse.Get() && mCurrent->lX < mPrevious->lX; }
bool nixMouse::YIncreased() const { return gMouse.Get() && mCurrent->lY > mPrevious->lY; }
bool nixMouse::YDecreased() const { return gMouse.Get() && mCurrent->lY < mPrevious->lY; }
