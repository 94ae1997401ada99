/*
 * Draws a string into the shared off-screen image and blits the used part of it to the renderer.
 * The drawing methods follow one order: check renderer and font, get a DC of the needed size,
 * select font and colours, draw, put the old font back, and call ReleaseDC before the image is
 * blitted. Font and colours stay in the object between calls, while text and position come with
 * each call.
 */
#include "framework/nixFloatingText.h"

#include <cstring>

void nixFloatingText::GetLineRect(int x, int y, PlatformRect& out) const {
    // Without a font the rectangle has no height.
    int h = mFont ? mFont->GetHeight() : 0;
    out = {x, y, x, y + h};
}

void nixFloatingText::DrawText(int x, int y, const char* text, PlatformRect* out, int alignment) {
    NiRenderer* renderer = GetRenderer();
    if (!renderer || !mFont) return;
    if (!text || !*text) {
        // Empty text still reports a rectangle of no width and one line's height, though nothing
        // is drawn.
        if (out) GetLineRect(x, y, *out);
        return;
    }
    size_t len = std::strlen(text);
    int cx = mFont->TextWidth(text, len), cy = mFont->GetHeight();
    PlatformDC* dc = GetDC(cx, cy);
    if (!dc) return;
    PlatformFont* old = dc->SelectFont(mFont);
    dc->SetBkColor(mBackground);
    dc->SetBkMode(PlatformDC::OPAQUE);
    dc->SetTextColor(mColor);
    PlatformRect box{0, 0, cx, cy};
    dc->ExtTextOut(0, 0, true, false, &box, text, len);
    dc->SelectFont(old);
    ReleaseDC();
    if (out) *out = {x, y, x + cx, y + cy};
    int dx;
    switch (alignment) {
    case 0: dx = x; break;
    // With x = 100 and a text 40 wide, the three alignments blit at 100, 80 and 60.
    case 1: dx = x - cx / 2; break;
    case 2: dx = x - cx; break;
    default: return;
    }
    renderer->Blit(GetImage(), 0, cx, 0, cy, dx, y, 1);
}

void nixFloatingText::DrawBox(int left, int top, int right, int bottom, const char* text, int alignment, int last) {
    NiRenderer* renderer = GetRenderer();
    if (!renderer || !mFont || alignment < 0 || alignment > 2) return;
    // Null counts as empty text, so the box is still filled with the background.
    if (!text) text = "";
    size_t len = std::strlen(text);
    int cx = mFont->TextWidth(text, len), cy = mFont->GetHeight();
    int w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0) return;
    PlatformDC* dc = GetDC(w, h);
    if (!dc) return;
    PlatformFont* old = dc->SelectFont(mFont);
    dc->SetBkColor(mBackground);
    dc->SetBkMode(PlatformDC::OPAQUE);
    dc->SetTextColor(mColor);
    // In a box 100 wide, a text 40 wide starts at 0, 30 or 60. A text 140 wide gives -20 when
    // centred and -40 at the right, so it begins left of the box.
    int tx = alignment == 0 ? 0 : alignment == 1 ? (w - cx) / 2 : w - cx;
    PlatformRect box{0, 0, w, h};
    dc->ExtTextOut(tx, (h - cy) / 2, true, false, &box, text, len);
    dc->SelectFont(old);
    ReleaseDC();
    renderer->Blit(GetImage(), 0, w, 0, h, left, top, 1);
}

void nixFloatingText::DrawTextInRect(int left, int top, int right, int bottom, const char* text, PlatformRect* out,
                                     int alignment) {
    NiRenderer* renderer = GetRenderer();
    if (!renderer || !mFont) return;
    if (!text || !*text) {
        if (out) GetLineRect(left, top, *out);
        return;
    }
    int w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0) return;
    PlatformDC* dc = GetDC(w, h);
    if (!dc) return;
    // The image is shared and may hold an earlier drawing. Clearing it to black makes everything
    // but the strokes transparent in the blit; mBackground is not used here.
    dc->FillRect({0, 0, w, h}, 0);
    PlatformFont* old = dc->SelectFont(mFont);
    dc->SetBkMode(PlatformDC::OPAQUE);
    dc->SetBkColor(0);
    dc->SetTextColor(mColor);
    size_t len = std::strlen(text);
    int cx = 0, cy = 0;
    // The font must be selected by now for the extent to be its own. Wrapping does not count: a
    // text 250 wide in a rectangle 100 wide reports 250.
    dc->GetTextExtent(text, len, cx, cy);
    static const unsigned kAlign[3] = {PlatformDC::DT_LEFT, PlatformDC::DT_CENTER, PlatformDC::DT_RIGHT};
    // This also guards the index into kAlign.
    if (alignment >= 0 && alignment <= 2) {
        PlatformRect r{0, 0, w, h};
        dc->DrawText(text, int(len), r,
                     PlatformDC::DT_WORDBREAK | PlatformDC::DT_EXPANDTABS | PlatformDC::DT_NOPREFIX | kAlign[alignment]);
    }
    dc->SelectFont(old);
    ReleaseDC();
    if (out) *out = {left, top, left + cx, top + cy};
    renderer->Blit(GetImage(), 0, w, 0, h, left, top, 1);
}
