/*
 * Runs the whole game application and plays it by keyboard, mouse and virtual joysticks. SetUp
 * only prepares the display and the settings; the test calls Start, which must come before any
 * window input, since events carry the window's id. KeyDown, MoveMouse and MouseButton just queue
 * an event, and Frame delivers it and advances the game by a sixtieth of a second. Key and Click
 * run the frames they need.
 */
#include "tests/support/FrontEndDriver.h"

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/nixDisplayMode.h"
#include "game/field/AnimationLibrary.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformWindowSDL.h"
#include "tools/common/ImageWriter.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The application as the tests drive it: other programs' windows on the same X server may take the
// focus, which would leave this one inactive and its frames empty.
class DrivenApp : public TestRevarazaApp {
public:
    void KeepActive() { mActive = true; }
};

}  // namespace

void FrontEndDriver::SetUp() {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
    // Without the server program the shared display serves, where focus can be taken away.
    if (std::system("command -v Xvfb >/dev/null") == 0) {
        // Made before Start opens a window on it, and released last in TearDown, after the
        // application and the joysticks.
        server = std::make_unique<PrivateXServer>(640, 480);
        ASSERT_TRUE(server->Running());
    }
    game.SetInstallValue("SkipIntro", 1);
}

void FrontEndDriver::TearDown() {
    app.reset();
    ClearAnimationLibrary();
    for (SDL_Joystick* joystick : mJoysticks) SDL_JoystickClose(joystick);
    // Detaching a joystick moves the later ones down an index, so the loop runs from the top:
    // going up through three, the second would slip to index 0 and be missed. The opened handles
    // are closed first.
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
        if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    mJoysticks.clear();
    if (mJoystickSystem) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    server.reset();
}

void FrontEndDriver::Start() {
    if (realRenderer) nixDisplayMode::SetRendererFactory(nullptr);
    app = std::make_unique<DrivenApp>();
    ASSERT_TRUE(app->Init());
    // The keyboard and the mouse are read while the game's window has the focus.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = WindowId();
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    ASSERT_EQ(SDL_PushEvent(&focus), 1) << SDL_GetError();
    // These frames deliver the focus event before the test sends input of its own.
    Frames(3);
}

void FrontEndDriver::Restart() {
    // The old application is destroyed before Start makes another; assigning over it would have
    // both alive at once. Joysticks and the display server stay.
    app.reset();
    ClearAnimationLibrary();
    Start();
}

uint32_t FrontEndDriver::WindowId() const {
    // Without an application or a window the id is 0.
    SDL_Window* window = app ? PlatformGetSDLWindow(app->mWindow) : nullptr;
    return window ? SDL_GetWindowID(window) : 0;
}

void FrontEndDriver::Frame() {
    if (!app) return;
    PlatformMessage m;
    while (PlatformPeekMessage(&m)) PlatformDispatchMessage(m);
    // The step is fixed, so game time does not depend on the machine's speed, and the clock runs
    // on across a Restart.
    t += kFrame;
    // Done after the messages, since one of them may just have made the application inactive. The
    // cast holds because Start makes app a DrivenApp.
    static_cast<DrivenApp*>(app.get())->KeepActive();
    app->Frame(t, kFrame, false);
}

void FrontEndDriver::KeyDown(SDL_Scancode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = WindowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = key;
    event.key.keysym.sym = SDL_GetKeyFromScancode(key);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void FrontEndDriver::Key(SDL_Scancode key, int times) {
    // Each press takes two frames, one held and one released, so three presses last 0.1 s of game
    // time.
    for (int i = 0; i < times; ++i) {
        KeyDown(key, true);
        Frame();
        KeyDown(key, false);
        Frame();
    }
}

void FrontEndDriver::ToWindow(int* x, int* y) const {
    SDL_Window* window = app ? PlatformGetSDLWindow(app->mWindow) : nullptr;
    int w = 640, h = 480;
    if (window) SDL_GetWindowSize(window, &w, &h);
    // The back buffer is shown at the largest scale that fits, centred.
    const double scale = std::min(w / 640.0, h / 480.0);
    *x = int((w - 640 * scale) / 2 + (*x + 0.5) * scale);
    *y = int((h - 480 * scale) / 2 + (*y + 0.5) * scale);
}

void FrontEndDriver::MoveMouse(int x, int y) {
    ToWindow(&x, &y);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = WindowId();
    event.motion.x = x;
    event.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void FrontEndDriver::MouseButton(int x, int y, uint8_t sdlButton, bool down) {
    // x and y are copies, so Click can pass the same back-buffer point to each call without
    // scaling it twice.
    ToWindow(&x, &y);
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = WindowId();
    event.button.button = sdlButton;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void FrontEndDriver::Click(int x, int y, uint8_t sdlButton) {
    MoveMouse(x, y);
    Frame();
    MouseButton(x, y, sdlButton, true);
    Frame();
    MouseButton(x, y, sdlButton, false);
    Frame();
}

int FrontEndDriver::AttachJoystick() {
    // The subsystem is started with the first joystick only, and the flag has TearDown quit it
    // once.
    if (!mJoystickSystem) {
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        mJoystickSystem = true;
    }
    // Six axes, sixteen buttons and one hat.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 16, 1);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    EXPECT_NE(joystick, nullptr) << SDL_GetError();
    // Handles are stored by device index: index 2 in an empty list grows it to three, with null in
    // the first two.
    if (int(mJoysticks.size()) <= index) mJoysticks.resize(size_t(index) + 1, nullptr);
    mJoysticks[size_t(index)] = joystick;
    return index;
}

void FrontEndDriver::JoystickButton(int index, int button, bool down) {
    // An index beyond the list makes at() throw. The new state shows when SDL next updates its
    // joysticks.
    ASSERT_EQ(SDL_JoystickSetVirtualButton(mJoysticks.at(size_t(index)), button, down ? 1 : 0), 0) << SDL_GetError();
}

void FrontEndDriver::JoystickAxis(int index, int axis, int16_t value) {
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(mJoysticks.at(size_t(index)), axis, value), 0) << SDL_GetError();
}

std::vector<uint8_t> FrontEndDriver::Screenshot(const char* name) {
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(app && app->GetRenderer() && app->GetRenderer()->ReadBackBuffer(rgb));
    // The picture is written only when the variable names a folder and the read gave a full
    // 640x480 image; the pixels are returned either way.
    if (const char* dir = std::getenv("REVARAZA_SCREENSHOT_DIR"); dir && rgb.size() == 640u * 480u * 3u) {
        // Filled with 255 so that alpha stays opaque: the loop copies three bytes of each four,
        // pixel 2 going from bytes 6-8 to 8-10.
        std::vector<uint8_t> rgba(640 * 480 * 4, 255);
        for (size_t i = 0; i < 640 * 480; ++i)
            for (int c = 0; c < 3; ++c) rgba[i * 4 + c] = rgb[i * 3 + c];
        ImageWriter::WriteFile((std::filesystem::path(dir) / (std::string(name) + ".bmp")).string(),
                               ImageWriter::EncodeBmp(640, 480, rgba.data()));
    }
    return rgb;
}
