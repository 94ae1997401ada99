// The front end's pictures: menu backgrounds with a light panel under the window's own dark button
// texts, the loading picture, the message box, the load and save backgrounds, the standings pages,
// the team photo, the editor pages, bats, arrow buttons and the eleven volume meters. Titles are
// written in with the game's interface face, so every screen reads as what it is.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformDC.h"
#include "platform/PlatformFont.h"
#include "tools/common/ImageWriter.h"
#include "tools/revaraza-data/DataPiece.h"

namespace {

struct Colour {
    uint8_t r, g, b;
};

class Canvas {
public:
    Canvas(int width, int height, Colour fill) : mWidth(width), mHeight(height), mRgb(size_t(width) * height * 3) {
        Fill(0, 0, width, height, fill);
    }

    void Fill(int left, int top, int right, int bottom, Colour c) {
        for (int y = std::max(top, 0); y < std::min(bottom, mHeight); ++y)
            for (int x = std::max(left, 0); x < std::min(right, mWidth); ++x) Set(x, y, c);
    }
    // Top colour to bottom colour over the rows.
    void Gradient(int top, int bottom, Colour from, Colour to) {
        for (int y = std::max(top, 0); y < std::min(bottom, mHeight); ++y) {
            double f = bottom - top > 1 ? double(y - top) / (bottom - top - 1) : 0.0;
            Colour c{Mix(from.r, to.r, f), Mix(from.g, to.g, f), Mix(from.b, to.b, f)};
            Fill(0, y, mWidth, y + 1, c);
        }
    }
    void Frame(int left, int top, int right, int bottom, Colour c, int thickness = 2) {
        Fill(left, top, right, top + thickness, c);
        Fill(left, bottom - thickness, right, bottom, c);
        Fill(left, top, left + thickness, bottom, c);
        Fill(right - thickness, top, right, bottom, c);
    }
    void Disc(int cx, int cy, int radius, Colour c) {
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius && x >= 0 && y >= 0 && x < mWidth &&
                    y < mHeight)
                    Set(x, y, c);
    }
    // A text centred on x (or starting at x), its top at y, in the interface face.
    void Text(int x, int y, const char* text, int pixels, Colour c, bool centred = true) {
        std::unique_ptr<PlatformFont> font = PlatformFont::Create("Jade", -pixels, 700);
        if (!font) return;
        PlatformDC dc(mRgb.data(), mWidth, mHeight);
        dc.SelectFont(font.get());
        int w = 0, h = 0;
        dc.GetTextExtent(text, std::strlen(text), w, h);
        dc.SetBkMode(PlatformDC::TRANSPARENT);
        dc.SetTextColor(PlatformRGB(c.r, c.g, c.b));
        dc.SetTextAlign(PlatformDC::ALIGN_BASELINE);
        dc.TextOut(centred ? x - w / 2 : x, y + font->GetAscent(), text, std::strlen(text));
    }
    std::vector<uint8_t> Bmp() const {
        std::vector<uint8_t> rgba(size_t(mWidth) * mHeight * 4);
        for (size_t i = 0, n = size_t(mWidth) * mHeight; i < n; ++i) {
            std::memcpy(&rgba[i * 4], &mRgb[i * 3], 3);
            rgba[i * 4 + 3] = 255;
        }
        return ImageWriter::EncodeBmp(mWidth, mHeight, rgba.data());
    }
    void Set(int x, int y, Colour c) {
        uint8_t* p = &mRgb[(size_t(y) * mWidth + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

private:
    static uint8_t Mix(uint8_t a, uint8_t b, double f) { return uint8_t(a + (b - a) * f + 0.5); }
    int mWidth, mHeight;
    std::vector<uint8_t> mRgb;
};

const Colour kNavy{18, 40, 86}, kGrass{38, 112, 52}, kDarkGrass{24, 78, 36}, kPanel{236, 230, 208};
const Colour kPanelEdge{120, 92, 40}, kWhite{255, 255, 255}, kGold{240, 196, 72}, kInk{30, 30, 30};
const Colour kSky{110, 168, 226}, kDirt{176, 128, 80}, kBlack{0, 0, 0};

// Sky over a field with the infield diamond, and the game's name across the top.
Canvas Backdrop(const char* title) {
    Canvas c(640, 480, kNavy);
    c.Gradient(0, 110, kNavy, Colour{40, 84, 140});
    c.Gradient(110, 480, kGrass, kDarkGrass);
    for (int y = 300; y < 480; ++y) {  // the infield dirt, widening toward the viewer
        int half = (y - 300) * 2;
        c.Fill(320 - half, y, 320 + half, y + 1, Colour{150, 110, 70});
    }
    c.Text(320, 18, "QVT City League Revaraza", 30, kGold);
    if (title && *title) c.Text(320, 62, title, 22, kWhite);
    return c;
}

// The light panel the windows' dark button texts stand on.
void Panel(Canvas& c, int left, int top, int right, int bottom) {
    c.Fill(left, top, right, bottom, kPanel);
    c.Frame(left, top, right, bottom, kPanelEdge, 3);
}

std::vector<uint8_t> MenuBackground() {
    // Wide enough for the set-up rows (x 75 to 565 and the "Back" at 510) and the main menu's
    // seven buttons (y 142 to 338).
    Canvas c = Backdrop(nullptr);
    Panel(c, 50, 128, 610, 408);
    return c.Bmp();
}

std::vector<uint8_t> PageWithTitle(const char* title, int panelTop = 110, int panelBottom = 440) {
    Canvas c = Backdrop(title);
    Panel(c, 40, panelTop, 600, panelBottom);
    return c.Bmp();
}

// A level's bracket between games: plates in the level's colour where the window writes the team
// names, winners and scores (its texts are keyed to that colour, so they stand on the plates), the
// lines that join each game to the round after it, and the plate of the Continue button. The second
// round's plates stop short of the final's column, so the lower ones leave the button's place free.
std::vector<uint8_t> StandingsPage(const char* level, Colour plate) {
    Canvas c(640, 480, Colour{22, 26, 34});
    c.Gradient(0, 96, Colour{48, 56, 72}, Colour{22, 26, 34});
    c.Text(320, 24, (std::string(level) + " Standings").c_str(), 34, kWhite);
    const Colour line{200, 200, 200};
    constexpr int kWide = 150, kSecondRound = 124;
    auto plate_at = [&](int x, int y, int width) {
        c.Fill(x - 3, y - 1, x + width, y + 21, plate);
        c.Frame(x - 4, y - 2, x + width + 1, y + 22, Colour{12, 12, 16}, 1);
    };
    // Joins two places of a round (plates 'width' wide) to the place of their winner in the next.
    auto join = [&](int x, int width, int y1, int y2, int nextX, int nextY) {
        const int mid = x + width + 3 + (nextX - x - width - 3) / 2;
        c.Fill(x + width, y1 + 9, mid + 1, y1 + 11, line);
        c.Fill(x + width, y2 + 9, mid + 1, y2 + 11, line);
        c.Fill(mid - 1, y1 + 9, mid + 1, y2 + 11, line);
        c.Fill(mid, nextY + 9, nextX - 3, nextY + 11, line);
    };
    const int teams[8] = {112, 152, 201, 241, 289, 330, 379, 419};
    const int winners[4] = {132, 222, 310, 399}, scores[4] = {159, 249, 337, 426};
    for (int g = 0; g < 4; ++g) join(37, kWide, teams[2 * g], teams[2 * g + 1], 196, winners[g]);
    join(196, kWide, winners[0], winners[1], 338, 178);
    join(196, kWide, winners[2], winners[3], 338, 357);
    join(338, kSecondRound, 178, 357, 474, 260);
    for (int y : teams) plate_at(37, y, kWide);
    for (int g = 0; g < 4; ++g) plate_at(196, winners[g], kWide), plate_at(196, scores[g], kWide);
    for (int y : {178, 205, 357, 384}) plate_at(338, y, kSecondRound);
    plate_at(474, 260, kWide);
    plate_at(474, 292, kWide);
    c.Text(549, 236, "Champion", 16, kGold);
    c.Fill(482, 378, 588, 402, plate);
    c.Frame(481, 377, 589, 403, Colour{12, 12, 16}, 1);
    return c.Bmp();
}

// The team editor's page: the names of its rows beside the editor's arrows and values, room for the
// bat's picture above them, and a frame round the figure's view. Only a Co-Rec team has a sex row.
std::vector<uint8_t> EditorPage(const char* title, bool coRec) {
    Canvas c = Backdrop(title);
    Panel(c, 40, 88, 600, 440);
    const struct {
        const char* text;
        int top;
    } rows[] = {{"Team Name", 168}, {"Uniform", 191}, {"Player", 217}, {"Bats", 242}, {"Bat", 267},
                {"Sex", 291},       {"Build", 317},   {"Face", 341},   {"Name", 369}};
    for (const auto& row : rows)
        if (coRec || std::strcmp(row.text, "Sex") != 0) c.Text(60, row.top, row.text, 14, kInk, false);
    c.Frame(381, 152, 547, 363, kPanelEdge, 3);
    return c.Bmp();
}

std::vector<uint8_t> TeamPhoto() {
    Canvas c(640, 480, kSky);
    c.Gradient(0, 240, Colour{70, 130, 210}, kSky);
    c.Gradient(240, 440, kGrass, kDarkGrass);
    // A back row standing between the heads of a front row, both in the home uniform.
    const struct {
        int first, count, top;
    } rows[2] = {{178, 4, 206}, {130, 5, 276}};
    for (const auto& row : rows)
        for (int k = 0; k < row.count; ++k) {
            int cx = row.first + k * 95;
            c.Disc(cx, row.top, 16, Colour{222, 178, 140});
            c.Fill(cx - 24, row.top + 18, cx + 24, row.top + 26, Colour{30, 50, 120});
            c.Fill(cx - 24, row.top + 26, cx + 24, row.top + 90, Colour{200, 40, 40});
            c.Fill(cx - 20, row.top + 90, cx + 20, row.top + 130, Colour{240, 240, 240});
        }
    c.Text(320, 40, "QVT City League Revaraza", 32, kWhite);
    c.Text(320, 90, "Team Photo", 22, kGold);
    c.Fill(0, 440, 640, 480, Colour{16, 16, 24});
    c.Text(560, 451, "Loading", 16, kWhite);
    return c.Bmp();
}

std::vector<uint8_t> MessageBox() {
    Canvas c(529, 325, kPanel);
    c.Frame(0, 0, 529, 325, kPanelEdge, 6);
    // A heading band that ends above the question's text, which starts 30 pixels down.
    c.Fill(6, 6, 523, 27, Colour{40, 84, 140});
    c.Text(264, 8, "QVT Revaraza", 15, kWhite);
    return c.Bmp();
}

// The save and load windows: the name box above the list of saved games, both on the light panel,
// with the two buttons to the right of the list.
std::vector<uint8_t> SavedGames() {
    Canvas c = Backdrop("Saved Games");
    Panel(c, 60, 165, 610, 392);
    c.Frame(70, 174, 252, 208, Colour{120, 110, 90}, 1);
    c.Frame(70, 208, 462, 384, Colour{120, 110, 90}, 1);
    return c.Bmp();
}

std::vector<uint8_t> Unable() {
    Canvas c(320, 60, Colour{160, 30, 30});
    c.Frame(0, 0, 320, 60, kWhite, 2);
    c.Text(160, 18, "Unable to load this game", 18, kWhite);
    return c.Bmp();
}

std::vector<uint8_t> LoadingRed() {
    Canvas c(64, 32, Colour{200, 20, 20});
    c.Text(32, 8, "Load", 14, kWhite);
    return c.Bmp();
}

// Drawn whole over the editor's panel at (183, 95), so it stands on the panel's own colour; 56 rows
// high, it ends above the frame of the figure's view (top at y 152), which its right end overlaps.
std::vector<uint8_t> Bat(int k) {
    Canvas c(240, 56, kPanel);
    // The colours of the bats' names and of their textures: Ash Classic, Black Maple, Silver Alloy,
    // Blue Thunder, Gold Titan.
    const Colour woods[5] = {{196, 150, 90}, {46, 38, 34}, {200, 200, 210}, {40, 80, 200}, {222, 180, 44}};
    for (int x = 10; x < 230; ++x) {
        int half = 4 + (x - 10) * 9 / 220;  // thin handle to a thick barrel
        c.Fill(x, 28 - half, x + 1, 28 + half, woods[k]);
    }
    c.Fill(6, 20, 12, 36, woods[k]);  // the knob
    return c.Bmp();
}

// A 14 x 14 triangle on black (black is left out when drawn).
std::vector<uint8_t> Arrow(int direction, Colour colour) {
    Canvas c(14, 14, kBlack);
    for (int i = 0; i < 14; ++i)
        for (int j = 0; j < 14; ++j) {
            int along = 0, across = 0;
            switch (direction) {
                case 0: along = 13 - i; across = j; break;  // left: point at x 0
                case 1: along = i; across = j; break;       // right
                case 2: along = 13 - j; across = i; break;  // up
                default: along = j; across = i; break;      // down
            }
            if (std::abs(across - 6) * 2 <= 13 - along) c.Set(i, j, colour);
        }
    return c.Bmp();
}

// Volume k of 10: k lit segments of ten.
std::vector<uint8_t> Measure(int k) {
    Canvas c(200, 24, Colour{24, 24, 24});
    for (int s = 0; s < 10; ++s) {
        Colour lit{uint8_t(60 + s * 19), uint8_t(200 - s * 12), 40};
        c.Fill(4 + s * 19, 4, 4 + s * 19 + 15, 20, s < k ? lit : Colour{70, 70, 70});
    }
    return c.Bmp();
}

class InterfacePiece : public DataPiece {
public:
    const char* GetName() const override { return "interface"; }

    bool Write(const DataContext& context) override {
        auto put = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
            return context.WriteFile("Interface/" + name, bytes);
        };
        bool ok = put("MainMenu09.bmp", MenuBackground()) && put("Loading_red.bmp", LoadingRed()) &&
                  put("MessageBox.bmp", MessageBox()) && put("LoadSave0.bmp", SavedGames()) &&
                  put("unable.bmp", Unable()) && put("TeamPhoto.bmp", TeamPhoto()) &&
                  put("EditDelete.bmp", PageWithTitle("Teams")) && put("PlayerEdit.bmp", EditorPage("Co-Rec Team", true)) &&
                  put("PlayerEdit1.bmp", EditorPage("Team Editor", false));
        // The plates take the standings window's level colours.
        const char* standings[4] = {"City", "State", "Regional", "National"};
        const Colour plates[4] = {{133, 88, 57}, {125, 0, 28}, {11, 109, 11}, {40, 52, 99}};
        for (int i = 0; ok && i < 4; ++i)
            ok = put(std::string(standings[i]) + "Standings.bmp", StandingsPage(standings[i], plates[i]));
        for (int k = 1; ok && k <= 5; ++k) ok = put("Bat0" + std::to_string(k) + "s.bmp", Bat(k - 1));
        const char* directions[4] = {"Left", "Right", "Up", "Down"};
        const struct {
            const char* name;
            Colour colour;
        } looks[3] = {{"Green", {40, 200, 60}}, {"Red", {230, 50, 40}}, {"Blue", {50, 90, 240}}};
        for (int d = 0; ok && d < 4; ++d)
            for (const auto& look : looks)
                ok = ok && put(std::string(directions[d]) + "Arrow" + look.name + ".bmp", Arrow(d, look.colour));
        for (int k = 0; ok && k <= 10; ++k) ok = put("measure" + std::to_string(k) + ".bmp", Measure(k));
        return ok;
    }
};

REVARAZA_DATA_PIECE(InterfacePiece);

}  // namespace
