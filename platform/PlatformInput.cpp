/*
 * Gives keyboards, mice and joysticks one life cycle: create the system, create a device, set its
 * format and window, acquire it, then read its state. Keyboard and mouse input arrives as raw SDL
 * events, which OnRawEvent gathers into one shared InputSystem and into the devices; joystick
 * values are taken from SDL at the time of the read. A device counts only while its window has the
 * focus: losing it ends the acquisition, and reads report the loss until the device is acquired
 * again. The shared state has no lock.
 */
#include "platform/PlatformInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/PlatformEvents.h"
#include "platform/PlatformKeyCodes.h"
#include "platform/PlatformWindowSDL.h"

namespace {

// Also the length of the field table in ReadJoystick, whose order the axis settings follow.
constexpr int AXIS_COUNT = 8;

// 'min' and 'max' are what a fully deflected axis reports; 'deadZone' is in ten-thousandths of the
// way from the centre to the end.
struct AxisProps {
    int32_t min = 0;
    int32_t max = 65535;
    int32_t deadZone = 0;
};

}  // namespace

struct PlatformInputDevice {
    PlatformInputDeviceKind kind = PlatformInputDeviceKind::KEYBOARD;
    SDL_Joystick* joystick = nullptr;
    // PlatformInputAcquire refuses the device until this is set.
    bool formatSet = false;
    SDL_Window* window = nullptr;
    // The key into InputSystem::focus; 0 means that no window has been set, and such a device
    // cannot be acquired.
    uint32_t windowId = 0;
    bool acquired = false;
    // Tells a device that lost its window's focus (INPUT_LOST) from one that was not acquired
    // (NOT_ACQUIRED). Cleared by the next successful acquire.
    bool lost = false;
    AxisProps axes[AXIS_COUNT];
    // Mouse movement gathered since the last read.
    int32_t dx = 0, dy = 0, dz = 0;
    // Keys (keyboard) or buttons (mouse) that went down since the last read: a press that came and
    // went between two reads is read once as down.
    uint8_t pressedSinceRead[PLATFORM_KEYBOARD_STATE_SIZE] = {};
};

namespace {

// What the devices share. Held keys and buttons are kept once for all of them, as 0x80 for down
// and 0 for up, while movement and fresh presses are kept in each device, so that one device's
// read does not use up another's.
struct InputSystem {
    int refs = 0;
    uint8_t keys[PLATFORM_KEYBOARD_STATE_SIZE] = {};
    uint8_t mouseButtons[4] = {};
    // Focus as the window events last told it; windows not in here ask SDL.
    std::unordered_map<uint32_t, bool> focus;
    // Every device between its creation and its release; PlatformInputReleaseDevice takes it out
    // before deleting it.
    std::vector<PlatformInputDevice*> devices;
    PlatformInputStep failNext = PlatformInputStep::NONE;
};

InputSystem& System() {
    static InputSystem system;
    return system;
}

// An armed failure is used up by the first call that asks for its step; calls for other steps
// leave it armed.
bool ShouldFail(PlatformInputStep step) {
    auto& sys = System();
    if (sys.failNext != step) return false;
    sys.failNext = PlatformInputStep::NONE;
    return true;
}

// SDL scancode -> key code. Everything the game binds or tests is here; keys the PC keyboard's
// scan code set does not have stay 0.
struct ScancodeEntry {
    SDL_Scancode scancode;
    uint8_t code;
};

// Order does not matter here: PlatformKeyCodeForScancode spreads the pairs into an array indexed
// by scancode.
constexpr ScancodeEntry SCANCODE_TABLE[] = {
    {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
    {SDL_SCANCODE_1, DIK_1}, {SDL_SCANCODE_2, DIK_2}, {SDL_SCANCODE_3, DIK_3},
    {SDL_SCANCODE_4, DIK_4}, {SDL_SCANCODE_5, DIK_5}, {SDL_SCANCODE_6, DIK_6},
    {SDL_SCANCODE_7, DIK_7}, {SDL_SCANCODE_8, DIK_8}, {SDL_SCANCODE_9, DIK_9},
    {SDL_SCANCODE_0, DIK_0},
    {SDL_SCANCODE_MINUS, DIK_MINUS}, {SDL_SCANCODE_EQUALS, DIK_EQUALS},
    {SDL_SCANCODE_BACKSPACE, DIK_BACK}, {SDL_SCANCODE_TAB, DIK_TAB},
    {SDL_SCANCODE_Q, DIK_Q}, {SDL_SCANCODE_W, DIK_W}, {SDL_SCANCODE_E, DIK_E},
    {SDL_SCANCODE_R, DIK_R}, {SDL_SCANCODE_T, DIK_T}, {SDL_SCANCODE_Y, DIK_Y},
    {SDL_SCANCODE_U, DIK_U}, {SDL_SCANCODE_I, DIK_I}, {SDL_SCANCODE_O, DIK_O},
    {SDL_SCANCODE_P, DIK_P},
    {SDL_SCANCODE_LEFTBRACKET, DIK_LBRACKET}, {SDL_SCANCODE_RIGHTBRACKET, DIK_RBRACKET},
    {SDL_SCANCODE_RETURN, DIK_RETURN}, {SDL_SCANCODE_LCTRL, DIK_LCONTROL},
    {SDL_SCANCODE_A, DIK_A}, {SDL_SCANCODE_S, DIK_S}, {SDL_SCANCODE_D, DIK_D},
    {SDL_SCANCODE_F, DIK_F}, {SDL_SCANCODE_G, DIK_G}, {SDL_SCANCODE_H, DIK_H},
    {SDL_SCANCODE_J, DIK_J}, {SDL_SCANCODE_K, DIK_K}, {SDL_SCANCODE_L, DIK_L},
    {SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON}, {SDL_SCANCODE_APOSTROPHE, DIK_APOSTROPHE},
    {SDL_SCANCODE_GRAVE, DIK_GRAVE}, {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
    {SDL_SCANCODE_BACKSLASH, DIK_BACKSLASH},
    {SDL_SCANCODE_Z, DIK_Z}, {SDL_SCANCODE_X, DIK_X}, {SDL_SCANCODE_C, DIK_C},
    {SDL_SCANCODE_V, DIK_V}, {SDL_SCANCODE_B, DIK_B}, {SDL_SCANCODE_N, DIK_N},
    {SDL_SCANCODE_M, DIK_M},
    {SDL_SCANCODE_COMMA, DIK_COMMA}, {SDL_SCANCODE_PERIOD, DIK_PERIOD},
    {SDL_SCANCODE_SLASH, DIK_SLASH}, {SDL_SCANCODE_RSHIFT, DIK_RSHIFT},
    {SDL_SCANCODE_KP_MULTIPLY, DIK_MULTIPLY}, {SDL_SCANCODE_LALT, DIK_LMENU},
    {SDL_SCANCODE_SPACE, DIK_SPACE}, {SDL_SCANCODE_CAPSLOCK, DIK_CAPITAL},
    {SDL_SCANCODE_F1, DIK_F1}, {SDL_SCANCODE_F2, DIK_F2}, {SDL_SCANCODE_F3, DIK_F3},
    {SDL_SCANCODE_F4, DIK_F4}, {SDL_SCANCODE_F5, DIK_F5}, {SDL_SCANCODE_F6, DIK_F6},
    {SDL_SCANCODE_F7, DIK_F7}, {SDL_SCANCODE_F8, DIK_F8}, {SDL_SCANCODE_F9, DIK_F9},
    {SDL_SCANCODE_F10, DIK_F10},
    {SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK}, {SDL_SCANCODE_SCROLLLOCK, DIK_SCROLL},
    {SDL_SCANCODE_KP_7, DIK_NUMPAD7}, {SDL_SCANCODE_KP_8, DIK_NUMPAD8},
    {SDL_SCANCODE_KP_9, DIK_NUMPAD9}, {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT},
    {SDL_SCANCODE_KP_4, DIK_NUMPAD4}, {SDL_SCANCODE_KP_5, DIK_NUMPAD5},
    {SDL_SCANCODE_KP_6, DIK_NUMPAD6}, {SDL_SCANCODE_KP_PLUS, DIK_ADD},
    {SDL_SCANCODE_KP_1, DIK_NUMPAD1}, {SDL_SCANCODE_KP_2, DIK_NUMPAD2},
    {SDL_SCANCODE_KP_3, DIK_NUMPAD3}, {SDL_SCANCODE_KP_0, DIK_NUMPAD0},
    {SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL}, {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102},
    {SDL_SCANCODE_F11, DIK_F11}, {SDL_SCANCODE_F12, DIK_F12},
    {SDL_SCANCODE_F13, DIK_F13}, {SDL_SCANCODE_F14, DIK_F14}, {SDL_SCANCODE_F15, DIK_F15},
    {SDL_SCANCODE_KP_EQUALS, DIK_NUMPADEQUALS}, {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
    {SDL_SCANCODE_RCTRL, DIK_RCONTROL}, {SDL_SCANCODE_KP_COMMA, DIK_NUMPADCOMMA},
    {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE}, {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ},
    {SDL_SCANCODE_RALT, DIK_RMENU}, {SDL_SCANCODE_PAUSE, DIK_PAUSE},
    {SDL_SCANCODE_HOME, DIK_HOME}, {SDL_SCANCODE_UP, DIK_UP}, {SDL_SCANCODE_PAGEUP, DIK_PRIOR},
    {SDL_SCANCODE_LEFT, DIK_LEFT}, {SDL_SCANCODE_RIGHT, DIK_RIGHT}, {SDL_SCANCODE_END, DIK_END},
    {SDL_SCANCODE_DOWN, DIK_DOWN}, {SDL_SCANCODE_PAGEDOWN, DIK_NEXT},
    {SDL_SCANCODE_INSERT, DIK_INSERT}, {SDL_SCANCODE_DELETE, DIK_DELETE},
    {SDL_SCANCODE_LGUI, DIK_LWIN}, {SDL_SCANCODE_RGUI, DIK_RWIN},
    {SDL_SCANCODE_APPLICATION, DIK_APPS},
};

// The place of a button in the state's button array. SDL numbers the middle button before the
// right one, so the number cannot be used as it is. Other buttons give -1, which the caller drops.
int MouseButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        default: return -1;
    }
}

// Ends the acquisition of the devices bound to this window. The held keys and buttons and the
// unread presses are cleared for all devices, since that state is not kept by window.
void LoseFocus(uint32_t windowId) {
    auto& sys = System();
    sys.focus[windowId] = false;
    // Releases that happen elsewhere never reach us: nothing stays held.
    std::memset(sys.keys, 0, sizeof sys.keys);
    std::memset(sys.mouseButtons, 0, sizeof sys.mouseButtons);
    for (auto* device : sys.devices) {
        std::memset(device->pressedSinceRead, 0, sizeof device->pressedSinceRead);
        // A device that was not acquired keeps its 'lost' as it was, so one that never was
        // acquired goes on reporting NOT_ACQUIRED.
        if (device->windowId == windowId && device->acquired) {
            device->acquired = false;
            device->lost = true;
        }
    }
}

// 'index' is a key code for keyboards and a button index for mice. Devices that are not acquired
// are marked too; PlatformInputAcquire wipes those marks.
void MarkPressed(PlatformInputDeviceKind kind, int index) {
    for (auto* device : System().devices)
        if (device->kind == kind) device->pressedSinceRead[index] = 0x80;
}

// The state held now, with what went down since the last read counted as down; that record is
// then cleared.
void TakePressed(PlatformInputDevice* device, const uint8_t* held, uint8_t* out, size_t count) {
    // A key tapped between two reads has held 0 and pressed 0x80, so this read gives 0x80 and the
    // next one 0.
    for (size_t i = 0; i < count; ++i) out[i] = held[i] | device->pressedSinceRead[i];
    std::memset(device->pressedSinceRead, 0, sizeof device->pressedSinceRead);
}

// Follows the event stream for all devices at once, whether acquired or not; the check for
// acquisition comes at the read.
void OnRawEvent(const SDL_Event& event, void*) {
    auto& sys = System();
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            uint8_t code = PlatformKeyCodeForScancode(event.key.keysym.scancode);
            // Keys without a code are ignored; storing them would make them all share entry 0.
            if (code == 0) break;
            // Key repeats arrive as further SDL_KEYDOWN events and just set the same value again.
            sys.keys[code] = event.type == SDL_KEYDOWN ? 0x80 : 0;
            if (event.type == SDL_KEYDOWN) MarkPressed(PlatformInputDeviceKind::KEYBOARD, code);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int index = MouseButtonIndex(event.button.button);
            if (index < 0) break;
            sys.mouseButtons[index] = event.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
            if (event.type == SDL_MOUSEBUTTONDOWN) MarkPressed(PlatformInputDeviceKind::MOUSE, index);
            break;
        }
        case SDL_MOUSEMOTION:
            // Added up, since several motion events can come between two reads: xrel 3, then -1,
            // is read as 2.
            for (auto* device : sys.devices) {
                if (device->kind != PlatformInputDeviceKind::MOUSE) continue;
                device->dx += event.motion.xrel;
                device->dy += event.motion.yrel;
            }
            break;
        case SDL_MOUSEWHEEL: {
            // With a flipped wheel SDL reports the opposite sign, so it is turned back here. Each
            // step then counts 120: two steps up add 240 to 'dz'.
            int32_t steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y
                                                                             : event.wheel.y;
            for (auto* device : sys.devices)
                if (device->kind == PlatformInputDeviceKind::MOUSE) device->dz += steps * 120;
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                sys.focus[event.window.windowID] = true;
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                LoseFocus(event.window.windowID);
            break;
        default:
            break;
    }
}

// The recorded focus comes first, so the answer agrees with the events handled so far. SDL is
// asked only for a window that has had no focus event since the system was created.
bool WindowActive(const PlatformInputDevice* device) {
    auto& sys = System();
    auto it = sys.focus.find(device->windowId);
    if (it != sys.focus.end()) return it->second;
    return SDL_GetKeyboardFocus() == device->window;
}

int32_t ScaleAxis(int16_t raw, const AxisProps& props) {
    // Raw -32768 comes out just below -1, so the clamp keeps it from passing 'min'.
    double n = std::clamp(raw / 32767.0, -1.0, 1.0);
    double dead = std::clamp(props.deadZone / 10000.0, 0.0, 1.0);
    double v = 0.0;
    // A dead zone of the full 10000 would divide by zero; the axis then rests at the centre.
    if (std::fabs(n) > dead && dead < 1.0) v = std::copysign((std::fabs(n) - dead) / (1.0 - dead), n);
    // Computed in double because the sum or difference of two int32_t limits can overflow.
    double centre = (static_cast<double>(props.min) + props.max) / 2.0;
    double half = (static_cast<double>(props.max) - props.min) / 2.0;
    return static_cast<int32_t>(std::lround(centre + v * half));
}

// Hundredths of a degree, clockwise from up. The centred hat, and any other value, gives all bits
// set, because 0 already means up.
uint32_t HatAngle(uint8_t hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return 0xFFFFFFFFu;
    }
}

void ReadJoystick(PlatformInputDevice* device, PlatformJoyState* state) {
    // Axes and buttons the joystick does not have stay 0, whatever range was set for the axis.
    std::memset(state, 0, sizeof *state);
    SDL_Joystick* joy = device->joystick;
    // SDL's axis number picks both the field here and the settings in device->axes, so the order
    // ties the two together.
    int32_t* axisFields[AXIS_COUNT] = {&state->lX,  &state->lY,  &state->lZ,
                                       &state->lRx, &state->lRy, &state->lRz,
                                       &state->rglSlider[0], &state->rglSlider[1]};
    // Axes past the eighth are dropped; SDL's negative answer on failure makes the loop run zero
    // times.
    int axes = std::min(SDL_JoystickNumAxes(joy), AXIS_COUNT);
    for (int a = 0; a < axes; ++a) *axisFields[a] = ScaleAxis(SDL_JoystickGetAxis(joy, a), device->axes[a]);
    int hats = SDL_JoystickNumHats(joy);
    // Hats that are not there have to read as centred; the 0 left by the memset would mean up.
    for (int h = 0; h < 4; ++h) state->rgdwPOV[h] = h < hats ? HatAngle(SDL_JoystickGetHat(joy, h)) : 0xFFFFFFFFu;
    int buttons = std::min(SDL_JoystickNumButtons(joy), 128);
    for (int b = 0; b < buttons; ++b) state->rgbButtons[b] = SDL_JoystickGetButton(joy, b) ? 0x80 : 0;
}

// The exact buffer size PlatformInputGetState demands for each kind of device.
size_t FormatSize(PlatformInputDeviceKind kind) {
    switch (kind) {
        case PlatformInputDeviceKind::KEYBOARD: return PLATFORM_KEYBOARD_STATE_SIZE;
        case PlatformInputDeviceKind::MOUSE: return sizeof(PlatformMouseState);
        case PlatformInputDeviceKind::JOYSTICK: return sizeof(PlatformJoyState);
    }
    return 0;
}

}  // namespace

// Counted: the first call starts SDL's event and joystick parts, later ones only raise the count.
// A call that fails leaves the count alone, so it must not be paired with a release.
bool PlatformInputCreate() {
    auto& sys = System();
    if (ShouldFail(PlatformInputStep::CREATE)) return false;
    if (sys.refs == 0) {
        // Whether input counts is decided here, by the focus of the device's own window; SDL
        // must not drop joystick changes on its own notion of focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK) != 0) return false;
        // Registered by the first call only; a second registration could have each movement added
        // twice.
        PlatformAddRawEventObserver(OnRawEvent, nullptr);
        // Events between an earlier release and now were not seen, so held keys and focus from
        // that time cannot be relied on.
        std::memset(sys.keys, 0, sizeof sys.keys);
        std::memset(sys.mouseButtons, 0, sizeof sys.mouseButtons);
        sys.focus.clear();
    }
    ++sys.refs;
    return true;
}

// Calls beyond the matching creates are ignored; only the last matching one removes the observer
// and shuts SDL's parts down.
void PlatformInputRelease() {
    auto& sys = System();
    if (sys.refs == 0) return;
    if (--sys.refs > 0) return;
    PlatformRemoveRawEventObserver(OnRawEvent, nullptr);
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK);
}

PlatformWindowHandle PlatformInputWindowHandle(PlatformWindow* window) { return PlatformGetSDLWindow(window); }

bool PlatformInputExists() { return System().refs > 0; }

int PlatformInputJoystickCount() {
    if (!PlatformInputExists()) return 0;
    // Lets SDL notice joysticks plugged in or removed before they are counted; a negative error
    // answer becomes 0.
    SDL_JoystickUpdate();
    return std::max(SDL_NumJoysticks(), 0);
}

// 'joystickIndex' matters only for joysticks. The new device still needs its format and window
// before it can be acquired, and belongs to the caller until PlatformInputReleaseDevice.
PlatformInputDevice* PlatformInputCreateDevice(PlatformInputDeviceKind kind, int joystickIndex) {
    if (!PlatformInputExists() || ShouldFail(PlatformInputStep::CREATE_DEVICE)) return nullptr;
    auto* device = new PlatformInputDevice();
    device->kind = kind;
    if (kind == PlatformInputDeviceKind::JOYSTICK) {
        device->joystick = SDL_JoystickOpen(joystickIndex);
        if (!device->joystick) {
            delete device;
            return nullptr;
        }
    }
    // Only now, with nothing left to fail, does the device join the list through which OnRawEvent
    // reaches it.
    System().devices.push_back(device);
    return device;
}

void PlatformInputReleaseDevice(PlatformInputDevice* device) {
    if (!device) return;
    auto& list = System().devices;
    // Taken out of the list before it is deleted, or the next event would write to freed memory.
    list.erase(std::remove(list.begin(), list.end(), device), list.end());
    if (device->joystick) SDL_JoystickClose(device->joystick);
    delete device;
}

bool PlatformInputSetDataFormat(PlatformInputDevice* device, PlatformInputDeviceKind format) {
    if (!device || ShouldFail(PlatformInputStep::SET_DATA_FORMAT)) return false;
    // A device can be read only in the format of its own kind.
    if (format != device->kind) return false;
    device->formatSet = true;
    return true;
}

// Binds the device to the window whose focus decides whether its input counts. Just the one
// combination of flags is accepted, and a failed call leaves an earlier window in place.
bool PlatformInputSetCooperativeLevel(PlatformInputDevice* device, PlatformWindowHandle window,
                                      uint32_t flags) {
    if (!device || ShouldFail(PlatformInputStep::SET_COOPERATIVE_LEVEL)) return false;
    if (flags != (PLATFORM_INPUT_NONEXCLUSIVE | PLATFORM_INPUT_FOREGROUND)) return false;
    auto* sdlWindow = static_cast<SDL_Window*>(window);
    uint32_t id = sdlWindow ? SDL_GetWindowID(sdlWindow) : 0;
    // SDL gives 0 for a window it does not know, and a null handle is made 0 above.
    if (id == 0) return false;
    device->window = sdlWindow;
    device->windowId = id;
    return true;
}

// Needs the format and the window set, a joystick still plugged in, and the focus on the window. A
// refusal changes nothing, so a device that lost its input keeps reporting INPUT_LOST until an
// acquire succeeds.
bool PlatformInputAcquire(PlatformInputDevice* device) {
    if (!device || !device->formatSet || device->windowId == 0) return false;
    if (device->kind == PlatformInputDeviceKind::JOYSTICK && !SDL_JoystickGetAttached(device->joystick))
        return false;
    if (!WindowActive(device)) return false;
    // Acquiring a device that is already acquired keeps the movement and presses not yet read.
    if (!device->acquired) {
        // What came while the device was not ours is not read: movement and presses start afresh.
        device->dx = device->dy = device->dz = 0;
        std::memset(device->pressedSinceRead, 0, sizeof device->pressedSinceRead);
    }
    device->acquired = true;
    device->lost = false;
    return true;
}

// Keyboards and mice are fed by events, so there is nothing to fetch. For a joystick this updates
// SDL's values, which PlatformInputGetState reads without asking for new ones; it is false once
// the joystick is unplugged.
bool PlatformInputPoll(PlatformInputDevice* device) {
    if (!device || !device->acquired) return false;
    if (device->kind != PlatformInputDeviceKind::JOYSTICK) return true;
    SDL_JoystickUpdate();
    return SDL_JoystickGetAttached(device->joystick);
}

// Reading uses up the gathered movement and presses, so two reads in a row can differ with no
// event between them. Held keys and buttons stay until their release or a loss of focus.
PlatformInputResult PlatformInputGetState(PlatformInputDevice* device, void* buffer, size_t size) {
    if (!device || !buffer || size != FormatSize(device->kind)) return PlatformInputResult::FAILED;
    // Checked on each read as well, since for a window without a recorded focus event the answer
    // comes from SDL and can change without LoseFocus being called.
    if (device->acquired && !WindowActive(device)) {
        device->acquired = false;
        device->lost = true;
    }
    if (!device->acquired) {
        return device->lost ? PlatformInputResult::INPUT_LOST : PlatformInputResult::NOT_ACQUIRED;
    }
    auto& sys = System();
    switch (device->kind) {
        case PlatformInputDeviceKind::KEYBOARD:
            TakePressed(device, sys.keys, static_cast<uint8_t*>(buffer), sizeof sys.keys);
            break;
        case PlatformInputDeviceKind::MOUSE: {
            PlatformMouseState state{device->dx, device->dy, device->dz, {}};
            TakePressed(device, sys.mouseButtons, state.rgbButtons, sizeof state.rgbButtons);
            // Reset so that the next read reports only the movement made after this one.
            device->dx = device->dy = device->dz = 0;
            std::memcpy(buffer, &state, sizeof state);
            break;
        }
        case PlatformInputDeviceKind::JOYSTICK:
            // An unplugged joystick leaves the buffer untouched. The device stays acquired, so
            // this reads as FAILED and not as INPUT_LOST.
            if (!SDL_JoystickGetAttached(device->joystick)) return PlatformInputResult::FAILED;
            ReadJoystick(device, static_cast<PlatformJoyState*>(buffer));
            break;
    }
    return PlatformInputResult::OK;
}

// Sets what the axis reports at its two ends. Equal limits are allowed and pin the axis to that
// value; reversed ones are refused.
bool PlatformInputSetAxisRange(PlatformInputDevice* device, PlatformInputAxis axis, int32_t min,
                               int32_t max) {
    // The enum value is used as an index, so it is checked against the array before use.
    int a = static_cast<int>(axis);
    if (!device || device->kind != PlatformInputDeviceKind::JOYSTICK || a < 0 || a >= AXIS_COUNT ||
        min > max)
        return false;
    device->axes[a].min = min;
    device->axes[a].max = max;
    return true;
}

// From 0, where every movement counts, to 10000, where the axis stays at its centre; 2500 ignores
// the first quarter of the way.
bool PlatformInputSetAxisDeadZone(PlatformInputDevice* device, PlatformInputAxis axis, int32_t value) {
    int a = static_cast<int>(axis);
    if (!device || device->kind != PlatformInputDeviceKind::JOYSTICK || a < 0 || a >= AXIS_COUNT ||
        value < 0 || value > 10000)
        return false;
    device->axes[a].deadZone = value;
    return true;
}

uint8_t PlatformKeyCodeForScancode(int scancode) {
    // Built once, on the first call. Scancodes not in the list keep code 0, which callers take as
    // no key.
    static const auto table = [] {
        std::vector<uint8_t> codes(SDL_NUM_SCANCODES, 0);
        for (const auto& entry : SCANCODE_TABLE) codes[entry.scancode] = entry.code;
        return codes;
    }();
    // SDL_Scancode arrives as a plain int, so a value outside the array is caught here.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    return table[scancode];
}

// Empties SDL's event queue, handing each event to PlatformNotifyRawEvent, and answers how many
// there were. The events are taken off the queue, so a later SDL_PollEvent does not see them
// again.
int PlatformPumpRawEvents() {
    int count = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        PlatformNotifyRawEvent(event);
        ++count;
    }
    return count;
}

// Arms one failure, replacing any armed before; NONE disarms. It works before PlatformInputCreate
// too, whose own step can be made to fail.
void PlatformInputFailNext(PlatformInputStep step) { System().failNext = step; }
