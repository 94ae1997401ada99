/*
 * Paints centred white text in a framed black box and keeps the picture between frames. Render
 * repaints it only when the size, font or text has changed, but blits it on each call that has a
 * renderer and a non-empty rectangle.
 */
#include "shell/ingame/BannerText.h"

#include <cstring>

#include "framework/nixFrameTrace.h"
#include "platform/PlatformFont.h"

void BannerText::Render(float t, float dt) {
    NiRenderer* renderer = GetRenderer();
    const int w = mRight - mLeft, h = mBottom - mTop;
    if (!renderer || w <= 0 || h <= 0) return;
    const char* text = GetText();
    // Null and empty text are both stored as "", so the flag tells them apart.
    const bool sameText = text ? mDrawnHasText && mDrawnText == text : !mDrawnHasText;
    if (!mPicture || mPicture->GetWidth() != w || mPicture->GetHeight() != h || mDrawnFont != mFont || !sameText) {
        if (!mPicture || mPicture->GetWidth() != w || mPicture->GetHeight() != h)
            mPicture = new NiImage(new NiRawImageData(w, h, NiRawImageData::RGB24));
        PlatformDC dc(mPicture->GetRawData()->GetPixels(), w, h);
        // The pixel buffer is reused while the size stays the same, so the old text must be wiped
        // first.
        dc.FillRect({0, 0, w, h}, 0);
        dc.FrameRect({0, 0, w, h}, 0xFFFFFF);
        if (text && mFont) {
            dc.SelectFont(mFont);
            dc.SetBkMode(PlatformDC::TRANSPARENT);
            dc.SetTextColor(0xFFFFFF);
            dc.SetTextAlign(PlatformDC::ALIGN_CENTER);
            // A box 40 high with a font 16 high puts the text's top at 12.
            dc.TextOut(w / 2, (h - mFont->GetHeight()) / 2, text, std::strlen(text));
        }
        mPicture->MarkChanged();
        mDrawnHasText = text != nullptr;
        mDrawnText = text ? text : "";
        mDrawnFont = mFont;
        ++mDraws;
        nixFrameTrace::CountRedraw();
    }
    renderer->Blit(mPicture, 0, w, 0, h, mLeft, mTop, 1);
}
