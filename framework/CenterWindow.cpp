/*
 * Works out a window's centred position from plain numbers, then moves the real window there; a
 * failed desktop query leaves it where it is.
 */
#include "framework/CenterWindow.h"

#include "platform/PlatformWindow.h"

static int KeepOnScreen(int p, int size, int screen) {
    p = p < 0 ? 0 : p;
    if (p + size > screen) p -= (p + size - screen);
    return p;
}

void CenterWindowPosition(const nixRect& parent, int originX, int originY, int width, int height,
                          int screenWidth, int screenHeight, int* x, int* y) {
    // For 640x480 on a 1024x768 screen this gives x = (1024 - 640) / 2 = 192 and y = (768 - 480) /
    // 3 = 96.
    int px = (parent.Width() - width) / 2 + originX;
    int py = (parent.Height() - height) / 3 + originY;
    *x = KeepOnScreen(px, width, screenWidth);
    *y = KeepOnScreen(py, height, screenHeight);
}

void CenterWindow(HWND parent, HWND window) {
    if (!window) return;
    int sw = 0, sh = 0;
    if (!PlatformGetDesktopSize(&sw, &sh)) return;
    int w, h;
    window->GetSize(&w, &h);
    // Without a parent the whole desktop stands in, at origin 0, 0.
    nixRect p{0, 0, sw, sh};
    int ox = 0, oy = 0;
    if (parent) {
        parent->GetPosition(&ox, &oy);
        int pw, ph;
        parent->GetSize(&pw, &ph);
        p = {ox, oy, ox + pw, oy + ph};
    }
    int x, y;
    CenterWindowPosition(p, ox, oy, w, h, sw, sh, &x, &y);
    window->Move(x, y);
}
