#pragma once
// A string in a font and colour drawn through the shared off-screen image: at a point, centred in a
// box, or word-wrapped in a rectangle. Black pixels of the drawn area stay transparent when it is
// blitted, so text drawn on black shows only its strokes.

#include "framework/nixScratchImage.h"
#include "platform/PlatformFont.h"

class nixFloatingText : public nixScratchImage {
public:
    nixFloatingText() = default;
    // The font is not owned. Colours are 0x00BBGGRR.
    nixFloatingText(PlatformFont* font, uint32_t color) : mFont(font), mColor(color) {}

    void SetFont(PlatformFont* font) { mFont = font; }
    PlatformFont* GetFont() const { return mFont; }
    void SetColor(uint32_t color) { mColor = color; }
    uint32_t GetColor() const { return mColor; }
    void SetBackgroundColor(uint32_t color) { mBackground = color; }
    uint32_t GetBackgroundColor() const { return mBackground; }

    // out = (x, y, x, y + the height of "W").
    void GetLineRect(int x, int y, PlatformRect& out) const;
    // One line at (x, y): alignment 0 starts, 1 centres, 2 ends it there; out (when given) gets the
    // text's rectangle from (x, y) whatever the alignment. Other alignments blit nothing.
    void DrawText(int x, int y, const char* text, PlatformRect* out, int alignment);
    // One line vertically centred in the box, which is filled with the background colour; alignment
    // 0 left, 1 centre, 2 right; other alignments draw nothing. 'last' has no effect.
    void DrawBox(int left, int top, int right, int bottom, const char* text, int alignment, int last);
    // Word-wrapped text in the rectangle (alignment 0 left, 1 centre, 2 right; others draw no text);
    // out (when given) gets the extent of the text as one line, from (left, top).
    void DrawTextInRect(int left, int top, int right, int bottom, const char* text, PlatformRect* out, int alignment);

private:
    PlatformFont* mFont = nullptr;
    uint32_t mColor = 0;
    uint32_t mBackground = 0;
};
