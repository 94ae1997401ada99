#pragma once
// A drawing context over RGB pixels (3 bytes a pixel, top row first): text in a font, rectangle
// fills and frames, and one-pixel lines, with the semantics the screens were designed around
// (right and bottom edges exclusive, a line's end point left out). Everything is clipped to the pixels.
//
// Colours are 0x00BBGGRR values.

#include <cstddef>
#include <cstdint>

class PlatformFont;

constexpr uint32_t PlatformRGB(uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}

struct PlatformRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class PlatformDC {
public:
    enum BkMode { TRANSPARENT = 1, OPAQUE = 2 };
    // Text alignment: horizontal part and vertical part combined.
    enum TextAlign { ALIGN_LEFT = 0, ALIGN_RIGHT = 2, ALIGN_CENTER = 6, ALIGN_TOP = 0, ALIGN_BOTTOM = 8, ALIGN_BASELINE = 24 };
    // DrawText flags.
    enum DrawFlags {
        DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
        DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100,
        DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800
    };

    PlatformDC(uint8_t* rgb, int width, int height);

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }

    PlatformFont* SelectFont(PlatformFont* font);  // answers the previous font
    PlatformFont* GetFont() const { return mFont; }
    uint32_t SetTextColor(uint32_t color);
    uint32_t SetBkColor(uint32_t color);
    int SetBkMode(int mode);
    int SetTextAlign(int align);
    uint32_t SetPenColor(uint32_t color);

    // Width and height of one line in the selected font (0, 0 without a font).
    void GetTextExtent(const char* text, size_t length, int& cx, int& cy) const;
    // Text at (x, y) by the text alignment; with 'opaque' the rectangle is filled with the background
    // colour first. With 'clip' drawing stays inside the rectangle.
    void ExtTextOut(int x, int y, bool opaque, bool clip, const PlatformRect* rect, const char* text, size_t length);
    void TextOut(int x, int y, const char* text, size_t length) { ExtTextOut(x, y, false, false, nullptr, text, length); }
    // Formatted text in the rectangle; answers the height of the text. DT_CALCRECT only measures:
    // rect's right and bottom become the extent of the laid-out text.
    int DrawText(const char* text, int length, PlatformRect& rect, unsigned flags);

    void FillRect(const PlatformRect& r, uint32_t color);
    void FrameRect(const PlatformRect& r, uint32_t color);
    // Outline in the pen colour, inside in the fill colour.
    void Rectangle(const PlatformRect& r, uint32_t fill);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);

    // The smallest rectangle that holds every pixel drawn so far (empty when none was).
    const PlatformRect& GetTouched() const { return mTouched; }

private:
    void Touch(int x, int y) {
        if (mTouched.right <= mTouched.left) {
            mTouched = {x, y, x + 1, y + 1};
            return;
        }
        if (x < mTouched.left) mTouched.left = x;
        if (x >= mTouched.right) mTouched.right = x + 1;
        if (y < mTouched.top) mTouched.top = y;
        if (y >= mTouched.bottom) mTouched.bottom = y + 1;
    }
    void Blend(int x, int y, uint32_t color, int coverage, const PlatformRect& clip);
    void Plot(int x, int y, uint32_t color);
    void DrawLine(int x, int y, const char* text, size_t length, const PlatformRect& clip, int tabWidth);

    uint8_t* mPixels;
    int mWidth, mHeight;
    PlatformFont* mFont = nullptr;
    uint32_t mTextColor = 0, mBkColor = PlatformRGB(255, 255, 255), mPen = 0;
    int mBkMode = OPAQUE;
    int mAlign = 0;
    int mPenX = 0, mPenY = 0;
    PlatformRect mTouched;
};
