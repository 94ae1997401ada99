#pragma once
// Keyboard, mouse and joysticks as polled devices. A device is created, given its data format and
// bound to a window (non-exclusive, foreground: it reads only while that window has the keyboard
// focus), then acquired and read once a frame. Keyboard and mouse state is kept from the SDL events
// the window's pump hands to PlatformNotifyRawEvent; joysticks are read from SDL's joystick API.

#include <cstddef>
#include <cstdint>

class PlatformWindow;

using PlatformInstanceHandle = void*;
using PlatformWindowHandle = void*;  // the SDL window the devices follow

// The handle of the application's main window, for Connect.
PlatformWindowHandle PlatformInputWindowHandle(PlatformWindow* window);

enum class PlatformInputDeviceKind { KEYBOARD, MOUSE, JOYSTICK };

// Cooperative-level flags; the devices support exactly NONEXCLUSIVE | FOREGROUND.
enum : uint32_t {
    PLATFORM_INPUT_EXCLUSIVE = 1,
    PLATFORM_INPUT_NONEXCLUSIVE = 2,
    PLATFORM_INPUT_FOREGROUND = 4,
    PLATFORM_INPUT_BACKGROUND = 8,
};

// Keyboard state: 256 bytes indexed by key code (PlatformKeyCodes.h), bit 7 set while down.
constexpr size_t PLATFORM_KEYBOARD_STATE_SIZE = 256;

// Mouse state: movement since the previous read (wheel in steps of 120 a notch), buttons
// left, right, middle, fourth with bit 7 set while down.
struct PlatformMouseState {
    int32_t lX;
    int32_t lY;
    int32_t lZ;
    uint8_t rgbButtons[4];
};

// Joystick state: axes scaled to each axis's range, hats in hundredths of a degree clockwise from
// up (0xFFFFFFFF centred), buttons with bit 7 set while down.
struct PlatformJoyState {
    int32_t lX, lY, lZ;
    int32_t lRx, lRy, lRz;
    int32_t rglSlider[2];
    uint32_t rgdwPOV[4];
    uint8_t rgbButtons[128];
};

enum class PlatformInputAxis { X, Y, Z, RX, RY, RZ, SLIDER0, SLIDER1 };

enum class PlatformInputResult {
    OK,
    FAILED,        // bad argument or a device that is gone
    INPUT_LOST,    // the device lost its window's focus and has not been acquired again since
    NOT_ACQUIRED,  // never acquired
};

struct PlatformInputDevice;

// The input system: one reference per call of PlatformInputCreate, each ended by
// PlatformInputRelease. Answers false when SDL's event or joystick system cannot start.
bool PlatformInputCreate();
void PlatformInputRelease();
bool PlatformInputExists();

// Attached joysticks, numbered from 0 in SDL's order at the time of the call.
int PlatformInputJoystickCount();

// A new device of the kind; joystickIndex picks the joystick. Null when it cannot be opened.
PlatformInputDevice* PlatformInputCreateDevice(PlatformInputDeviceKind kind, int joystickIndex);
void PlatformInputReleaseDevice(PlatformInputDevice* device);
// The device reads only in its own kind's format.
bool PlatformInputSetDataFormat(PlatformInputDevice* device, PlatformInputDeviceKind format);
// Binds the device to a live window; flags must be NONEXCLUSIVE | FOREGROUND.
bool PlatformInputSetCooperativeLevel(PlatformInputDevice* device, PlatformWindowHandle window,
                                      uint32_t flags);
// Succeeds only while the bound window has the focus.
bool PlatformInputAcquire(PlatformInputDevice* device);
// Joysticks: takes a fresh reading from SDL. Keyboard and mouse need none.
bool PlatformInputPoll(PlatformInputDevice* device);
// Copies the state into buffer, whose size must be the format's. The buffer is left alone on failure.
PlatformInputResult PlatformInputGetState(PlatformInputDevice* device, void* buffer, size_t size);
// Joystick axes: the range the full travel maps onto, and the dead zone around the centre in
// 1/10000 of the travel, inside which the axis reads its centre.
bool PlatformInputSetAxisRange(PlatformInputDevice* device, PlatformInputAxis axis, int32_t min,
                               int32_t max);
bool PlatformInputSetAxisDeadZone(PlatformInputDevice* device, PlatformInputAxis axis, int32_t value);

// Key code for an SDL scancode, 0 for keys without one.
uint8_t PlatformKeyCodeForScancode(int scancode);

// Takes every event waiting in SDL's queue and hands it to the raw event observers. For callers
// that have no event pump of their own (tests); answers how many events it handled.
int PlatformPumpRawEvents();

// Test hook: the next call of the named step fails, as the real one can on another machine.
enum class PlatformInputStep { NONE, CREATE, CREATE_DEVICE, SET_DATA_FORMAT, SET_COOPERATIVE_LEVEL };
void PlatformInputFailNext(PlatformInputStep step);
