#include "shell/ingame/MeterBar.h"

#include <algorithm>

void MeterBar::Render(float, float) {
    NiRenderer* renderer = GetRenderer();
    int w = mRight - mLeft, h = mBottom - mTop;
    if (!renderer || w <= 2 || h <= 2) return;
    // Dark left and top edges, light right and bottom ones; the inside stays see-through.
    renderer->FillRect(mLeft, mTop, mLeft + 1, mBottom, 0x0A, 0x0A, 0x0A);
    renderer->FillRect(mLeft, mTop, mRight, mTop + 1, 0x0A, 0x0A, 0x0A);
    renderer->FillRect(mRight - 1, mTop, mRight, mBottom, 0xC8, 0xC8, 0xC8);
    renderer->FillRect(mLeft, mBottom - 1, mRight, mBottom, 0xC8, 0xC8, 0xC8);
    int fill = std::clamp(int((w - 2) * mFillFraction), 0, w - 2);
    if (fill > 0) renderer->FillRect(mLeft + 1, mTop + 1, mLeft + 1 + fill, mBottom - 1, 0xF5, 0x36, 0x08);
}
