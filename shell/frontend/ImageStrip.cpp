/*
 * Holds a fixed number of picture slots and blits the current one unscaled, placed within the
 * control's rectangle. Nothing is drawn until a filled slot has been made current.
 */
#include "shell/frontend/ImageStrip.h"

namespace {

// Rounds towards minus infinity, where plain division rounds towards zero: -3 gives -2, not -1.
// Negative values arise when the picture is larger than the rectangle.
int HalfDown(int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

}  // namespace

ImageStrip::ImageStrip(const char* text) : nixControl(text) {}

void ImageStrip::SetCount(int32_t n) { mSlots.assign(size_t(n > 0 ? n : 0), nullptr); }

void ImageStrip::SetImage(NiImage* image, int32_t i) {
    if (i < 0 || i >= GetCount()) return;
    mSlots[size_t(i)] = image;
}

void ImageStrip::SetCurrent(int32_t i) {
    if (i < 0 || i >= GetCount() || !mSlots[size_t(i)]) return;
    mCurrent = i;
}

void ImageStrip::Render(float, float) {
    NiRenderer* renderer = GetRenderer();
    if (!renderer || mCurrent < 0 || mCurrent >= GetCount()) return;
    NiImage* image = mSlots[size_t(mCurrent)];
    if (!image) return;
    int w = image->GetWidth(), h = image->GetHeight();
    int x = mLeft, y = mTop;
    if (mPlacement == CENTRED) {
        x = mLeft + HalfDown(mRight - mLeft - w);
        y = mTop + HalfDown(mBottom - mTop - h);
    } else if (mPlacement == TOP_RIGHT) {
        x = mRight - w;
    }
    renderer->Blit(image, 0, w, 0, h, x, y, mTransparent ? 1 : 0);
}
