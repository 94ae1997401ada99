// The pictures of the game window's head-up display: the radar diamond with its dots and digits,
// the mode pictures over the scoreboard and the frames and titles of the end-of-game summaries.
// Pure black is the colour the game leaves out when it blits them, so it only stands where the
// game picture must show through; dark parts that must stay visible are near-black.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformDC.h"
#include "platform/PlatformFont.h"
#include "tools/common/ImageWriter.h"
#include "tools/revaraza-data/DataPiece.h"

namespace {

// Ends in a slash because Write puts the bare file name straight after it.
const char* const kFolder = "Data/Textures/Fields/";

// An RGB canvas with a drawing context on it.
struct Canvas {
    // A new canvas is all zero, which is the left-out black, so whatever no one draws on stays
    // see-through. The context is handed the address of the pixel buffer: rgb must be declared
    // before dc, and must not be resized afterwards, or dc would draw into freed memory.
    Canvas(int w, int h) : width(w), height(h), rgb(size_t(w) * h * 3, 0), dc(rgb.data(), w, h) {}
    int width, height;
    std::vector<uint8_t> rgb;
    PlatformDC dc;

    // Tests the centre of each pixel against the circle, hence the half added to x and y. It walks
    // the whole canvas, so a disc that hangs over an edge is simply cut off.
    void Disc(float cx, float cy, float r, uint32_t color) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                if (dx * dx + dy * dy <= r * r) Set(x, y, color);
            }
    }
    void Set(int x, int y, uint32_t color) {
        // Points outside the canvas are dropped, so callers need not clip their shapes.
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        // The colour carries red in its low byte, then green, then blue, the order Rgb packs them
        // in.
        p[0] = color & 0xFF;
        p[1] = (color >> 8) & 0xFF;
        p[2] = (color >> 16) & 0xFF;
    }
    // Text of the font centred on the canvas width at the baseline y.
    void CentredText(PlatformFont* font, const std::string& text, int y, uint32_t color) {
        // Measures the text in the given font and splits the spare width: a text 201 wide on a
        // canvas of 415 starts at (415 - 201) / 2 = 107. A text wider than the canvas gets a
        // negative start and runs off both sides. The font, alignment and colour stay set on dc
        // afterwards.
        if (!font) return;
        dc.SelectFont(font);
        dc.SetBkMode(PlatformDC::TRANSPARENT);
        dc.SetTextColor(color);
        dc.SetTextAlign(PlatformDC::ALIGN_BASELINE);
        int w = font->TextWidth(text.data(), text.size());
        dc.TextOut((width - w) / 2, y, text.data(), text.size());
    }
    std::vector<uint8_t> Bmp() const {
        std::vector<uint8_t> rgba(size_t(width) * height * 4);
        for (size_t i = 0, n = size_t(width) * height; i < n; ++i) {
            rgba[i * 4] = rgb[i * 3];
            rgba[i * 4 + 1] = rgb[i * 3 + 1];
            rgba[i * 4 + 2] = rgb[i * 3 + 2];
            // The encoder takes four bytes a pixel, so opaque alpha is filled in; see-through
            // parts are marked by black and not by alpha.
            rgba[i * 4 + 3] = 255;
        }
        return ImageWriter::EncodeBmp(width, height, rgba.data());
    }
};

// Each part is cut to a byte, so values must lie in 0 to 255; 256 would turn into 0.
constexpr uint32_t Rgb(int r, int g, int b) { return PlatformRGB(uint8_t(r), uint8_t(g), uint8_t(b)); }

class HudPictures : public DataPiece {
public:
    const char* GetName() const override { return "hud-pictures"; }

    bool Write(const DataContext& context) override {
        mTitleFont = PlatformFont::Create("Jade", -22, 700);
        mLabelFont = PlatformFont::Create("Arial", -11, 700);
        mDigitFont = PlatformFont::Create("Arial", -22, 700);
        // All three faces are needed before anything is drawn, since Digit measures with its font
        // unchecked and CentredText would silently leave a title out. A missing face therefore
        // fails the piece before its first file.
        if (!mTitleFont || !mLabelFont || !mDigitFont) return false;
        auto put = [&](const std::string& name, const Canvas& c) { return context.WriteFile(kFolder + name, c.Bmp()); };
        // From here on ok guards every put: after one failed write the remaining pictures are
        // neither drawn nor written, and the result is false. Files written before the failure are
        // not removed here.
        bool ok = put("Diamond.bmp", Diamond());
        const struct {
            const char* name;
            uint32_t color;
        } dots[] = {{"Red_dot.bmp", Rgb(230, 30, 30)},    {"Green_dot.bmp", Rgb(40, 220, 60)},
                    {"Blue_dot.bmp", Rgb(50, 110, 255)},  {"Orange_dot.bmp", Rgb(255, 150, 20)},
                    {"yellow_on_dot.bmp", Rgb(255, 235, 40)}};
        for (const auto& d : dots) ok = ok && put(d.name, Dot(d.color));
        for (int digit = 0; digit < 10; ++digit) ok = ok && put(std::to_string(digit) + ".bmp", Digit(digit));
        const struct {
            const char* name;
            const char* title;
            int width;
        } modes[] = {{"SingleCity.bmp", "Single Game - City", 415},
                     {"SingleRegional.bmp", "Single Game - Regional", 415},
                     {"SingleState.bmp", "Single Game - State", 415},
                     {"SingleNational.bmp", "Single Game - National", 415},
                     {"TournamentCity.bmp", "Tournament - City", 415},
                     {"TournamentRegional.bmp", "Tournament - Regional", 415},
                     {"TournamentState.bmp", "Tournament - State", 415},
                     {"TournamentNational.bmp", "Tournament - National", 415},
                     {"HRDerby10Out.bmp", "Home Run Derby - 10 Outs", 336},
                     {"HRDerby15Out.bmp", "Home Run Derby - 15 Outs", 336},
                     {"HRDerby20Out.bmp", "Home Run Derby - 20 Outs", 336}};
        for (const auto& m : modes) ok = ok && put(m.name, ModePicture(m.title, m.width));
        ok = ok && put("GameSummary.bmp", SummaryFrame(false)) && put("DerbySummary.bmp", SummaryFrame(true));
        const struct {
            const char* name;
            const char* title;
        } titles[] = {{"GameSummaryC.bmp", "City Tournament"},       {"GameSummaryS.bmp", "State Tournament"},
                      {"GameSummaryR.bmp", "Regional Tournament"},   {"GameSummaryN.bmp", "National Tournament"},
                      {"GameSummaryD.bmp", "Single Game"},           {"DerbySummary10.bmp", "Top Ten - 10 Outs"},
                      {"DerbySummary15.bmp", "Top Ten - 15 Outs"},   {"DerbySummary20.bmp", "Top Ten - 20 Outs"}};
        for (const auto& t : titles) ok = ok && put(t.name, Title(t.title));
        return ok;
    }

private:
    // 169 x 120: home plate at (81, 111), 1.21032 pixels a metre, centre field up and third base left.
    Canvas Diamond() {
        Canvas c(169, 120);
        // The half pixels put home plate on the centre of pixel (81, 111). The fence radius comes
        // to 85.8 * 1.21032 = 103.8 pixels, so its top lies near row 8 and still fits the canvas.
        const float scale = 1.21032f, hx = 81.5f, hy = 111.5f;
        const float fence = 85.8f * scale, infield = 29.0f * scale;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // Rows count downward, so dy is turned round to grow toward centre field.
                float dx = x + 0.5f - hx, dy = hy - (y + 0.5f);
                float r = std::sqrt(dx * dx + dy * dy);
                // The fair wedge: 45 degrees either side of the line to centre field.
                if (dy < -2.0f || std::fabs(dx) > dy + 2.0f || r > fence) continue;
                bool line = std::fabs(std::fabs(dx) - dy) < 0.8f;
                // The order matters: the foul lines win over dirt, and dirt over grass. The dirt
                // is a diamond round the middle of the base square, 3 pixels larger than it; its
                // far tip would reach 36.9 pixels from home but is cut at the infield radius of
                // 35.1. Grass is a checkerboard of 6-pixel squares in two greens.
                if (line) c.Set(x, y, Rgb(235, 235, 235));
                else if (r < infield && std::fabs(dx) + std::fabs(dy - 19.812f * scale / std::sqrt(2.0f)) <
                                            19.812f * scale / std::sqrt(2.0f) + 3.0f)
                    c.Set(x, y, Rgb(150, 105, 60));
                else c.Set(x, y, ((x / 6 + y / 6) % 2) ? Rgb(30, 120, 40) : Rgb(36, 132, 46));
            }
        // The bases, 65 feet apart.
        const float base = 19.812f * scale / std::sqrt(2.0f);
        const float bases[4][2] = {{hx, hy}, {hx + base, hy - base}, {hx, hy - 2 * base}, {hx - base, hy - base}};
        for (const auto& b : bases) c.dc.FillRect({int(b[0]) - 1, int(b[1]) - 1, int(b[0]) + 2, int(b[1]) + 2}, Rgb(250, 250, 250));
        // The count: dim lights the lit ones cover, and their letters.
        c.dc.SelectFont(mLabelFont.get());
        c.dc.SetBkMode(PlatformDC::TRANSPARENT);
        c.dc.SetTextColor(Rgb(230, 230, 230));
        const struct {
            const char* label;
            int y, lights;
        } rows[] = {{"S", 83, 2}, {"B", 95, 3}, {"O", 107, 3}};
        for (const auto& row : rows) {
            // Unlike the other texts, these and "Inning" use the context's default alignment, so y
            // is not a baseline here.
            c.dc.TextOut(127, row.y - 3, row.label, 1);
            // Lights are 6 pixels wide at a pitch of 8, leaving gaps of 2; the third one ends at x
            // 159, inside the 169 columns.
            for (int i = 0; i < row.lights; ++i) c.Disc(137 + 8 * i + 3.0f, row.y + 3.0f, 3.0f, Rgb(60, 60, 40));
        }
        c.dc.SetTextColor(Rgb(230, 230, 230));
        c.dc.TextOut(4, 80, "Inning", 6);
        return c;
    }

    static Canvas Dot(uint32_t color) {
        // With radius 3 on 6 x 6 only the four corner pixels stay black: their centres are 12.5
        // from the middle in squared distance, over the limit of 9, while their neighbours are at
        // 8.5.
        Canvas c(6, 6);
        c.Disc(3.0f, 3.0f, 3.0f, color);
        return c;
    }

    Canvas Digit(int digit) {
        std::string text = std::to_string(digit);
        // The picture is as wide as its digit plus one pixel of margin on either side, so the
        // digits' widths follow the font.
        int w = mDigitFont->TextWidth(text.data(), text.size()) + 2;
        Canvas c(w, 24);
        c.dc.SelectFont(mDigitFont.get());
        c.dc.SetBkMode(PlatformDC::TRANSPARENT);
        c.dc.SetTextColor(Rgb(255, 240, 120));
        c.dc.SetTextAlign(PlatformDC::ALIGN_BASELINE);
        c.dc.TextOut(1, 21, text.data(), text.size());
        return c;
    }

    // A strip under the title, 55 pixels high, over the columns of the line score.
    Canvas ModePicture(const std::string& title, int width) {
        Canvas c(width, 55);
        c.dc.SetPenColor(Rgb(200, 200, 210));
        // The plate ends at row 50 of 55; the five rows below stay black and so see-through.
        c.dc.Rectangle({0, 0, width, 50}, Rgb(16, 34, 92));
        c.CentredText(mTitleFont.get(), title, 34, Rgb(255, 255, 255));
        return c;
    }

    // 415 x 297: an outline, the title's band at the top and a rule under the column heads (y 82).
    static Canvas SummaryFrame(bool derby) {
        // Only outlines, band and rules are drawn, so the game shows through the rest of the
        // frame. No font is used, as the titles are pictures of their own.
        Canvas c(415, 297);
        c.dc.SetPenColor(Rgb(220, 220, 230));
        c.dc.FrameRect({0, 0, 415, 297}, Rgb(220, 220, 230));
        c.dc.FrameRect({2, 2, 413, 295}, Rgb(120, 120, 140));
        c.dc.FillRect({3, 3, 412, 52}, Rgb(16, 34, 92));
        c.dc.FillRect({3, 82, 412, 84}, Rgb(220, 220, 230));
        // The divider splits the page into two halves about its middle, 207.5; the derby page goes
        // without it.
        if (!derby) c.dc.FillRect({207, 60, 209, 294}, Rgb(120, 120, 140));
        return c;
    }

    Canvas Title(const std::string& title) {
        Canvas c(220, 40);
        // The same blue as the band in SummaryFrame, so a title laid on the band shows no edge.
        c.dc.FillRect({0, 0, 220, 40}, Rgb(16, 34, 92));
        c.CentredText(mTitleFont.get(), title, 28, Rgb(255, 230, 120));
        return c;
    }

    // Empty until Write creates them; the drawing methods that use text must not be called before
    // that.
    std::unique_ptr<PlatformFont> mTitleFont, mLabelFont, mDigitFont;
};

REVARAZA_DATA_PIECE(HudPictures);

}  // namespace
