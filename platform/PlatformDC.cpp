/*
 * Draws text, filled rectangles and one-pixel lines into a 24-bit pixel buffer supplied by the
 * caller. The text calls work out positions and a clip rectangle, then DrawLine walks the glyphs
 * and Blend mixes their coverage into the picture; shapes end in Plot. Font, colours, alignment
 * and pen position persist between calls, so they must be set before the drawing that uses them.
 * Rectangles include their left and top edges and exclude the right and bottom ones.
 */
#include "platform/PlatformDC.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/PlatformFont.h"

// The buffer is used in place and must hold width * height * 3 bytes, with no padding between
// rows. A negative size becomes 0, which makes every bounds test fail, so nothing is drawn.
PlatformDC::PlatformDC(uint8_t* rgb, int width, int height)
    : mPixels(rgb), mWidth(std::max(width, 0)), mHeight(std::max(height, 0)) {}

// Like the setters below, returns the previous value so that a caller can restore it. With a null
// font the text calls draw no text.
PlatformFont* PlatformDC::SelectFont(PlatformFont* font) { return std::exchange(mFont, font); }
uint32_t PlatformDC::SetTextColor(uint32_t color) { return std::exchange(mTextColor, color); }
uint32_t PlatformDC::SetBkColor(uint32_t color) { return std::exchange(mBkColor, color); }
int PlatformDC::SetBkMode(int mode) { return std::exchange(mBkMode, mode); }
int PlatformDC::SetTextAlign(int align) { return std::exchange(mAlign, align); }
uint32_t PlatformDC::SetPenColor(uint32_t color) { return std::exchange(mPen, color); }

namespace {

// Rectangles that don't overlap give a result with right <= left or bottom <= top; the fill loops
// and the clip test in Blend treat that as empty.
PlatformRect Intersect(const PlatformRect& a, const PlatformRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Width of a line with tabs expanded to stops every tabWidth pixels (0: tabs have no width).
int LineWidth(PlatformFont* font, const char* text, size_t length, int tabWidth) {
    int x = 0;
    for (size_t i = 0; i < length; ++i) {
        // A tab moves to the next stop, even from a position already on one: with stops every 40
        // pixels, 45 goes to 80 and 40 also goes to 80.
        if (text[i] == '\t' && tabWidth > 0) x = (x / tabWidth + 1) * tabWidth;
        else x += font->CharWidth(static_cast<unsigned char>(text[i]));
    }
    return x;
}

}  // namespace

void PlatformDC::Plot(int x, int y, uint32_t color) {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
    Touch(x, y);
    uint8_t* p = mPixels + (size_t(y) * mWidth + x) * 3;
    p[0] = uint8_t(color);
    p[1] = uint8_t(color >> 8);
    p[2] = uint8_t(color >> 16);
}

// Checks only the clip rectangle, not the picture's size, so callers must pass a clip already
// intersected with the picture, as ExtTextOut and DrawText do.
void PlatformDC::Blend(int x, int y, uint32_t color, int coverage, const PlatformRect& clip) {
    if (coverage <= 0 || x < clip.left || y < clip.top || x >= clip.right || y >= clip.bottom) return;
    Touch(x, y);
    uint8_t* p = mPixels + (size_t(y) * mWidth + x) * 3;
    const int src[3] = {int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)};
    // Integer division truncates toward zero, so the 127 is added or subtracted by direction to
    // round to the nearest value. From 200 to 100 at coverage 255 this gives -25627 / 255 = -100,
    // landing exactly on 100.
    for (int i = 0; i < 3; ++i) p[i] = uint8_t(p[i] + ((src[i] - p[i]) * coverage + (src[i] > p[i] ? 127 : -127)) / 255);
}

void PlatformDC::GetTextExtent(const char* text, size_t length, int& cx, int& cy) const {
    if (!mFont) {
        cx = cy = 0;
        return;
    }
    cx = mFont->TextWidth(text, length);
    cy = mFont->GetHeight();
}

void PlatformDC::DrawLine(int x, int baseline, const char* text, size_t length, const PlatformRect& clip, int tabWidth) {
    int x0 = x;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\t' && tabWidth > 0) {
            // Stops are counted from the line's own start, matching LineWidth, so measured and
            // drawn widths agree wherever the line is placed.
            x = x0 + ((x - x0) / tabWidth + 1) * tabWidth;
            continue;
        }
        const PlatformFont::Glyph& g = mFont->GetGlyph(c);
        for (int gy = 0; gy < g.rows; ++gy) {
            // The glyph's top is its height above the baseline: with baseline 20 and top 12 the
            // first row lands on y 8.
            int py = baseline - g.top + gy;
            if (py < clip.top || py >= clip.bottom) continue;
            const uint8_t* row = g.coverage + size_t(gy) * g.pitch;
            for (int gx = 0; gx < g.width; ++gx) Blend(x + g.left + gx, py, mTextColor, row[gx], clip);
        }
        x += g.advance;
    }
}

void PlatformDC::ExtTextOut(int x, int y, bool opaque, bool clip, const PlatformRect* rect, const char* text, size_t length) {
    PlatformRect bounds{0, 0, mWidth, mHeight};
    if (clip && rect) bounds = Intersect(bounds, *rect);
    // The rectangle is filled before the font and text are checked, so an opaque call without text
    // still paints it.
    if (opaque && rect) FillRect(Intersect(bounds, *rect), mBkColor);
    if (!mFont || !text) return;
    int w = mFont->TextWidth(text, length);
    int h = mFont->GetHeight();
    int horizontal = mAlign & 6;
    if (horizontal == ALIGN_CENTER) x -= w / 2;
    else if (horizontal == ALIGN_RIGHT) x -= w;
    // The baseline value doubles as the mask, so its bits must include those of ALIGN_BOTTOM for
    // the comparison below to work.
    int vertical = mAlign & ALIGN_BASELINE;
    int top = vertical == ALIGN_BASELINE ? y - mFont->GetAscent() : (vertical == ALIGN_BOTTOM ? y - h : y);
    if (mBkMode == OPAQUE) FillRect(Intersect(bounds, {x, top, x + w, top + h}), mBkColor);
    DrawLine(x, top + mFont->GetAscent(), text, length, bounds, 0);
}

// Returns the height of all the lines, including any that are clipped away. A negative length
// means the text ends at its terminator; rect changes only under DT_CALCRECT.
int PlatformDC::DrawText(const char* text, int length, PlatformRect& rect, unsigned flags) {
    if (!mFont || !text) return 0;
    std::string s(text, length < 0 ? std::strlen(text) : size_t(length));
    if (!(flags & DT_NOPREFIX)) {
        // '&' marks a mnemonic and is not drawn; "&&" draws one '&'.
        std::string t;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '&') {
                if (i + 1 < s.size() && s[i + 1] == '&') t += '&', ++i;
                continue;
            }
            t += s[i];
        }
        s = t;
    }
    int tab = (flags & DT_EXPANDTABS) ? 8 * mFont->GetAverageCharWidth() : 0;
    int rectW = rect.right - rect.left;

    // Lay out lines as (start, length) in s.
    std::vector<std::pair<size_t, size_t>> lines;
    auto addParagraph = [&](size_t start, size_t end) {
        if (!(flags & DT_WORDBREAK) || (flags & DT_SINGLELINE)) {
            lines.push_back({start, end - start});
            return;
        }
        size_t i = start;
        while (true) {
            // Whole words from i while they fit; a line takes at least one word.
            size_t lineEnd = i, j = i;
            // With 10-pixel characters and a 50-pixel rectangle, "aa bb cc" breaks after "bb": the
            // first two words measure exactly 50 and fit, the third would make 80. Measuring from
            // i counts the spaces between words and any indent at the start of the paragraph.
            while (j < end) {
                size_t ws = j;
                while (ws < end && s[ws] == ' ') ++ws;
                size_t we = ws;
                while (we < end && s[we] != ' ') ++we;
                if (we == ws) break;  // only spaces left
                int w = LineWidth(mFont, &s[i], we - i, tab);
                if (w > rectW && lineEnd > i) break;
                lineEnd = j = we;
                if (w > rectW) break;  // a lone word wider than the rectangle stays whole
            }
            // An empty paragraph also reaches this with length 0, so blank lines keep their
            // height.
            lines.push_back({i, lineEnd - i});
            // Spaces at the break belong to neither line.
            i = lineEnd;
            while (i < end && s[i] == ' ') ++i;
            if (i >= end) break;
        }
    };
    if (flags & DT_SINGLELINE) {
        std::string flat;
        for (char c : s)
            if (c != '\r' && c != '\n') flat += c;
        s = flat;
        addParagraph(0, s.size());
    } else {
        size_t start = 0;
        // Running to i == s.size() closes the last paragraph, which has no '\n' of its own; text
        // ending in '\n' therefore gets an empty last line.
        for (size_t i = 0; i <= s.size(); ++i) {
            if (i == s.size() || s[i] == '\n') {
                size_t end = i;
                if (end > start && s[end - 1] == '\r') --end;
                addParagraph(start, end);
                start = i + 1;
            }
        }
    }

    int h = mFont->GetHeight();
    int total = int(lines.size()) * h;
    int maxW = 0;
    for (auto& [st, len] : lines) maxW = std::max(maxW, LineWidth(mFont, &s[st], len, tab));
    // Measuring stops here, before any pixel is touched. The width becomes that of the widest
    // line, which may exceed the width passed in.
    if (flags & DT_CALCRECT) {
        rect.right = rect.left + maxW;
        rect.bottom = rect.top + total;
        return total;
    }
    int y = rect.top;
    if (flags & DT_SINGLELINE) {
        // A 30-pixel-high rectangle at top 10 with a 16-pixel font puts the line at y 17.
        if (flags & DT_VCENTER) y = rect.top + (rect.bottom - rect.top - h) / 2;
        else if (flags & DT_BOTTOM) y = rect.bottom - h;
    }
    PlatformRect bounds{0, 0, mWidth, mHeight};
    if (!(flags & DT_NOCLIP)) bounds = Intersect(bounds, rect);
    for (auto& [st, len] : lines) {
        int w = LineWidth(mFont, &s[st], len, tab);
        int x = rect.left;
        if (flags & DT_CENTER) x = rect.left + (rectW - w) / 2;
        else if (flags & DT_RIGHT) x = rect.right - w;
        if (mBkMode == OPAQUE) FillRect(Intersect(bounds, {x, y, x + w, y + h}), mBkColor);
        DrawLine(x, y + mFont->GetAscent(), &s[st], len, bounds, tab);
        y += h;
    }
    return total;
}

void PlatformDC::FillRect(const PlatformRect& r, uint32_t color) {
    PlatformRect c = Intersect(r, {0, 0, mWidth, mHeight});
    for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < c.right; ++x) Plot(x, y, color);
}

void PlatformDC::FrameRect(const PlatformRect& r, uint32_t color) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    // The far edges are exclusive, so the bottom row and right column lie one pixel inside: a
    // rectangle from 0 to 10 has its right edge at x 9.
    FillRect({r.left, r.top, r.right, r.top + 1}, color);
    FillRect({r.left, r.bottom - 1, r.right, r.bottom}, color);
    FillRect({r.left, r.top, r.left + 1, r.bottom}, color);
    FillRect({r.right - 1, r.top, r.right, r.bottom}, color);
}

void PlatformDC::Rectangle(const PlatformRect& r, uint32_t fill) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    FillRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, fill);
    FrameRect(r, mPen);
}

void PlatformDC::MoveTo(int x, int y) {
    mPenX = x;
    mPenY = y;
}

void PlatformDC::LineTo(int x, int y) {
    // Bresenham from the pen position; the end point itself is not drawn.
    int x0 = mPenX, y0 = mPenY;
    // dy is kept negative so that one error term serves both axes. From (0,0) to (3,1) err starts
    // at 2 and the pixels are (0,0), (1,0) and (2,1).
    int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
    int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    while (x0 != x || y0 != y) {
        Plot(x0, y0, mPen);
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
    // The pen moves to the undrawn end point, so a following LineTo plots it as its own first
    // pixel and joined segments leave no gap.
    mPenX = x;
    mPenY = y;
}
