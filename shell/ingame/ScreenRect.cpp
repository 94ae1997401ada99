/*
 * Converts a pixel rectangle into fractions of the screen size and enters the resulting polygon in
 * the game cameras' lists or takes it out. If the polygon could not be allocated, Show does
 * nothing.
 */
#include "shell/ingame/ScreenRect.h"

#include <new>

#include "framework/nixScreenPolyRect.h"
#include "game/field/GameServices.h"
#include "game/field/qvtRevarazaScene.h"

ScreenRect::ScreenRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Floats keep the divisions below fractional: x 320 on a 640 wide screen becomes 0.5.
    float w = float(gGameServices.GetWidth());
    float h = float(gGameServices.GetHeight());
    mPolygon = new (std::nothrow) nixScreenPolyRect(float(x) / w, float(y) / h, float(width) / w, float(height) / h);
}

ScreenRect::~ScreenRect() {
    if (!mPolygon) return;
    // Leaves the cameras' lists before the polygon is deleted.
    Show(false);
    delete mPolygon;
    mPolygon = nullptr;
}

void ScreenRect::Show(bool shown) {
    qvtRevarazaScene* scene = gGameServices.scene;
    if (!scene || !mPolygon || !mPolygon->GetPolygon()) return;
    for (int i = 0; i < 2; ++i) {
        NiCamera* camera = scene->GetCamera(i);
        if (!camera) continue;
        camera->RemoveScreenPolygon(mPolygon->GetPolygon());
        if (shown) camera->AddScreenPolygon(mPolygon->GetPolygon());
    }
}
