/*
 * Opens the attached joysticks, reads them once per Poll and answers questions about the last two
 * readings. PollDevice moves the current state to previous before reading, and the Pressed and
 * Released queries compare the two, so an edge lasts for exactly one poll. Every access by number
 * goes through Find, which turns a bad number into null. The axis centres are shared by all
 * joysticks.
 */
#include "framework/nixJoyStick.h"

namespace {
// The high bit of a button's byte marks it as down, as in DirectInput.
bool Down(const PlatformJoyState& state, int b) { return (state.rgbButtons[b] & 0x80) != 0; }

// The state of an untouched joystick: buttons up, axes 0, which is the centre of the range
// AddDevice sets, and each hat at the all-ones value that DirectInput uses for centred.
PlatformJoyState Centred() {
    PlatformJoyState state{};
    for (auto& pov : state.rgdwPOV) pov = 0xFFFFFFFFu;
    return state;
}
}  // namespace

nixJoyStick::~nixJoyStick() { Disconnect(); }

bool nixJoyStick::Connect(PlatformInstanceHandle instance, PlatformWindowHandle window) {
    if (!nixDirectInput::Connect(instance)) return false;
    // Still a success, but with no joysticks, so every query then answers false or 0.
    if (!nixDirectInput::Exists()) return true;
    mWindow = window;
    int attached = PlatformInputJoystickCount();
    // The first device that fails to open ends the loop; joysticks added before it stay in the
    // list.
    for (int index = 0; index < attached; ++index)
        if (!AddDevice(index)) return false;
    return true;
}

bool nixJoyStick::AddDevice(int joystickIndex) {
    PlatformInputDevice* device =
        OpenDevice(PlatformInputDeviceKind::JOYSTICK, joystickIndex, mWindow, "nixJoyStick");
    if (!device) return false;
    Joystick joystick;
    joystick.device = device;
    // Must be in the list before the axis setup below, because the setters look the joystick up by
    // its number.
    mJoysticks.push_back(joystick);
    int j = GetCount() - 1;
    SetRangeX(j, -1000, 1000);
    SetRangeY(j, -1000, 1000);
    SetDeadZoneX(j, 1000);
    SetDeadZoneY(j, 1000);
    // Comes after the axis setup because DirectInput does not accept a new axis range on an
    // acquired device.
    PlatformInputAcquire(device);
    return true;
}

void nixJoyStick::Disconnect() {
    for (auto& joystick : mJoysticks) PlatformInputReleaseDevice(joystick.device);
    mJoysticks.clear();
}

void nixJoyStick::Poll() {
    for (int j = 0; j < GetCount(); ++j) PollDevice(j);
}

void nixJoyStick::PollDevice(int j) {
    Joystick* joystick = Find(j);
    if (!joystick) return;
    // Happens before the read, so even a failed read gives a proper edge: a button held at the
    // last poll shows as released once.
    joystick->previous = joystick->current;
    PlatformInputPoll(joystick->device);
    if (PlatformInputGetState(joystick->device, &joystick->current, sizeof joystick->current) !=
        PlatformInputResult::OK) {
        // Tries to regain the device so that a later poll can succeed; this poll still reports the
        // centred state.
        PlatformInputAcquire(joystick->device);
        joystick->current = Centred();
    }
}

bool nixJoyStick::SetRangeX(int j, int32_t min, int32_t max) {
    Joystick* joystick = Find(j);
    if (!joystick || !PlatformInputSetAxisRange(joystick->device, PlatformInputAxis::X, min, max)) return false;
    // Overwrites the one centre used for every joystick, so all of them need ranges with the same
    // midpoint. -1000..1000 gives 0; 0..1000 would give 500.
    mXCentre = (min + max) / 2;
    return true;
}

bool nixJoyStick::SetRangeY(int j, int32_t min, int32_t max) {
    Joystick* joystick = Find(j);
    if (!joystick || !PlatformInputSetAxisRange(joystick->device, PlatformInputAxis::Y, min, max)) return false;
    mYCentre = (min + max) / 2;
    return true;
}

bool nixJoyStick::SetDeadZoneX(int j, int32_t value) {
    Joystick* joystick = Find(j);
    return joystick && PlatformInputSetAxisDeadZone(joystick->device, PlatformInputAxis::X, value);
}

bool nixJoyStick::SetDeadZoneY(int j, int32_t value) {
    Joystick* joystick = Find(j);
    return joystick && PlatformInputSetAxisDeadZone(joystick->device, PlatformInputAxis::Y, value);
}

int32_t nixJoyStick::GetX(int j) const { const Joystick* s = Find(j); return s ? s->current.lX : 0; }
int32_t nixJoyStick::GetY(int j) const { const Joystick* s = Find(j); return s ? s->current.lY : 0; }
int32_t nixJoyStick::GetPrevX(int j) const { const Joystick* s = Find(j); return s ? s->previous.lX : 0; }
int32_t nixJoyStick::GetPrevY(int j) const { const Joystick* s = Find(j); return s ? s->previous.lY : 0; }

bool nixJoyStick::IsLeft(int j) const { return Find(j) && GetX(j) < mXCentre; }
bool nixJoyStick::IsRight(int j) const { return Find(j) && GetX(j) > mXCentre; }
bool nixJoyStick::IsUp(int j) const { return Find(j) && GetY(j) < mYCentre; }
bool nixJoyStick::IsDown(int j) const { return Find(j) && GetY(j) > mYCentre; }

// True only on the poll where X crosses the centre: previous 0 and current -400 is a press,
// previous -200 and current -400 is not. A jump from 1000 to -400 is a left press and a right
// release at once.
bool nixJoyStick::LeftPressed(int j) const { return IsLeft(j) && !(GetPrevX(j) < mXCentre); }
bool nixJoyStick::RightPressed(int j) const { return IsRight(j) && !(GetPrevX(j) > mXCentre); }
bool nixJoyStick::UpPressed(int j) const { return IsUp(j) && !(GetPrevY(j) < mYCentre); }
bool nixJoyStick::DownPressed(int j) const { return IsDown(j) && !(GetPrevY(j) > mYCentre); }

// Find is tested here because IsLeft is also false for a missing joystick, and its negation alone
// would let one through.
bool nixJoyStick::LeftReleased(int j) const { return Find(j) && !IsLeft(j) && GetPrevX(j) < mXCentre; }
bool nixJoyStick::RightReleased(int j) const { return Find(j) && !IsRight(j) && GetPrevX(j) > mXCentre; }
bool nixJoyStick::UpReleased(int j) const { return Find(j) && !IsUp(j) && GetPrevY(j) < mYCentre; }
bool nixJoyStick::DownReleased(int j) const { return Find(j) && !IsDown(j) && GetPrevY(j) > mYCentre; }

bool nixJoyStick::ButtonDown(int b, int j) const {
    const Joystick* s = Find(j);
    return s && ValidButton(b) && Down(s->current, b);
}

// Not the plain opposite of ButtonDown: for a missing joystick or an invalid button both are
// false.
bool nixJoyStick::ButtonUp(int b, int j) const {
    const Joystick* s = Find(j);
    return s && ValidButton(b) && !Down(s->current, b);
}

bool nixJoyStick::ButtonWasDown(int b, int j) const {
    const Joystick* s = Find(j);
    return s && ValidButton(b) && Down(s->previous, b);
}

bool nixJoyStick::ButtonWasUp(int b, int j) const {
    const Joystick* s = Find(j);
    return s && ValidButton(b) && !Down(s->previous, b);
}

bool nixJoyStick::ButtonPressed(int b, int j) const { return ButtonWasUp(b, j) && ButtonDown(b, j); }

bool nixJoyStick::ButtonReleased(int b, int j) const { return ButtonWasDown(b, j) && ButtonUp(b, j); }

bool nixJoyStick::ClearButton(int b, int j) {
    Joystick* s = Find(j);
    if (!s || !ValidButton(b)) return false;
    // Clearing both states removes any pending press or release. A button still held at the next
    // poll then counts as newly pressed.
    s->current.rgbButtons[b] = 0;
    s->previous.rgbButtons[b] = 0;
    return true;
}

bool nixJoyStick::AnyButtonPressed() const {
    for (int j = 0; j < GetCount(); ++j)
        for (int b = 0; b < 8; ++b)
            if (ButtonPressed(b, j)) return true;
    return false;
}

bool nixJoyStick::AnyButtonReleased() const {
    for (int j = 0; j < GetCount(); ++j)
        for (int b = 0; b < 8; ++b)
            if (ButtonReleased(b, j)) return true;
    return false;
}

void nixJoyStick::ClearButtons() {
    for (int j = 0; j < GetCount(); ++j)
        for (int b = 0; b < 8; ++b) ClearButton(b, j);
}

const nixJoyStick::Joystick* nixJoyStick::Find(int j) const {
    if (j < 0 || j >= GetCount() || !mJoysticks[j].device) return nullptr;
    return &mJoysticks[j];
}

nixJoyStick::Joystick* nixJoyStick::Find(int j) {
    // The cast to const selects the other overload; without it this one would call itself
    // endlessly.
    return const_cast<Joystick*>(static_cast<const nixJoyStick*>(this)->Find(j));
}
