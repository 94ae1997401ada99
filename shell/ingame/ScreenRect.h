#pragma once
// The translucent dark rectangle (black at 30 percent) that banners, the scoreboard and the in-game
// panels stand on over the 3D view. It is put into the lists of both game cameras, so whichever of
// them renders the frame draws it.

#include <cstdint>

class nixScreenPolyRect;

class ScreenRect {
public:
    // Pixels of the application's screen (640 x 480).
    ScreenRect(int32_t x, int32_t y, int32_t width, int32_t height);
    virtual ~ScreenRect();
    ScreenRect(const ScreenRect&) = delete;
    ScreenRect& operator=(const ScreenRect&) = delete;

    // Taken out of both cameras' lists first, so showing twice leaves one entry per camera.
    void Show(bool shown);
    nixScreenPolyRect* GetPolygon() const { return mPolygon; }

private:
    nixScreenPolyRect* mPolygon = nullptr;
};
