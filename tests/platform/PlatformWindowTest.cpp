/*
 * Checks how SDL events become window messages and how a real window delivers them. The first
 * tests build SDL events by hand and give them to the translator with no window, and the mapping
 * test feeds window points straight to the letterbox arithmetic. The last two tests create
 * windows: one pushes events through SDL's queue to an observer and to the message queue, the
 * other makes creation fail or succeed by changing the display and the driver. That one needs
 * SDL's video system stopped when it begins and skips itself otherwise.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/PlatformEvents.h"
#include "platform/PlatformWindow.h"
#include "platform/PlatformWindowSDL.h"
#include "tests/support/UnreachableDisplay.h"

namespace {

std::vector<PlatformMessage> Translate(const SDL_Event& e) {
    std::vector<PlatformMessage> out;
    PlatformTranslateEvent(e, nullptr, out);
    return out;
}

// The rest of the event stays zero, so no modifier or scancode is set and a test sees only what
// the key code and the repeat flag cause.
SDL_Event Key(uint32_t type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

}  // namespace

TEST(PlatformWindowEvents, KeyPressesBecomeVirtualKeysAndControlCharacters) {
    // Letters, digits and space expect no character here because SDL reports typed text in its own
    // SDL_TEXTINPUT event; a WM_CHAR from the press as well would double it. Backspace, Tab, Enter
    // and Escape give no text event, so the press has to supply their control codes.
    struct Case {
        SDL_Keycode sym;
        uint32_t vk;
        uint32_t character;  // 0: no WM_CHAR
    } cases[] = {
        {SDLK_a, 'A', 0},           {SDLK_z, 'Z', 0},          {SDLK_7, '7', 0},
        {SDLK_F1, VK_F1, 0},        {SDLK_F12, VK_F1 + 11, 0}, {SDLK_LEFT, VK_LEFT, 0},
        {SDLK_DOWN, VK_DOWN, 0},    {SDLK_SPACE, VK_SPACE, 0}, {SDLK_KP_0, VK_NUMPAD0, 0},
        {SDLK_KP_9, VK_NUMPAD0 + 9, 0}, {SDLK_RSHIFT, VK_SHIFT, 0}, {SDLK_LCTRL, VK_CONTROL, 0},
        {SDLK_BACKSPACE, VK_BACK, 8}, {SDLK_TAB, VK_TAB, 9},   {SDLK_RETURN, VK_RETURN, 13},
        {SDLK_KP_ENTER, VK_RETURN, 13}, {SDLK_ESCAPE, VK_ESCAPE, 27}, {SDLK_DELETE, VK_DELETE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sym));
        auto out = Translate(Key(SDL_KEYDOWN, c.sym));
        ASSERT_EQ(out.size(), c.character ? 2u : 1u);
        EXPECT_EQ(out[0].message, WM_KEYDOWN);
        EXPECT_EQ(out[0].wParam, c.vk);
        if (c.character) {
            EXPECT_EQ(out[1].message, WM_CHAR);
            EXPECT_EQ(out[1].wParam, c.character);
        }
        // The release gives one message even for keys that have a character, since WM_CHAR belongs
        // to the press.
        auto up = Translate(Key(SDL_KEYUP, c.sym));
        ASSERT_EQ(up.size(), 1u);
        EXPECT_EQ(up[0].message, WM_KEYUP);
        EXPECT_EQ(up[0].wParam, c.vk);
    }
}

TEST(PlatformWindowEvents, AutoRepeatSendsKeyDownAgainMarkedAsRepeat) {
    auto first = Translate(Key(SDL_KEYDOWN, SDLK_BACKSPACE));
    auto again = Translate(Key(SDL_KEYDOWN, SDLK_BACKSPACE, true));
    // The repeat brings its WM_CHAR again, so a held Backspace keeps erasing.
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].message, WM_KEYDOWN);
    EXPECT_EQ(again[1].wParam, 8u);
    // Bit 30 of lParam is the key's previous state in Windows: clear for a first press, set when
    // the key was already down.
    EXPECT_EQ(first[0].lParam & (LPARAM(1) << 30), 0);
    EXPECT_NE(again[0].lParam & (LPARAM(1) << 30), 0);
}

TEST(PlatformWindowEvents, TypedTextBecomesSingleByteCharacters) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The text is UTF-8. C3 A9 decodes to U+00E9, which is 233 and fits one byte, while E2 82 AC
    // is U+20AC, above 255. Seven bytes therefore give three messages.
    std::strcpy(e.text.text, "a\xC3\xA9\xE2\x82\xAC!");  // a, e-acute (233), euro sign (dropped), !
    auto out = Translate(e);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].wParam, uint32_t('a'));
    EXPECT_EQ(out[1].wParam, 233u);
    EXPECT_EQ(out[2].wParam, uint32_t('!'));
    for (auto& m : out) EXPECT_EQ(m.message, WM_CHAR);
}

TEST(PlatformWindowEvents, MouseQuitActivationPaintAndClose) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 30;
    e.button.y = 40;
    auto out = Translate(e);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, WM_RBUTTONDOWN);
    EXPECT_EQ(PointParamX(out[0].lParam), 30);
    EXPECT_EQ(PointParamY(out[0].lParam), 40);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    EXPECT_EQ(Translate(e)[0].message, WM_LBUTTONUP);

    e = SDL_Event{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 7;
    e.motion.y = 9;
    e.motion.state = SDL_BUTTON_LMASK;
    out = Translate(e);
    // The cursor request goes before the move, the order a Windows program sees.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].message, WM_SETCURSOR);
    EXPECT_EQ(out[1].message, WM_MOUSEMOVE);
    EXPECT_EQ(out[1].wParam, WPARAM(MK_LBUTTON));
    int x, y;
    // Translating the motion also records where the cursor is. With no window to scale by, the
    // point comes back unchanged.
    PlatformGetCursorPosition(&x, &y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);

    // Gaining and losing the focus share one message, and wParam tells them apart.
    struct Case {
        uint8_t event;
        uint32_t message;
        WPARAM wParam;
    } cases[] = {{SDL_WINDOWEVENT_FOCUS_GAINED, WM_ACTIVATEAPP, 1},
                 {SDL_WINDOWEVENT_FOCUS_LOST, WM_ACTIVATEAPP, 0},
                 {SDL_WINDOWEVENT_EXPOSED, WM_PAINT, 0},
                 {SDL_WINDOWEVENT_CLOSE, WM_CLOSE, 0}};
    for (const Case& c : cases) {
        e = SDL_Event{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = c.event;
        out = Translate(e);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].message, c.message);
        EXPECT_EQ(out[0].wParam, c.wParam);
    }
    e = SDL_Event{};
    e.type = SDL_QUIT;
    out = Translate(e);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, WM_QUIT);
    EXPECT_EQ(out[0].wParam, 0u);
}

TEST(PlatformWindowEvents, WindowPointsMapIntoTheLetterboxedBackBuffer) {
    struct Case {
        // The point wx, wy lies in a window of w by h, and x, y is where it falls in the 640x480
        // buffer. The scale is the smaller of w/640 and h/480: for 1280x720 that is 1.5, not 2, so
        // the picture is 960 wide and starts at 160. Window x 100 gives (100 - 160) / 1.5 = -40.
        int wx, wy, w, h, x, y;
    } cases[] = {
        {0, 0, 640, 480, 0, 0},         {639, 479, 640, 480, 639, 479},
        {128, 0, 1280, 720, -22, 0},    // 1280x720: scale 1.5, bars of 160 left and right
        {160, 0, 1280, 720, 0, 0},      {1119, 719, 1280, 720, 639, 479},
        {640, 360, 1280, 720, 320, 240}, {100, 300, 1280, 720, -40, 200},  // on the bar: off the buffer
        {512, 384, 1024, 768, 320, 240}, {0, 0, 1024, 768, 0, 0},
        {640, 0, 1280, 1024, 320, -16}, // 1280x1024: scale 2, bars of 32 above and below
        {640, 32, 1280, 1024, 320, 0},  {640, 991, 1280, 1024, 320, 479},
    };
    for (const Case& c : cases) {
        int x, y;
        // Results round down, not toward zero: x 128 gives -21.33 and must become -22. Truncation
        // would put x 159, at -0.67, in column 0 although it lies on the bar.
        PlatformWindowToBackBuffer(c.wx, c.wy, c.w, c.h, &x, &y);
        EXPECT_EQ(x, c.x) << c.wx << "," << c.wy << " in " << c.w << "x" << c.h;
        EXPECT_EQ(y, c.y) << c.wx << "," << c.wy << " in " << c.w << "x" << c.h;
    }
}

namespace {
int gObserved = 0;
void Observe(const SDL_Event& e, void*) {
    if (e.type == SDL_KEYDOWN) ++gObserved;
}
std::vector<uint32_t> gProcMessages;
// The default handling has to follow the recording, because it is what turns WM_CLOSE into the
// window's destruction.
LRESULT RecordProc(HWND w, uint32_t m, WPARAM wp, LPARAM lp) {
    gProcMessages.push_back(m);
    return PlatformDefWindowProc(w, m, wp, lp);
}
}  // namespace

// A real window on the X server: desktop-sized, borderless, titled; pushed SDL events reach the raw
// observers and come out of the queue as messages for the window.
TEST(PlatformWindowReal, DesktopSizedWindowPumpsEventsIntoMessages) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
    PlatformWindow* window = PlatformWindow::Create("Window Test", 640, 480, true, &RecordProc);
    ASSERT_NE(window, nullptr);
    int dw = 0, dh = 0;
    ASSERT_TRUE(PlatformGetDesktopSize(&dw, &dh));
    int w = 0, h = 0;
    window->GetSize(&w, &h);
    EXPECT_EQ(w, dw);
    EXPECT_EQ(h, dh);
    EXPECT_TRUE(SDL_GetWindowFlags(PlatformGetSDLWindow(window)) & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(SDL_GetWindowFlags(PlatformGetSDLWindow(window)) & SDL_WINDOW_OPENGL);
    EXPECT_STREQ(SDL_GetWindowTitle(PlatformGetSDLWindow(window)), "Window Test");
    window->Show();
    PlatformClearMessages();
    PlatformMessage m;
    // Showing the window can raise focus and paint events. They are drained before the observer is
    // added, so that what is counted below comes from the two pushed events.
    while (PlatformPeekMessage(&m)) {}

    gObserved = 0;
    PlatformAddRawEventObserver(&Observe, nullptr);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = dw / 2;
    motion.motion.y = dh / 2;
    SDL_PushEvent(&motion);

    std::vector<PlatformMessage> got;
    // Two events make four messages: key down and character, then cursor request and move. The
    // loop stops after 50 rounds of about 2 ms, so a lost message fails the size check instead of
    // hanging the test.
    for (int i = 0; i < 50 && got.size() < 4; ++i) {
        if (PlatformMessageWaiting())
            while (PlatformPeekMessage(&m))
                if (m.message != WM_PAINT && m.message != WM_ACTIVATEAPP) got.push_back(m);
        SDL_Delay(2);
    }
    PlatformRemoveRawEventObserver(&Observe, nullptr);
    EXPECT_EQ(gObserved, 1);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    EXPECT_EQ(got[0].window, window);
    EXPECT_EQ(got[1].message, WM_CHAR);
    EXPECT_EQ(got[1].wParam, 27u);
    EXPECT_EQ(got[3].message, WM_MOUSEMOVE);
    // The middle of the desktop is the middle of the buffer at any scale, so with an even width
    // and height the expected point does not depend on the screen.
    EXPECT_EQ(PointParamX(got[3].lParam), 320);
    EXPECT_EQ(PointParamY(got[3].lParam), 240);

    // Closing: the default handling destroys the window, whose procedure gets WM_DESTROY.
    gProcMessages.clear();
    PlatformDispatchMessage({window, WM_CLOSE, 0, 0});
    EXPECT_EQ(gProcMessages, (std::vector<uint32_t>{WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(window->IsVisible());
    // WM_CLOSE ends the window but not the object, which still belongs to the caller and could be
    // asked above whether it is visible.
    delete window;
}

// SDL's fallback when the display cannot be reached draws nowhere: no window is made then, the reason
// names the display, and the video system is not left started for a later try. A driver that shows
// nothing serves when it is asked for by name.
TEST(PlatformWindowReal, NoWindowWhenTheDisplayCannotBeReachedUnlessAnUnseenDriverIsAskedFor) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "an earlier test in this process left the video system started";
    const struct {
        const char* what;
        const char* driver;
        bool displaySet, window;
        const char* reason;  // with %s for the display's name
    } cases[] = {
        {"unreachable display", nullptr, true, false, "cannot open the game's window: the display \"%s\" cannot be reached."},
        {"no display set", nullptr, false, false, "cannot open the game's window: no display is set (DISPLAY)."},
        {"offscreen asked for", "offscreen", true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UnreachableDisplay display(c.driver);
        ASSERT_FALSE(display.Name().empty());
        if (!c.displaySet) unsetenv("DISPLAY");
        testing::internal::CaptureStderr();
        PlatformWindow* window = PlatformWindow::Create("Window Test", 640, 480, false, &RecordProc);
        // The capture ends before the checks, so that they can print the captured text when they
        // fail.
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(window != nullptr, c.window) << err;
        if (!c.window) {
            char reason[256];
            // The row without %s ignores the extra argument, as printf allows.
            std::snprintf(reason, sizeof reason, c.reason, display.Name().c_str());
            EXPECT_NE(err.find(reason), std::string::npos) << err;
            EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
        }
        delete window;
        // Deleting the offscreen window must stop the video system too. In the failing rows the
        // pointer is null and the delete does nothing.
        EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    }
}
