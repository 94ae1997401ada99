#pragma once
// The application's message queue in place of the window system's: the window's event pump turns
// SDL events into these messages, and the application's window procedure handles them. Message
// numbers and virtual-key codes keep the window system's values, since screens and key bindings
// test them.

#include <cstdint>

class PlatformWindow;

using HWND = PlatformWindow*;
using WPARAM = uint64_t;
using LPARAM = int64_t;
using LRESULT = int64_t;

constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;

constexpr uint32_t SC_SCREENSAVE = 0xF140;

// Mouse-message wParam bits.
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;
constexpr uint32_t MK_MBUTTON = 0x0010;

// Virtual-key codes of the keys that are not their own character ('A'-'Z' and '0'-'9' are).
constexpr uint32_t VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
                   VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
                   VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25,
                   VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
                   VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D,
                   VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
                   VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
                   VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB,
                   VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE;

// Packs a point the way mouse messages carry it in lParam: x in the low 16 bits, y in the next 16.
constexpr LPARAM MakePointParam(int x, int y) {
    return LPARAM(uint32_t(uint16_t(int16_t(x))) | (uint32_t(uint16_t(int16_t(y))) << 16));
}
constexpr int PointParamX(LPARAM l) { return int16_t(uint16_t(uint32_t(l) & 0xFFFF)); }
constexpr int PointParamY(LPARAM l) { return int16_t(uint16_t((uint32_t(l) >> 16) & 0xFFFF)); }

struct PlatformMessage {
    HWND window = nullptr;
    uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

using PlatformWindowProc = LRESULT (*)(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Takes every waiting SDL event into the queue (when SDL's video is running) and tells whether a
// message waits. Never blocks.
bool PlatformMessageWaiting();
// Blocks until a message waits or timeoutMs pass; true when one waits.
bool PlatformWaitMessage(int timeoutMs);
// Removes the first waiting message into out; false when none waits.
bool PlatformPeekMessage(PlatformMessage* out);
// Queues a message for a window (or for the loop itself when window is null).
void PlatformPostMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Queues WM_QUIT with the exit code.
void PlatformPostQuitMessage(int exitCode);
// Hands the message to its window's procedure; 0 when it has no window.
LRESULT PlatformDispatchMessage(const PlatformMessage& message);
// The default handling: WM_CLOSE destroys the window (its procedure gets WM_DESTROY); all else 0.
LRESULT PlatformDefWindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Drops every queued message (tests).
void PlatformClearMessages();
