/*
 * Drives SDL input without a display or real devices. SetUp starts SDL with a hidden window, the
 * Push methods queue hand-made events carrying that window's id, and Pump passes the queue on.
 * Nothing reaches an observer through these helpers until Pump is called. Joysticks are virtual
 * devices, whose values are set through the handles kept in mJoysticks.
 */
#include "tests/support/SdlInputFixture.h"

#include <cstdlib>

#include "platform/PlatformInput.h"

void SdlInputFixture::SetUp() {
    // Both variables must be set before SDL starts, since the video driver is chosen during
    // initialisation. The second lets joystick input through although the hidden window has no
    // focus.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    mWindow = SDL_CreateWindow("input", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
    ASSERT_NE(mWindow, nullptr) << SDL_GetError();
    // Drops the events that start-up and window creation queued, so a test sees only its own.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Runs even when SetUp failed part way, hence the check on the window. Handles are closed before
// their devices are detached, and SDL is shut down last.
void SdlInputFixture::TearDown() {
    for (SDL_Joystick* joystick : mJoysticks)
        if (joystick) SDL_JoystickClose(joystick);
    // Goes from the back because detaching a device moves the later ones down by one index.
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
        if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    mJoysticks.clear();
    if (mWindow) SDL_DestroyWindow(mWindow);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
    // Later tests in the same process open real windows.
    unsetenv("SDL_VIDEODRIVER");
}

void SdlInputFixture::PushKey(SDL_Scancode scancode, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = WindowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    // SDL answers 1 only when the event was queued; 0 means a filter dropped it, which also fails
    // the test.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Fills in only the relative motion; the absolute position stays 0.
void SdlInputFixture::PushMouseMotion(int dx, int dy) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = WindowId();
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void SdlInputFixture::PushMouseButton(uint8_t sdlButton, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = WindowId();
    event.button.button = sdlButton;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void SdlInputFixture::PushWheel(int steps) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = WindowId();
    event.wheel.y = steps;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Only reports a focus change: SDL's own record of the focused window is not altered.
void SdlInputFixture::PushFocus(bool gained) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = WindowId();
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void SdlInputFixture::Pump() { PlatformPumpRawEvents(); }

int SdlInputFixture::AttachJoystick() {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 16, 1);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    EXPECT_NE(joystick, nullptr) << SDL_GetError();
    // Handles are stored by device index, with null in the gaps: a first index of 2 makes the list
    // three long, with 0 and 1 empty.
    if (static_cast<int>(mJoysticks.size()) <= index) mJoysticks.resize(index + 1, nullptr);
    mJoysticks[index] = joystick;
    return index;
}

void SdlInputFixture::SetJoystickAxis(int index, int axis, int16_t value) {
    // Takes effect at SDL's next joystick update, not at once. An index beyond the list makes at()
    // throw.
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(mJoysticks.at(index), axis, value), 0) << SDL_GetError();
}

void SdlInputFixture::SetJoystickButton(int index, int button, bool down) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(mJoysticks.at(index), button, down ? 1 : 0), 0) << SDL_GetError();
}

void SdlInputFixture::DetachJoystick(int index) {
    SDL_JoystickClose(mJoysticks.at(index));
    // Cleared so that TearDown does not close the handle a second time.
    mJoysticks[index] = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
}
