// Fonts found by fontconfig and measured with FreeType, and the drawing context over RGB pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/PlatformDC.h"
#include "platform/PlatformFont.h"

namespace {

// Both Arial rows expect the same family, so the loop cannot tell a bold face from a regular one;
// the file paths compared at the end do that. Fontconfig answers from the fonts installed on the
// machine, so the names hold only where Liberation Sans and DejaVu Sans are present.
TEST(PlatformFontTest, FacesResolveToTheirStandIns) {
    struct Case {
        const char* face;
        int weight;
        const char* family;
    } cases[] = {{"Arial", 400, "Liberation Sans"}, {"Arial", 700, "Liberation Sans"}, {"Jade", 400, "DejaVu Sans"}};
    for (const Case& c : cases) {
        auto font = PlatformFont::Create(c.face, -16, c.weight);
        // Ends the test on an empty result, because the next line goes through the pointer.
        ASSERT_TRUE(font) << c.face;
        EXPECT_EQ(font->GetFamily(), c.family) << c.face;
    }
    auto bold = PlatformFont::Create("Arial", -16, 700);
    auto regular = PlatformFont::Create("Arial", -16, 400);
    EXPECT_NE(bold->GetFilePath(), regular->GetFilePath()) << "bold must pick the bold face";
}

TEST(PlatformFontTest, ExtentsTheScreensRelyOn) {
    auto bold16 = PlatformFont::Create("Arial", -16, 700);
    ASSERT_TRUE(bold16);
    const char* title = "Home Run Derby";
    EXPECT_EQ(bold16->TextWidth(title, 14), 131);
    // The cell of Arial's 16-pixel characters: 15 above the baseline, 3 below.
    EXPECT_EQ(bold16->GetAscent(), 15);
    EXPECT_EQ(bold16->GetDescent(), 3);
    EXPECT_EQ(bold16->GetHeight(), 18);
    // A positive height asks for the cell, not the characters.
    auto cell18 = PlatformFont::Create("Arial", 18, 700);
    // A cell of 18 is the 15 + 3 measured above, so asking for 18 and asking for -16 must end at
    // the same size, and with it at the same width of 131.
    EXPECT_EQ(cell18->GetHeight(), 18);
    EXPECT_EQ(cell18->TextWidth(title, 14), 131);
    // Widths add up without kerning, and grow with the size.
    EXPECT_EQ(bold16->TextWidth("Home ", 5) + bold16->TextWidth("Run Derby", 9), 131);
    auto bold21 = PlatformFont::Create("Arial", -21, 700);
    EXPECT_GT(bold21->TextWidth(title, 14), 131);
}

// Black RGB pixels, three bytes each with no padding between rows, and a context that draws into
// them. Tests read the result back with At, where 0 means a pixel still black.
struct Canvas {
    // The members are built in the order they are declared, so pixels must stay ahead of dc: its
    // data() is passed on here. The size_t cast widens the product before it is multiplied.
    Canvas(int w, int h) : pixels(size_t(w) * h * 3, 0), dc(pixels.data(), w, h), width(w) {}
    uint32_t At(int x, int y) const {
        // At width 20, pixel (4, 3) starts at byte (3 * 20 + 4) * 3 = 192. Both coordinates must
        // lie inside the canvas.
        const uint8_t* p = &pixels[(size_t(y) * width + x) * 3];
        return PlatformRGB(p[0], p[1], p[2]);
    }
    std::vector<uint8_t> pixels;
    PlatformDC dc;
    int width;
};

TEST(PlatformFontTest, WordWrapBreaksAtSpacesAndKeepsLongWordsWhole) {
    auto font = PlatformFont::Create("Arial", -16, 400);
    ASSERT_TRUE(font);
    Canvas c(200, 200);
    c.dc.SelectFont(font.get());
    int h = font->GetHeight();
    int oneTwo = font->TextWidth("one two", 7);
    int all = font->TextWidth("one two three", 13);
    // Widths come from the font itself, so the rows sit exactly on the limits: at oneTwo the first
    // two words still share a line, one pixel less gives each word its own. In the "a  b" row both
    // spaces vanish at the break and add nothing to the widest line.
    struct Case {
        const char* text;
        int width;
        int lines;
        int widest;
    } cases[] = {
        {"one two three", all, 1, all},
        {"one two three", all - 1, 2, oneTwo},
        {"one two three", oneTwo, 2, oneTwo},
        {"one two three", oneTwo - 1, 3, font->TextWidth("three", 5)},
        {"one\ntwo", 500, 2, std::max(font->TextWidth("one", 3), font->TextWidth("two", 3))},
        {"unbreakable", 10, 1, font->TextWidth("unbreakable", 11)},
        {"a  b", font->TextWidth("a", 1), 2, font->TextWidth("a", 1)},
    };
    for (const Case& k : cases) {
        PlatformRect r{10, 10, 10 + k.width, 100};
        // With DT_CALCRECT the call measures: it returns the height and writes the right and
        // bottom edges back into r. The rectangle starts at 10, so an extent counted from 0 would
        // show; three lines must end at 10 + 3 * h. A length of -1 takes the whole string.
        int height = c.dc.DrawText(k.text, -1, r, PlatformDC::DT_WORDBREAK | PlatformDC::DT_CALCRECT | PlatformDC::DT_NOPREFIX);
        EXPECT_EQ(height, k.lines * h) << k.text << " in " << k.width;
        EXPECT_EQ(r.bottom, 10 + k.lines * h) << k.text;
        EXPECT_EQ(r.right - r.left, k.widest) << k.text << " in " << k.width;
    }
    // Without the break flag the text stays on one line however narrow the rectangle.
    PlatformRect r{0, 0, 5, 100};
    EXPECT_EQ(c.dc.DrawText("one two three", -1, r, PlatformDC::DT_CALCRECT), h);
}

TEST(PlatformFontTest, TextIsDrawnInItsColourInsideItsExtentOnly) {
    auto font = PlatformFont::Create("Arial", -16, 700);
    ASSERT_TRUE(font);
    Canvas c(200, 40);
    c.dc.SelectFont(font.get());
    c.dc.SetBkMode(PlatformDC::TRANSPARENT);
    c.dc.SetTextColor(PlatformRGB(255, 255, 0));
    c.dc.TextOut(20, 5, "Home Run Derby", 14);
    int cx = 0, cy = 0;
    c.dc.GetTextExtent("Home Run Derby", 14, cx, cy);
    int inked = 0, full = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            uint32_t p = c.At(x, y);
            if (!p) continue;
            // One column beyond the measured width is allowed on the right, but none on the left
            // and no row above or below the cell.
            EXPECT_TRUE(x >= 20 && x < 20 + cx + 1 && y >= 5 && y < 5 + cy) << x << "," << y;
            ++inked;
            // Counts only pixels at exactly the text colour; blended glyph edges add to inked
            // alone.
            full += p == PlatformRGB(255, 255, 0);
            // Blue lies in the bits from 16 up. Yellow has none and neither has black, so no blend
            // of the two may set them.
            EXPECT_EQ(p >> 16, 0u) << "no blue in yellow text on black";
        }
    EXPECT_GT(inked, 200);
    EXPECT_GT(full, 100) << "glyph interiors take the full colour";
    // Opaque mode fills the cell with the background colour.
    c.dc.SetBkMode(PlatformDC::OPAQUE);
    c.dc.SetBkColor(PlatformRGB(0, 0, 200));
    c.dc.TextOut(0, 0, "i", 1);
    // The last pixel inside the cell is filled and the one diagonally past it is not. cy was
    // measured for the other string, but the cell height belongs to the font and serves here too.
    EXPECT_EQ(c.At(font->CharWidth('i') - 1, cy - 1), PlatformRGB(0, 0, 200));
    EXPECT_EQ(c.At(font->CharWidth('i'), cy), 0u);
}

TEST(PlatformFontTest, RectanglesAndLinesKeepTheirEdgesExclusive) {
    Canvas c(20, 20);
    const uint32_t red = PlatformRGB(255, 0, 0), blue = PlatformRGB(0, 0, 255), white = PlatformRGB(255, 255, 255);
    // Right and bottom are left out: {2, 2, 5, 4} covers columns 2 to 4 and rows 2 to 3.
    c.dc.FillRect({2, 2, 5, 4}, red);
    EXPECT_EQ(c.At(2, 2), red);
    EXPECT_EQ(c.At(4, 3), red);
    EXPECT_EQ(c.At(5, 3), 0u);
    EXPECT_EQ(c.At(4, 4), 0u);
    c.dc.SetPenColor(white);
    // The pen draws the border on columns 10 and 14 and rows 10 and 13; the colour passed in fills
    // what is inside.
    c.dc.Rectangle({10, 10, 15, 14}, blue);
    EXPECT_EQ(c.At(10, 10), white);
    EXPECT_EQ(c.At(14, 13), white);
    EXPECT_EQ(c.At(11, 11), blue);
    EXPECT_EQ(c.At(15, 13), 0u);
    // The frame takes the colour passed in, not the white pen still set, and leaves its inside
    // alone.
    c.dc.FrameRect({0, 15, 4, 19}, red);
    EXPECT_EQ(c.At(0, 15), red);
    EXPECT_EQ(c.At(3, 18), red);
    EXPECT_EQ(c.At(1, 16), 0u);
    c.dc.MoveTo(0, 0);
    c.dc.LineTo(0, 5);
    EXPECT_EQ(c.At(0, 4), white);
    EXPECT_EQ(c.At(0, 5), 0u) << "the end point is left out";
    c.dc.FillRect({-5, -5, 100, 1}, blue);  // clipped, not written outside
    EXPECT_EQ(c.At(19, 0), blue);
}

// What a context has touched holds every pixel it changed, and for shapes is exactly their bounding
// box, whatever was drawn before and however the drawing is clipped.
TEST(PlatformFontTest, WhatADrawingTouchedHoldsEveryPixelItChanged) {
    auto font = PlatformFont::Create("Arial", -16, 700);
    ASSERT_TRUE(font);
    const uint32_t white = PlatformRGB(255, 255, 255);
    struct Case {
        const char* what;
        // Lambdas that capture nothing convert to plain function pointers, so each drawing gets
        // its context and font as arguments.
        void (*draw)(PlatformDC&, PlatformFont*);
        bool exact;  // the touched rectangle is the changed pixels' bounding box
    } cases[] = {
        {"a fill", [](PlatformDC& dc, PlatformFont*) { dc.FillRect({3, 4, 9, 7}, PlatformRGB(255, 0, 0)); }, true},
        {"a fill clipped at the corner", [](PlatformDC& dc, PlatformFont*) { dc.FillRect({60, 30, 90, 90}, PlatformRGB(255, 0, 0)); }, true},
        {"a line", [](PlatformDC& dc, PlatformFont*) { dc.SetPenColor(PlatformRGB(255, 255, 255)); dc.MoveTo(5, 30); dc.LineTo(40, 36); }, true},
        {"a framed rectangle", [](PlatformDC& dc, PlatformFont*) { dc.Rectangle({10, 10, 30, 20}, PlatformRGB(0, 0, 255)); }, true},
        {"transparent text", [](PlatformDC& dc, PlatformFont* f) {
             dc.SelectFont(f); dc.SetBkMode(PlatformDC::TRANSPARENT); dc.SetTextColor(PlatformRGB(255, 255, 0));
             dc.TextOut(12, 8, "Runs 7", 6); }, false},
        {"text off the right edge", [](PlatformDC& dc, PlatformFont* f) {
             dc.SelectFont(f); dc.SetBkMode(PlatformDC::TRANSPARENT); dc.SetTextColor(PlatformRGB(255, 255, 255));
             dc.TextOut(70, 20, "Outs", 4); }, false},
        {"wrapped text in a box", [](PlatformDC& dc, PlatformFont* f) {
             dc.SelectFont(f); dc.SetBkMode(PlatformDC::OPAQUE); dc.SetBkColor(PlatformRGB(0, 80, 0));
             // The box is 58 pixels wide and the text 131, so it needs three lines, 54 pixels at
             // 18 each: more than the 46 rows of the box.
             PlatformRect r{2, 2, 60, 48};
             dc.DrawText("Home Run Derby", -1, r, PlatformDC::DT_WORDBREAK); }, false},
    };
    for (const Case& c : cases) {
        Canvas canvas(80, 50);
        canvas.dc.FillRect({0, 40, 80, 50}, PlatformRGB(0, 0, 90));  // drawn before: not this drawing's
        Canvas before = canvas;
        // A new context over the same pixels has its own touched rectangle, so the strip filled
        // through canvas.dc is not part of it.
        PlatformDC dc(canvas.pixels.data(), 80, 50);
        dc.SetPenColor(white);
        c.draw(dc, font.get());
        const PlatformRect t = dc.GetTouched();
        // Starts inside out, so the first changed pixel sets all four edges; if nothing changes,
        // left stays at 80 and right at 0, which the assertion after the loops catches. Right and
        // bottom are exclusive, hence the + 1.
        PlatformRect changed{80, 50, 0, 0};
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 80; ++x) {
                // Painting a pixel in the colour it already had does not count, so the exact cases
                // use colours that differ from black and from the strip.
                if (canvas.At(x, y) == before.At(x, y)) continue;
                EXPECT_TRUE(x >= t.left && x < t.right && y >= t.top && y < t.bottom) << c.what << ": " << x << "," << y;
                changed = {std::min(changed.left, x), std::min(changed.top, y), std::max(changed.right, x + 1),
                           std::max(changed.bottom, y + 1)};
            }
        ASSERT_LT(changed.left, changed.right) << c.what << ": nothing changed";
        // The touched rectangle is clipped too: the fill {60, 30, 90, 90} must report 80 and 50 as
        // its far edges.
        EXPECT_TRUE(t.left >= 0 && t.top >= 0 && t.right <= 80 && t.bottom <= 50) << c.what;
        if (c.exact) {
            EXPECT_EQ(t.left, changed.left) << c.what;
            EXPECT_EQ(t.top, changed.top) << c.what;
            EXPECT_EQ(t.right, changed.right) << c.what;
            EXPECT_EQ(t.bottom, changed.bottom) << c.what;
        }
    }
    Canvas untouched(10, 10);
    // Only emptiness is asked for, not particular coordinates.
    EXPECT_LE(untouched.dc.GetTouched().right, untouched.dc.GetTouched().left) << "nothing drawn";
}

}  // namespace
