#include "shell/ingame/MeterBar.h"

#include <cmath>

MeterBar::MeterBar(const char* text) : nixControl(text) {}

void MeterBar::Render(float t, float dt) {
    NiRenderer* renderer = GetRenderer();
    if (!renderer) return;
    int w = mRight - mLeft, h = mBottom - mTop;
    if (w <= 0 || h <= 0) return;
    PlatformDC* dc = GetDC(w, h);
    if (!dc) return;
    uint32_t oldPen = dc->SetPenColor(0);
    dc->Rectangle({0, 0, w, h}, 0);
    dc->SetPenColor(DARK_EDGE);
    dc->MoveTo(0, h - 1);
    dc->LineTo(0, 0);
    dc->LineTo(w - 1, 0);
    dc->SetPenColor(LIGHT_EDGE);
    dc->LineTo(w - 1, h - 1);
    dc->LineTo(0, h - 1);
    // The fill is outlined with the default black pen, which the blit leaves out like the box.
    dc->SetPenColor(oldPen);
    int right = int(std::trunc(float(w - 2) * mFillFraction)) + 1;
    dc->Rectangle({1, 1, right, h - 1}, FILL_COLOR);
    ReleaseDC();
    renderer->Blit(GetImage(), 0, w, 0, h, mLeft, mTop, 1);
}
