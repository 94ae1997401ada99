// The ballpark's pictures: grass, dirt, chalk, concrete, fences, the crowd, the lamps, the
// scoreboard, the sponsors' boards, the three parks and the ten trees. All painted from fixed
// formulas, never pure black (black counts as see-through wherever a picture is keyed).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/match/presentation/StadiumScene.h"
#include "tools/common/ImageWriter.h"
#include "tools/revaraza-data/StadiumPiece.h"

namespace StadiumData {

namespace {

constexpr float PI = 3.14159265f;

// Channels run from 0 to 255 but stay floats, so blends keep their fractions until Pixels cuts
// them to bytes. A colour given with three values is opaque.
struct Rgba {
    float r, g, b, a = 255.0f;
};

// A fixed hash noise in [0, 1) of integer coordinates.
float Hash(int x, int y, int salt) {
    // Unsigned arithmetic wraps, so large products and negative coordinates are well defined and
    // give the same noise on every run.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The largest result is 65535/65536, so int(Hash(...) * 8) reaches at most 7 and can index a
    // table of eight.
    return float((h ^ (h >> 16)) & 0xFFFF) / 65536.0f;
}

// Smooth noise over cells of 'cell' pixels, tiling at the image size.
float Smooth(int x, int y, int cell, int size, int salt) {
    // The noise tiles without a step only if cell divides size. With size 128 and cell 16 there
    // are 8 cells, and at x = 127 the right-hand corner is cell 8, which wraps to cell 0, the one
    // the left edge starts from.
    int cells = std::max(1, size / cell);
    float fx = float(x) / float(cell), fy = float(y) / float(cell);
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - float(x0), ty = fy - float(y0);
    // This easing has zero slope at 0 and 1, so no creases show along cell borders; 0.25 becomes
    // about 0.156.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // Adding cells before the second remainder keeps the index in range for negative coordinates
    // too.
    auto at = [&](int i, int j) { return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, salt); };
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return a + (b - a) * ty;
}

using Painter = std::function<Rgba(int x, int y)>;

// Calls the painter once per pixel, row by row, and packs the result as four bytes in the order r,
// g, b, a. The painters below take y = 0 as the top row.
std::vector<uint8_t> Pixels(int width, int height, const Painter& paint) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgba c = paint(x, y);
            uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // Clamping comes before the cast because converting an out-of-range float to a byte is
            // undefined. The floor of 6 holds for see-through pixels as well; only alpha may reach
            // 0.
            p[0] = uint8_t(std::clamp(c.r, 6.0f, 255.0f));
            p[1] = uint8_t(std::clamp(c.g, 6.0f, 255.0f));
            p[2] = uint8_t(std::clamp(c.b, 6.0f, 255.0f));
            p[3] = uint8_t(std::clamp(c.a, 0.0f, 255.0f));
        }
    return rgba;
}

// The temporary pixel buffer lives until the whole expression ends, so the pointer stays valid
// while the encoder runs.
std::vector<uint8_t> Bmp(int w, int h, const Painter& paint) { return ImageWriter::EncodeBmp(w, h, Pixels(w, h, paint).data()); }
std::vector<uint8_t> Tga(int w, int h, const Painter& paint) { return ImageWriter::EncodeTga(w, h, Pixels(w, h, paint).data()); }

// Blends all four channels, alpha included. t is not clamped: 0 gives a, 1 gives b, and values
// outside that range overshoot.
Rgba Mix(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

std::vector<uint8_t> Grass() {
    // Two mown bands a repeat, with blades of noise.
    const int size = 128;
    return Bmp(size, size, [](int x, int y) {
        bool light = y < size / 2;
        // The weights add up to 1, which keeps n below 1. At full noise the light band's green
        // falls to 150 * 0.85 = 127.5, still above the dark band's brightest 122, so the two bands
        // stay distinct.
        float n = Smooth(x, y, 8, size, 1) * 0.6f + Hash(x, y, 2) * 0.4f;
        Rgba dark{58, 122, 46}, bright{76, 150, 58};
        Rgba c = light ? bright : dark;
        return Mix(c, Rgba{c.r * 0.8f, c.g * 0.85f, c.b * 0.8f}, n);
    });
}

std::vector<uint8_t> Dirt() {
    const int size = 128;
    return Bmp(size, size, [](int x, int y) {
        // Half the noise comes in 16-pixel patches and half is per-pixel grit; n = 0.5 gives the
        // colour 158, 107, 67.
        float n = Smooth(x, y, 16, size, 3) * 0.5f + Hash(x, y, 4) * 0.5f;
        return Mix(Rgba{176, 122, 78}, Rgba{140, 92, 56}, n);
    });
}

std::vector<uint8_t> Chalk() {
    return Bmp(32, 32, [](int x, int y) {
        float n = Hash(x, y, 5);
        return Rgba{240 - 20 * n, 240 - 20 * n, 236 - 20 * n};
    });
}

std::vector<uint8_t> Concrete() {
    const int size = 64;
    return Tga(size, size, [](int x, int y) {
        float n = Smooth(x, y, 8, size, 6) * 0.5f + Hash(x, y, 7) * 0.5f;
        // Seams at 0 and 32 cut the picture into four equal slabs, and the spacing carries on
        // unbroken when the picture repeats.
        bool seam = x % 32 == 0 || y % 32 == 0;
        float v = 200 - 40 * n - (seam ? 40 : 0);
        return Rgba{v, v, v + 4};
    });
}

// A sponsor's board: a coloured field with a ring and a bar in the house colours.
std::vector<uint8_t> Logo(Rgba field, Rgba mark, Rgba accent, int style) {
    const int w = 128, h = 64;
    return Bmp(w, h, [=](int x, int y) {
        // u and v run from -1 to 1 across the board, measured at pixel centres.
        float u = (x + 0.5f) / w * 2 - 1, v = (y + 0.5f) / h * 2 - 1;
        bool edge = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
        if (edge) return accent;
        // The board is twice as wide as it is high, so the u distance is doubled (4 under the
        // root) to make the ring round in pixels. It is centred at u = -0.55, and its widest form
        // ends at -0.15, just short of the bar at -0.1.
        float ring = std::sqrt((u + 0.55f) * (u + 0.55f) * 4 + v * v);
        // Style 0 draws an open ring, the other styles a filled disc. Style 2 also moves the bar
        // down, and style 1 adds a thin stripe above it.
        bool inRing = style == 0 ? (ring > 0.55f && ring < 0.8f) : (ring < 0.7f);
        bool bar = u > -0.1f && u < 0.85f && std::fabs(v - (style == 2 ? 0.3f : 0.0f)) < 0.22f;
        bool stripe = style == 1 && u > -0.1f && u < 0.85f && std::fabs(v + 0.55f) < 0.08f;
        if (inRing) return mark;
        if (bar) return accent;
        if (stripe) return mark;
        return field;
    });
}

std::vector<uint8_t> LowFence() {
    // Chain link: a diamond mesh of galvanised wire over the dark green of the park beyond.
    const int w = 64, h = 64;
    return Tga(w, h, [](int x, int y) {
        // Adding 64, a multiple of 16, leaves the pattern as it is but keeps the left side
        // positive. Without it, x < y would give zero or negative remainders, which pass b < 2 and
        // turn half the picture into solid wire.
        int a = (x + y) % 16, b = (x - y + 64) % 16;
        bool wire = a < 2 || b < 2;
        bool rail = y < 3;
        if (rail || wire) return Rgba{172, 176, 180};
        return Rgba{46, 78, 50};
    });
}

std::vector<uint8_t> HighFence() {
    // Padded green wall with the yellow home-run line along its top.
    const int w = 64, h = 64;
    return Tga(w, h, [](int x, int y) {
        if (y < 6) return Rgba{236, 200, 40};
        // Halving the coordinates gives grain in blocks of 2 by 2 pixels.
        float n = Hash(x / 2, y / 2, 8) * 10.0f;
        bool seam = x % 32 == 0;
        return Rgba{28 + n, 86 + n - (seam ? 20 : 0), 48 + n};
    });
}

std::vector<uint8_t> Crowd() {
    // Rows of seated spectators: a head over a shirt, every seat different.
    const int w = 256, h = 64, seat = 8;
    static const Rgba shirts[] = {{200, 40, 40}, {40, 70, 190}, {235, 235, 235}, {240, 200, 40},
                                  {60, 150, 70}, {120, 60, 140}, {230, 120, 40}, {90, 90, 100}};
    static const Rgba skins[] = {{236, 196, 160}, {200, 150, 110}, {140, 96, 66}, {96, 64, 44}};
    return Tga(w, h, [](int x, int y) {
        // The picture holds 32 seats across in two rows of 32 pixels each; sx and sy are the
        // position within one seat.
        int col = x / seat, row = y / (h / 2);
        int sx = x % seat, sy = y % (h / 2);
        float pick = Hash(col, row, 9);
        bool empty = pick < 0.12f;
        Rgba seatColour{96, 100, 112};
        if (empty) return sy > 18 ? seatColour : Rgba{70, 74, 84};
        // Separate salts make shirt and skin vary independently of each other and of which seats
        // are empty.
        Rgba shirt = shirts[int(Hash(col, row, 10) * 8) % 8], skin = skins[int(Hash(col, row, 11) * 4) % 4];
        float dx = float(sx) - 3.5f, dy = float(sy) - 7.0f;
        // The head covers sy 5 to 9 and the body starts at 10, so they meet without a gap. The
        // body spans all eight columns, so neighbouring shirts touch.
        bool head = dx * dx + dy * dy < 7.0f;
        bool body = sy >= 10 && sy < 26 && std::fabs(dx) < 3.6f;
        if (head) return skin;
        if (body) return shirt;
        return sy > 18 ? seatColour : Rgba{70, 74, 84};
    });
}

std::vector<uint8_t> LightGlow() {
    const int size = 64;
    return Tga(size, size, [](int x, int y) {
        float u = (x + 0.5f) / size * 2 - 1, v = (y + 0.5f) / size * 2 - 1;
        float r = std::sqrt(u * u + v * v);
        // A grid of lamps in the middle, a soft halo round them.
        bool lamp = std::fabs(std::fmod(std::fabs(u) * 4.0f, 1.0f) - 0.5f) < 0.3f &&
                    std::fabs(std::fmod(std::fabs(v) * 3.0f, 1.0f) - 0.5f) < 0.3f && r < 0.8f;
        // The halo's alpha falls with the square of a: halfway out it is 255 * 0.25, about 64, and
        // from r = 1 outward it is 0, so the square's corners don't show. Lamps are fully opaque.
        float a = std::clamp(1.0f - r, 0.0f, 1.0f);
        return Rgba{255, 250, lamp ? 240.0f : 210.0f, lamp ? 255.0f : 255.0f * a * a};
    });
}

std::vector<uint8_t> Scoreboard() {
    // A dark board: the line score's grid of yellow lamps, and the home and away rows.
    const int w = 128, h = 64;
    return Tga(w, h, [](int x, int y) {
        bool frame = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
        if (frame) return Rgba{210, 210, 214};
        bool title = y > 6 && y < 16 && x > 30 && x < 98;
        if (title) return Rgba{200, 40, 40};
        // Cells repeat every 12 by 14 pixels, of which 9 by 10 are filled. Division rounds toward
        // zero, so pixels left of 8 or above 22 can also land in cell 0; the x and y tests below
        // shut them out.
        int cx = (x - 8) / 12, cy = (y - 22) / 14;
        bool cell = x >= 8 && y >= 22 && cx < 10 && cy < 3 && (x - 8) % 12 < 9 && (y - 22) % 14 < 10;
        // The hash takes the cell's indices, not the pixel's, so a cell is lit or dark as a whole.
        if (cell) return Hash(cx, cy, 12) < 0.6f ? Rgba{250, 210, 60} : Rgba{40, 44, 40};
        return Rgba{22, 30, 26};
    });
}

std::vector<uint8_t> Park(int field) {
    // The lawn round the ballpark: each field's own grass, with paths and flower beds.
    static const Rgba lawns[3][2] = {{{70, 132, 56}, {54, 104, 44}},
                                     {{96, 120, 70}, {110, 110, 104}},
                                     {{120, 130, 60}, {90, 110, 48}}};
    const int size = 128;
    return Tga(size, size, [field](int x, int y) {
        float n = Smooth(x, y, 16, size, 20 + field);
        Rgba c = Mix(lawns[field][0], lawns[field][1], n);
        // The path is a diagonal five pixels wide, where the sum is 62 to 66. Multiplying y by a
        // whole number makes it meet itself at the picture's edges; a higher field shifts it
        // further sideways per row.
        bool path = std::fabs(float((x + y * (field + 1)) % size) - 64.0f) < 2.5f;
        if (path) return Rgba{190, 176, 150};
        if (field == 1 && Hash(x / 16, y / 16, 21) < 0.2f) return Rgba{112, 112, 116};  // car parks
        if (field == 2 && Smooth(x, y, 8, size, 22) > 0.8f) return Rgba{200, 160, 60};   // dry meadow
        return c;
    });
}

// A tree picture: a trunk and a crown shaped by the kind, see-through around them.
std::vector<uint8_t> Tree(int kind) {
    const int w = 64, h = 128;
    return Tga(w, h, [kind](int x, int y) {
        float u = (x + 0.5f) / w * 2 - 1;  // -1 .. 1 across
        float t = 1.0f - (y + 0.5f) / h;   // 0 at the foot, 1 at the top
        // Kinds 0 to 3 are leafy trees, 4 to 8 pines and 9 a shrub. Colours come from a table of
        // ten, so kind must stay within 0 to 9.
        bool pine = kind >= 4 && kind <= 8, shrub = kind == 9;
        float trunkTop = shrub ? 0.0f : (pine ? 0.15f : 0.35f);
        // The trunk runs 0.05 past trunkTop to reach into the crown, which is tested first and
        // hides the overlap. A shrub's width limit of 0 means it gets no trunk.
        bool trunk = t < trunkTop + 0.05f && std::fabs(u) < (shrub ? 0.0f : 0.07f);
        bool crown = false;
        // One value per block of 3 by 3 pixels roughens the outline of shrubs and leafy crowns and
        // also varies the leaf shade.
        float leafNoise = Hash(x / 3, y / 3, 30 + kind);
        if (shrub) {
            float dy = (t - 0.3f) / 0.3f;
            crown = u * u + dy * dy < 0.85f + 0.2f * leafNoise;
        } else if (pine) {
            // Layered cones; the sparse kinds leave gaps between the layers.
            float span = 1.0f - (t - trunkTop) / (1.0f - trunkTop);
            // layer rises from 0 to 1 within each cone, and the width shrinks with it, so each
            // cone is widest at its bottom. At t = 0.4, layer is 0.5 and span about 0.71, giving a
            // half-width of about 0.55. Below trunkTop these values mean nothing, and the crown
            // test rejects them.
            float layer = std::fmod((t - trunkTop) * 6.0f, 1.0f);
            float width = span * (0.55f + 0.45f * (1.0f - layer)) * (kind == 8 ? 0.8f : 1.0f);
            bool gap = (kind == 4 || kind == 5) && layer < 0.2f;
            crown = t > trunkTop && std::fabs(u) < width && !gap;
        } else {
            bool tall = kind == 2 || kind == 3;
            float cy = tall ? 0.66f : 0.62f, ry = tall ? 0.34f : 0.3f, rx = tall ? 0.6f : 0.95f;
            float dx = u / rx, dy = (t - cy) / ry;
            crown = dx * dx + dy * dy < 0.9f + 0.25f * leafNoise;
        }
        if (crown) {
            static const Rgba greens[10] = {{60, 120, 50},  {80, 130, 44}, {56, 110, 60}, {70, 124, 70},
                                            {36, 84, 52},   {42, 90, 60},  {30, 76, 46},  {34, 80, 40},
                                            {40, 86, 56},   {76, 124, 50}};
            Rgba g = greens[kind];
            // Shade runs from 0.5 to 1.2 and drops toward the right, as if light came from the
            // left.
            float shade = 0.75f + 0.45f * leafNoise - 0.25f * (u + 1.0f) * 0.5f;
            return Rgba{g.r * shade, g.g * shade, g.b * shade, 255};
        }
        if (trunk) return Rgba{96, 70, 46, 255};
        // The clear pixels keep a green colour, so filtering at the crown's edge blends toward
        // green and not toward a dark rim.
        return Rgba{60, 90, 60, 0};
    });
}

}  // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> TextureFiles() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    auto add = [&files](const std::string& name, std::vector<uint8_t> bytes) {
        files.emplace_back("Data/Textures/Fields/" + name, std::move(bytes));
    };
    add("fakegrass2.bmp", Grass());
    add("agregate02.bmp", Dirt());
    add("rough chalk.bmp", Chalk());
    add("stadium_a.tga", Concrete());
    add("Low Fence 02.tga", LowFence());
    add("High Fence01.tga", HighFence());
    add("crowd_01.tga", Crowd());
    add("LightGlow.tga", LightGlow());
    add("scoreboard.tga", Scoreboard());
    // The three colours are board, mark and accent, followed by the style.
    add("QVT_LOGO.bmp", Logo({20, 50, 140}, {250, 250, 250}, {230, 40, 40}, 0));
    add("qvt_logo_agregate_b.bmp", Logo({150, 100, 64}, {245, 245, 240}, {110, 70, 44}, 0));
    add("quillion logo.bmp", Logo({240, 240, 240}, {30, 120, 60}, {20, 60, 30}, 1));
    add("MVN_Logo.bmp", Logo({200, 30, 40}, {250, 220, 40}, {250, 250, 250}, 2));
    add("brekkavo.bmp", Logo({250, 170, 30}, {120, 40, 20}, {250, 250, 250}, 1));
    add("Krundle Bar_logo.bmp", Logo({110, 50, 30}, {240, 200, 120}, {250, 240, 220}, 2));
    add("zelmar_logo.bmp", Logo({30, 140, 170}, {250, 250, 250}, {20, 60, 90}, 0));
    add("Dunmarrow_logo.bmp", Logo({60, 60, 70}, {220, 60, 200}, {240, 240, 240}, 1));
    for (int field = 0; field < 3; ++field) add("park" + std::to_string(field + 1) + "_01.tga", Park(field));
    // The kind's index picks both the file name and the shape, so reordering the table would put
    // pictures under other names.
    for (int kind = 0; kind < StadiumScene::TREE_KINDS; ++kind)
        add(std::string(StadiumScene::TREE_KIND_TABLE[kind].name) + ".tga", Tree(kind));
    return files;
}

}  // namespace StadiumData
