/*
 * Drives a real application through SDL's event queue. Push stamps an event with the window's id
 * and lifts the filter just long enough to queue it; Frame then dispatches the waiting messages
 * and runs one application frame. Key, Type, MoveTo and Button only queue their event, so the test
 * must run a frame before looking for an effect, while Tap, Click and Show run frames themselves.
 */
#include "tests/support/ControlsFixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "framework/nixScratchImage.h"
#include "platform/PlatformMessageBox.h"
#include "platform/PlatformWindow.h"
#include "platform/PlatformWindowSDL.h"

namespace {

// Other tests may open windows on the same X server at the same time, and the server then sends this
// window focus changes and pointer events of its own: only the input a test pushes gets through.
bool gPushing = false;

// SDL calls the filter inside SDL_PushEvent and drops the event on 0, so the flag need be up only
// during that call. Event types not listed pass at any time.
int OnlyPushedInput(void*, SDL_Event* event) {
    switch (event->type) {
        case SDL_WINDOWEVENT:
        case SDL_KEYDOWN: case SDL_KEYUP: case SDL_TEXTINPUT: case SDL_TEXTEDITING:
        case SDL_MOUSEMOTION: case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEWHEEL:
            return gPushing ? 1 : 0;
        default:
            return 1;
    }
}

}  // namespace

void ControlsApp::OnKeyDown(uint32_t virtualKey) {
    // A current screen of another kind, or none at all, makes the cast null and the key is
    // ignored.
    if (auto* window = dynamic_cast<nixSimpleWindow*>(GetCurrentScreen())) window->OnKeyDown(virtualKey);
}

void RecordingWindow::Activated(int previousId) {
    nixSimpleWindow::Activated(previousId);
    if (mBuilder) mBuilder(*this);
}

void RecordingWindow::Destroy() {
    // Empties mOwned before the base class tears down; the destructor's later call then finds
    // nothing to delete.
    DeleteControls();
    nixSimpleWindow::Destroy();
}

void ControlsFixture::SetUp() {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
    // Another test of the same process may have chosen the dummy driver, which has no OpenGL.
    if (const char* old = std::getenv("SDL_VIDEODRIVER")) {
        // The value is copied because unsetenv may invalidate the pointer. The flag tells a
        // variable that was unset from one that was empty.
        mOldDriver = old;
        mHadDriver = true;
        unsetenv("SDL_VIDEODRIVER");
    }
    PlatformSetMessageBoxHeadless(true);
    mApp = std::make_unique<ControlsApp>();
    ASSERT_TRUE(mApp->Init()) << "the application did not start";
    ASSERT_NE(mApp->GetRenderer().Get(), nullptr);
    nixScratchImage::SetRenderer(mApp->GetRenderer());
    mWindowId = SDL_GetWindowID(PlatformGetSDLWindow(mApp->mWindow));
    // The filter goes in before the flush, or a stray event could arrive between the two. It also
    // holds back the window's real focus event, so one is pushed by hand below.
    SDL_SetEventFilter(&OnlyPushedInput, nullptr);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Push(focus);
    Frame();
}

// Runs after a skipped or failed SetUp too, so the application may be null here and the driver is
// restored only if it was taken away.
void ControlsFixture::TearDown() {
    SDL_SetEventFilter(nullptr, nullptr);
    nixScratchImage::ReleaseSurface();
    mApp.reset();
    PlatformClearMessages();
    if (mHadDriver) setenv("SDL_VIDEODRIVER", mOldDriver.c_str(), 1);
}

RecordingWindow* ControlsFixture::Show(RecordingWindow::Builder builder) {
    auto* window = new RecordingWindow(std::move(builder));
    int id = mNextScreenId++;
    EXPECT_TRUE(mApp->AddScreen(window, id));
    mApp->ChangeScreen(id);
    Frame();
    // Drops the hook calls recorded while the window came up, so a test sees only those it causes.
    window->TakeCalls();
    return window;
}

void ControlsFixture::Push(SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN: case SDL_KEYUP: event.key.windowID = mWindowId; break;
        case SDL_TEXTINPUT: event.text.windowID = mWindowId; break;
        case SDL_MOUSEMOTION: event.motion.windowID = mWindowId; break;
        case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: event.button.windowID = mWindowId; break;
        case SDL_WINDOWEVENT: event.window.windowID = mWindowId; break;
        default: break;
    }
    gPushing = true;
    // SDL answers 1 for a queued event, 0 for a filtered one and a negative number for an error;
    // both failures stop here.
    int pushed = SDL_PushEvent(&event);
    gPushing = false;
    ASSERT_EQ(pushed, 1) << SDL_GetError();
}

void ControlsFixture::Frame(float dt) {
    PlatformMessage m;
    // WM_QUIT is taken off the queue but not dispatched.
    while (PlatformMessageWaiting())
        while (PlatformPeekMessage(&m))
            if (m.message != WM_QUIT) PlatformDispatchMessage(m);
    mTime += dt;
    mApp->Frame(mTime, dt, false);
}

void ControlsFixture::Key(SDL_Scancode scancode, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    Push(e);
}

void ControlsFixture::Tap(SDL_Scancode scancode) {
    Key(scancode, true);
    Frame();
    Key(scancode, false);
    Frame();
}

void ControlsFixture::Type(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Text too long for the event's buffer is cut; the zeroed event supplies the terminator.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    Push(e);
}

void ControlsFixture::WindowPoint(int x, int y, int* wx, int* wy) const {
    int w = 640, h = 480;
    mApp->mWindow->GetSize(&w, &h);
    // In a 1920x1080 window the scale is min(3, 2.25) = 2.25 and the left bar 240 pixels wide, so
    // x 320 becomes 240 + 320.5 * 2.25 = 961. The half aims at the middle of the enlarged pixel.
    double s = std::min(w / 640.0, h / 480.0);
    double ox = (w - 640 * s) / 2.0, oy = (h - 480 * s) / 2.0;
    *wx = int(std::floor(ox + (x + 0.5) * s));
    *wy = int(std::floor(oy + (y + 0.5) * s));
}

void ControlsFixture::MoveTo(int x, int y) {
    int wx, wy;
    WindowPoint(x, y, &wx, &wy);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = wx;
    e.motion.y = wy;
    e.motion.xrel = wx - mWindowX;
    e.motion.yrel = wy - mWindowY;
    // Remembered in window pixels for the next relative motion and for Button, which presses
    // wherever the pointer was last moved.
    mWindowX = wx;
    mWindowY = wy;
    Push(e);
}

void ControlsFixture::Button(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = mWindowX;
    e.button.y = mWindowY;
    Push(e);
}

void ControlsFixture::Click(int x, int y) {
    MoveTo(x, y);
    Frame();
    Button(true);
    Frame();
    Button(false);
    Frame();
}
