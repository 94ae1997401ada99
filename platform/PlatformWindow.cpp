/*
 * Takes SDL's events, turns them into window messages and hands those to the window's procedure,
 * and also owns the SDL window itself. PumpEvents polls SDL, shows each raw event to
 * PlatformNotifyRawEvent, translates it and appends the result to one process-wide queue;
 * PlatformPeekMessage takes from the front and PlatformDispatchMessage calls the procedure. Posted
 * messages join the same queue, so both kinds come out in the order they went in. The queue, main
 * window pointer, cursor position and exposure count are shared without a lock, so these functions
 * belong on the thread that runs SDL's video.
 */
#include "platform/PlatformWindow.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/PlatformClock.h"
#include "platform/PlatformEvents.h"
#include "platform/PlatformRenderer.h"
#include "platform/PlatformWindowSDL.h"

struct PlatformWindow::Impl {
    SDL_Window* window = nullptr;
    // True when Create started SDL's video for this window; the destructor then stops it, and
    // otherwise leaves it to whoever started it.
    bool startedVideo = false;
};

// A function-local static is built at the first call, so a message can be posted even while other
// static objects are still being constructed.
static std::deque<PlatformMessage>& Queue() {
    static std::deque<PlatformMessage> queue;
    return queue;
}

// The window that receives translated events and whose size maps the pointer; the game has one.
static PlatformWindow* sMainWindow = nullptr;
// Only ever counted up, so a caller detects a need to redraw by comparing with the value it saw
// last.
static uint32_t sExposures = 0;

uint32_t PlatformWindowExposures() { return sExposures; }

void PlatformKeepLoadedLibrariesUntilExit() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            // RTLD_NOLOAD loads nothing new: it finds the library already in memory, and
            // RTLD_NODELETE marks it as permanent. The returned handle is dropped on purpose. The
            // main program is listed with an empty name and is skipped.
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
// Written by MousePoint while an event is translated, so the position can be ahead of the mouse
// messages still waiting in the queue.
static int sCursorX = 0, sCursorY = 0;

// ---------------------------------------------------------------------------------------------
// Message queue

static void PumpEvents() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Event event;
    std::vector<PlatformMessage> messages;
    while (SDL_PollEvent(&event)) {
        // Comes before translation, so the raw event is passed on even when it yields no message.
        PlatformNotifyRawEvent(event);
        // One vector serves the whole loop; without this the messages of the previous event would
        // be queued again.
        messages.clear();
        PlatformTranslateEvent(event, sMainWindow, messages);
        for (auto& m : messages) Queue().push_back(m);
    }
}

bool PlatformMessageWaiting() {
    PumpEvents();
    return !Queue().empty();
}

bool PlatformPeekMessage(PlatformMessage* out) {
    // SDL is polled only once the queue has run dry, so messages already waiting are delivered
    // first.
    if (Queue().empty()) PumpEvents();
    if (Queue().empty()) return false;
    *out = Queue().front();
    Queue().pop_front();
    return true;
}

bool PlatformWaitMessage(int timeoutMs) {
    if (PlatformMessageWaiting()) return true;
    // With no video there is no event to wait for, so the call sleeps for the full timeout and
    // reports nothing.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        PlatformSleep(uint32_t(timeoutMs));
        return false;
    }
    // Without an event to fill, SDL leaves the event in its queue for the pump.
    if (!SDL_WaitEventTimeout(nullptr, timeoutMs)) return false;
    // The event that ended the wait may translate to no message, such as a key without a
    // virtual-key code. The queue therefore decides, and the answer can be false before the
    // timeout is over.
    return PlatformMessageWaiting();
}

void PlatformPostMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    Queue().push_back({window, message, wParam, lParam});
}

// The code is sign-extended before it becomes a WPARAM, so -1 reads back as -1 when cast to int.
// The message has no window: dispatching it does nothing, and the message loop has to recognise
// WM_QUIT itself.
void PlatformPostQuitMessage(int exitCode) { PlatformPostMessage(nullptr, WM_QUIT, WPARAM(int64_t(exitCode)), 0); }

LRESULT PlatformDispatchMessage(const PlatformMessage& m) {
    // Covers quit messages and those whose window was destroyed while they waited.
    if (!m.window || !m.window->GetProc()) return 0;
    return m.window->GetProc()(m.window, m.message, m.wParam, m.lParam);
}

// Closing hides the window and calls its procedure with WM_DESTROY at once, not through the queue.
// The PlatformWindow object stays alive; its owner still has to delete it.
LRESULT PlatformDefWindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE && window) {
        window->Hide();
        if (window->GetProc()) window->GetProc()(window, WM_DESTROY, 0, 0);
    }
    return 0;
}

// Drops everything queued, a pending WM_QUIT included. Events SDL still holds are untouched and
// arrive with the next pump.
void PlatformClearMessages() { Queue().clear(); }

// ---------------------------------------------------------------------------------------------
// Event translation

uint32_t PlatformVirtualKeyFromSDL(int key) {
    // SDL's letter keys are lower-case ASCII and virtual keys are upper-case: SDLK_c lies 2 after
    // SDLK_a and gives 'A' + 2, which is 'C'.
    if (key >= SDLK_a && key <= SDLK_z) return uint32_t('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return uint32_t(key);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + uint32_t(key - SDLK_F1);
    // SDL places keypad 0 after keypad 9, so the range starts at 1 and the switch handles 0.
    // SDLK_KP_3 gives VK_NUMPAD0 + 1 + 2.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + uint32_t(key - SDLK_KP_1);
    switch (key) {
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_TAB: return VK_TAB;
        case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_SPACE: return VK_SPACE;
        // Left and right modifiers share one code, so a receiver cannot tell the sides apart.
        case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
        case SDLK_LALT: case SDLK_RALT: return VK_MENU;
        case SDLK_PAUSE: return VK_PAUSE;
        case SDLK_CAPSLOCK: return VK_CAPITAL;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_END: return VK_END;
        case SDLK_HOME: return VK_HOME;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_UP: return VK_UP;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_KP_0: return VK_NUMPAD0;
        case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
        case SDLK_KP_PLUS: return VK_ADD;
        case SDLK_KP_MINUS: return VK_SUBTRACT;
        case SDLK_KP_PERIOD: return VK_DECIMAL;
        case SDLK_KP_DIVIDE: return VK_DIVIDE;
        case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
        case SDLK_SCROLLLOCK: return VK_SCROLL;
        case SDLK_SEMICOLON: return VK_OEM_1;
        case SDLK_EQUALS: return VK_OEM_PLUS;
        case SDLK_COMMA: return VK_OEM_COMMA;
        case SDLK_MINUS: return VK_OEM_MINUS;
        case SDLK_PERIOD: return VK_OEM_PERIOD;
        case SDLK_SLASH: return VK_OEM_2;
        case SDLK_BACKQUOTE: return VK_OEM_3;
        case SDLK_LEFTBRACKET: return VK_OEM_4;
        case SDLK_BACKSLASH: return VK_OEM_5;
        case SDLK_RIGHTBRACKET: return VK_OEM_6;
        case SDLK_QUOTE: return VK_OEM_7;
        default: return 0;
    }
}

// The character a key press types that text input does not report.
static uint32_t ControlCharacter(int key) {
    switch (key) {
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
        case SDLK_ESCAPE: return 27;
        default: return 0;
    }
}

// Reports the left, right and middle buttons only; the state of Shift and Control is not included.
static WPARAM ButtonFlags(uint32_t sdlState) {
    WPARAM flags = 0;
    if (sdlState & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
    if (sdlState & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
    if (sdlState & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
    return flags;
}

// Also records the mapped point as the cursor position that PlatformGetCursorPosition returns.
// Without a window the size is taken as 640x480, which leaves the point unchanged.
static LPARAM MousePoint(HWND window, int x, int y) {
    int w = 640, h = 480;
    if (window) window->GetSize(&w, &h);
    PlatformWindowToBackBuffer(x, y, w, h, &sCursorX, &sCursorY);
    return MakePointParam(sCursorX, sCursorY);
}

// The game's text is single-byte: code points up to 255 pass as that byte, others are dropped.
static void AppendCharacters(const char* utf8, HWND window, std::vector<PlatformMessage>& out) {
    // Decodes UTF-8 by hand. The bytes C3 A9 give 3 from the lead byte, then (3 << 6) | 0x29 =
    // 0xE9, sent as character 233. E2 82 AC gives 0x20AC, which is above 255 and sends nothing.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        uint32_t cp;
        int extra;
        if (*p < 0x80) { cp = *p; extra = 0; }
        else if ((*p & 0xE0) == 0xC0) { cp = *p & 0x1F; extra = 1; }
        else if ((*p & 0xF0) == 0xE0) { cp = *p & 0x0F; extra = 2; }
        else if ((*p & 0xF8) == 0xF0) { cp = *p & 0x07; extra = 3; }
        else { ++p; continue; }
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i, ++p) {
            // The closing zero is no continuation byte either, so a sequence cut short stops here
            // and never reads past the end. The offending byte is not consumed and is decoded next
            // as a start of its own.
            if ((*p & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (*p & 0x3F);
        }
        if (ok && cp < 256) out.push_back({window, WM_CHAR, cp, 1});
    }
}

// Besides filling 'out', this updates the cursor position and the exposure count, so each event
// should be translated once. An event can add no message, one, or two.
void PlatformTranslateEvent(const SDL_Event& e, HWND window, std::vector<PlatformMessage>& out) {
    switch (e.type) {
        case SDL_QUIT:
            out.push_back({nullptr, WM_QUIT, 0, 0});
            break;
        case SDL_KEYDOWN: {
            uint32_t vk = PlatformVirtualKeyFromSDL(e.key.keysym.sym);
            // The low bits hold a repeat count of 1. Bit 30 says the key was already down, so a
            // held key sends 0x40000001 and a fresh press sends 1.
            LPARAM l = 1 | (e.key.repeat ? (LPARAM(1) << 30) : 0);
            if (vk) out.push_back({window, WM_KEYDOWN, vk, l});
            if (uint32_t c = ControlCharacter(e.key.keysym.sym)) out.push_back({window, WM_CHAR, c, l});
            break;
        }
        case SDL_KEYUP: {
            uint32_t vk = PlatformVirtualKeyFromSDL(e.key.keysym.sym);
            // Bits 30 and 31 are both set, as for every release on Windows: the key was down and
            // is now going up.
            if (vk) out.push_back({window, WM_KEYUP, vk, LPARAM(1) | (LPARAM(3) << 30)});
            break;
        }
        case SDL_TEXTINPUT:
            AppendCharacters(e.text.text, window, out);
            break;
        case SDL_MOUSEMOTION: {
            LPARAM point = MousePoint(window, e.motion.x, e.motion.y);
            // Sent ahead of the move, in the order Windows uses, so the procedure can settle the
            // pointer's look first.
            out.push_back({window, WM_SETCURSOR, 0, 0});
            out.push_back({window, WM_MOUSEMOVE, ButtonFlags(e.motion.state), point});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            uint32_t message;
            switch (e.button.button) {
                case SDL_BUTTON_LEFT: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
                case SDL_BUTTON_RIGHT: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
                case SDL_BUTTON_MIDDLE: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
                // Other buttons leave before MousePoint, so they change neither the queue nor the
                // cursor position.
                default: return;
            }
            LPARAM point = MousePoint(window, e.button.x, e.button.y);
            // A button event names only its own button, so the full set is asked from SDL. That is
            // the state at translation time, which can be later than the event.
            out.push_back({window, message, ButtonFlags(SDL_GetMouseState(nullptr, nullptr)), point});
            break;
        }
        case SDL_WINDOWEVENT:
            // Two passes over the same event: the first counts what calls for a redraw, the second
            // makes messages. An exposure does both, while showing, restoring and resizing only
            // count.
            switch (e.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    ++sExposures;
                    break;
                default:
                    break;
            }
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back({window, WM_ACTIVATEAPP, 1, 0}); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: out.push_back({window, WM_ACTIVATEAPP, 0, 0}); break;
                case SDL_WINDOWEVENT_EXPOSED: out.push_back({window, WM_PAINT, 0, 0}); break;
                case SDL_WINDOWEVENT_CLOSE: out.push_back({window, WM_CLOSE, 0, 0}); break;
                default: break;
            }
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// The window

// SDL falls back to drivers that put nothing on any screen (an offscreen surface, a dummy) when it
// cannot reach the display; a game started on one runs on unseen, for ever. They serve only when
// named in SDL_VIDEODRIVER.
static bool ShowsNothingUnasked(const char* driver) {
    // The hint also reflects the environment variable of the same name, so either way of naming a
    // driver counts as asking for it.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((asked && *asked) || !driver) return false;
    for (const char* unseen : {"offscreen", "dummy", "evdev"})
        if (SDL_strcasecmp(driver, unseen) == 0) return true;
    return false;
}

PlatformWindow* PlatformWindow::Create(const char* title, int width, int height, bool fullscreen,
                                       PlatformWindowProc proc) {
    bool started = false;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "revaraza: cannot start the video system: %s\n", SDL_GetError());
            return nullptr;
        }
        // Starting video can succeed on a driver that shows nothing, so the driver is checked
        // afterwards and the start is undone on refusal.
        if (ShowsNothingUnasked(SDL_GetCurrentVideoDriver())) {
            const char* display = std::getenv("DISPLAY");
            if (display && *display)
                std::fprintf(stderr, "revaraza: cannot open the game's window: the display \"%s\" cannot be reached.\n",
                             display);
            else
                std::fprintf(stderr, "revaraza: cannot open the game's window: no display is set (DISPLAY).\n");
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
        // Set only once the driver is accepted; the failures above clean up for themselves, and
        // the one below relies on this flag.
        started = true;
    }
    int x = 0, y = 0, w = width, h = height;
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    // If the desktop size cannot be read, w and h keep the size that was asked for.
    if (fullscreen) {
        // A borderless window over the desktop: the desktop full-screen flag can leave the X window at
        // the game's size on a bare X server.
        PlatformGetDesktopSize(&w, &h);
        flags |= SDL_WINDOW_BORDERLESS;
    }
    SDL_Window* sdl = SDL_CreateWindow(title, x, y, w, h, flags);
    if (!sdl) {
        std::fprintf(stderr, "revaraza: cannot create the window: %s\n", SDL_GetError());
        if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // An OpenGL window has loaded the GL driver.
    PlatformKeepLoadedLibrariesUntilExit();
    // SDL sends SDL_TEXTINPUT only while text input is on; without it typed letters would give
    // WM_KEYDOWN but no WM_CHAR.
    SDL_StartTextInput();
    auto* window = new PlatformWindow;
    window->mImpl = new Impl{sdl, started};
    window->mTitle = title;
    window->mProc = proc;
    // The newest window takes over: from here on translated events are addressed to it.
    sMainWindow = window;
    return window;
}

PlatformWindow::~PlatformWindow() {
    if (sMainWindow == this) sMainWindow = nullptr;
    // Messages for a window that is gone must not reach its procedure.
    auto& queue = Queue();
    // The messages stay in place with a null window, which PlatformDispatchMessage ignores, so the
    // order of the rest is kept.
    for (auto& m : queue)
        if (m.window == this) m.window = nullptr;
    SDL_DestroyWindow(mImpl->window);
    // Video may stop only after the window is destroyed, and only if this window started it.
    if (mImpl->startedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    delete mImpl;
}

void PlatformWindow::SetTitle(const char* title) {
    mTitle = title;
    SDL_SetWindowTitle(mImpl->window, title);
}

void PlatformWindow::Show() { SDL_ShowWindow(mImpl->window); }
void PlatformWindow::Hide() { SDL_HideWindow(mImpl->window); }
bool PlatformWindow::IsVisible() const { return SDL_GetWindowFlags(mImpl->window) & SDL_WINDOW_SHOWN; }

bool PlatformWindow::IsMinimized() const { return SDL_GetWindowFlags(mImpl->window) & SDL_WINDOW_MINIMIZED; }

// For full screen the given size matters only when the desktop size cannot be read. Going back to
// a frame does not move the window; call Move for that.
void PlatformWindow::SetFullscreen(bool fullscreen, int width, int height) {
    if (fullscreen) {
        PlatformGetDesktopSize(&width, &height);
        SDL_SetWindowBordered(mImpl->window, SDL_FALSE);
        SDL_SetWindowPosition(mImpl->window, 0, 0);
    } else {
        SDL_SetWindowBordered(mImpl->window, SDL_TRUE);
    }
    SDL_SetWindowSize(mImpl->window, width, height);
}

void PlatformWindow::Move(int x, int y) { SDL_SetWindowPosition(mImpl->window, x, y); }
void PlatformWindow::GetPosition(int* x, int* y) const { SDL_GetWindowPosition(mImpl->window, x, y); }
void PlatformWindow::GetSize(int* width, int* height) const { SDL_GetWindowSize(mImpl->window, width, height); }

NiRenderer* PlatformWindow::CreateRenderer() { return PlatformCreateRenderer(mImpl->window); }

NiRenderer* PlatformCreateWindowRenderer(PlatformWindow* window) {
    return PlatformCreateRenderer(window ? window->GetImpl()->window : nullptr);
}

SDL_Window* PlatformGetSDLWindow(PlatformWindow* window) { return window ? window->GetImpl()->window : nullptr; }

// Asks about the first display only. On failure the outputs are left untouched, and Create and
// SetFullscreen depend on that to keep their own sizes.
bool PlatformGetDesktopSize(int* width, int* height) {
    SDL_DisplayMode mode;
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    *width = mode.w;
    *height = mode.h;
    return true;
}

void PlatformGetCursorPosition(int* x, int* y) {
    *x = sCursorX;
    *y = sCursorY;
}

void PlatformShowSystemCursor(bool show) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

// In a 1920x1080 window s = min(3, 2.25) = 2.25 and the picture is 1440 wide, so ox = 240 and oy =
// 0. The point (1200, 540) maps to (426, 240). Points on the bars are not clamped and fall outside
// 0..639 or 0..479.
void PlatformWindowToBackBuffer(int wx, int wy, int winW, int winH, int* x, int* y) {
    const int bw = 640, bh = 480;
    // An empty window would make the scale 0 and the division below meaningless, so the point
    // passes through as it is.
    if (winW <= 0 || winH <= 0) {
        *x = wx;
        *y = wy;
        return;
    }
    // The back buffer is drawn at scale s = min(W / 640, H / 480), centred.
    double s = std::min(double(winW) / bw, double(winH) / bh);
    double ox = (winW - bw * s) / 2.0, oy = (winH - bh * s) / 2.0;
    // The results are rounded down, not towards zero: in the example above x = 239 gives -0.44 and
    // becomes -1, outside the picture, where a plain cast would give column 0.
    double fx = (wx - ox) / s, fy = (wy - oy) / s;
    *x = int(std::floor(fx));
    *y = int(std::floor(fy));
}
