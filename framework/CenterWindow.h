#pragma once
// Places a window centred horizontally and one third of the free height from the top, within its
// parent or, without one, within the screen, keeping it on the screen where it fits.

#include "platform/PlatformMessages.h"

struct nixRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// The position for a width x height window inside parent (whose client origin lies at originX,
// originY) on a screen of screenWidth x screenHeight.
void CenterWindowPosition(const nixRect& parent, int originX, int originY, int width, int height,
                          int screenWidth, int screenHeight, int* x, int* y);
// Moves the window (size unchanged) to its centred place. The parent, when given, is a window too.
void CenterWindow(HWND parent, HWND window);
