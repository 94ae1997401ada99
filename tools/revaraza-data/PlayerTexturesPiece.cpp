// The players' own pictures: the 31 uniforms (each in the colours its name gives, in one of three
// cuts, so that no two look alike), the 31 faces of each sex (skin, hair and eyes vary together,
// so every face differs) and the five bats (the colours of their names). Every box of a figure
// shows a whole picture, so each is laid out to read from any side. Never pure black.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/GameDataTables.h"
#include "tools/common/ImageWriter.h"
#include "tools/revaraza-data/DataPiece.h"

namespace {

constexpr int kSize = 64;

struct Rgb {
    uint8_t r, g, b;
};

class Picture {
public:
    explicit Picture(Rgb fill) : mRgba(size_t(kSize) * kSize * 4) { Fill(0, 0, kSize, kSize, fill); }
    void Set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
        uint8_t* p = &mRgba[(size_t(y) * kSize + size_t(x)) * 4];
        p[0] = std::max<uint8_t>(c.r, 6);
        p[1] = std::max<uint8_t>(c.g, 6);
        p[2] = std::max<uint8_t>(c.b, 6);
        p[3] = 255;
    }
    void Fill(int left, int top, int right, int bottom, Rgb c) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) Set(x, y, c);
    }
    std::vector<uint8_t> Tga() const { return ImageWriter::EncodeTga(kSize, kSize, mRgba.data()); }

private:
    std::vector<uint8_t> mRgba;
};

// The colours the uniform names are made of.
Rgb Named(const std::string& name) {
    static const struct {
        const char* name;
        Rgb colour;
    } kColours[] = {
        {"Brown", {110, 66, 34}},  {"Purple", {104, 40, 140}}, {"Blue", {40, 110, 220}},  {"Navy", {24, 36, 96}},
        {"Red", {205, 32, 36}},    {"Gold", {232, 184, 40}},   {"Green", {30, 140, 60}},  {"Royal", {36, 64, 200}},
        {"Violet", {170, 90, 220}}, {"Orange", {245, 130, 30}}, {"Pink", {245, 140, 190}},
    };
    for (const auto& c : kColours)
        if (name == c.name) return c.colour;
    return {128, 128, 128};
}

// Shirt and trim of uniform u: the named colours, white trim for a one-colour name, and fixed
// colours for the six club uniforms whose names are not colours.
void UniformColours(int u, Rgb* shirt, Rgb* trim) {
    static const Rgb kClubs[6][2] = {
        {{196, 24, 40}, {245, 245, 245}},  // QVT
        {{245, 240, 225}, {20, 90, 60}},   // Bloomington
        {{20, 60, 170}, {220, 30, 30}},    // Blue Devils
        {{150, 96, 50}, {245, 225, 150}},  // Ponies
        {{40, 40, 44}, {60, 200, 220}},    // Morvane
        {{90, 180, 90}, {250, 250, 250}},  // Quillion
    };
    if (u < 6) {
        *shirt = kClubs[u][0];
        *trim = kClubs[u][1];
        return;
    }
    const std::string name = GetUniformName(u);
    const size_t slash = name.find('/');
    *shirt = Named(name.substr(0, slash));
    *trim = slash == std::string::npos ? Rgb{245, 245, 245} : Named(name.substr(slash + 1));
}

std::vector<uint8_t> Uniform(int u) {
    Rgb shirt, trim;
    UniformColours(u, &shirt, &trim);
    Picture p(shirt);
    switch (u % 3) {
        case 0:  // a band round the middle and a thin one at each edge
            p.Fill(0, 26, kSize, 38, trim);
            p.Fill(0, 0, kSize, 3, trim);
            p.Fill(0, kSize - 3, kSize, kSize, trim);
            break;
        case 1:  // pinstripes
            for (int x = 4; x < kSize; x += 12) p.Fill(x, 0, x + 4, kSize, trim);
            break;
        default:  // a wide border, like piping on every seam
            p.Fill(0, 0, kSize, 8, trim);
            p.Fill(0, kSize - 8, kSize, kSize, trim);
            p.Fill(0, 0, 8, kSize, trim);
            p.Fill(kSize - 8, 0, kSize, kSize, trim);
            break;
    }
    return p.Tga();
}

std::vector<uint8_t> Face(int face, bool male) {
    static const Rgb kSkins[5] = {{238, 204, 176}, {226, 176, 134}, {192, 138, 98}, {142, 98, 68}, {104, 70, 50}};
    static const Rgb kHair[7] = {{34, 28, 24},   {98, 62, 36},  {224, 194, 112}, {176, 72, 30},
                                 {170, 170, 172}, {124, 40, 32}, {156, 114, 72}};
    static const Rgb kEyes[3] = {{70, 44, 24}, {50, 110, 200}, {40, 140, 70}};
    const Rgb skin = kSkins[face % 5], hair = kHair[(face / 5) % 7], eyes = kEyes[face % 3];
    Picture p(skin);
    if (male) {
        p.Fill(0, 0, kSize, 14, hair);
        if (face % 4 == 3) p.Fill(14, 48, 50, 62, hair);  // a beard
        else if (face % 4 == 1) p.Fill(20, 42, 44, 45, hair);  // a moustache
    } else {
        p.Fill(0, 0, kSize, 12, hair);
        p.Fill(0, 0, 9, 60, hair);
        p.Fill(kSize - 9, 0, kSize, 60, hair);
    }
    // Eyes with their whites, brows, and the mouth.
    for (int side : {0, 1}) {
        const int x = side ? 38 : 16;
        p.Fill(x, 24, x + 10, 31, {245, 245, 240});
        p.Fill(x + 3, 25, x + 7, 30, eyes);
        p.Fill(x, 20, x + 10, 22, hair);
    }
    p.Fill(30, 33, 34, 40, {uint8_t(skin.r * 4 / 5), uint8_t(skin.g * 4 / 5), uint8_t(skin.b * 4 / 5)});  // nose
    const Rgb mouth = male ? Rgb{150, 70, 60} : Rgb{200, 40, 70};
    p.Fill(22, 46, 42, male ? 48 : 50, mouth);
    return p.Tga();
}

std::vector<uint8_t> Bat(int bat) {
    // Ash Classic, Black Maple, Silver Alloy, Blue Thunder, Gold Titan; a dark grip at one end.
    static const Rgb kColours[5] = {{196, 150, 90}, {46, 38, 34}, {200, 200, 210}, {40, 80, 200}, {222, 180, 44}};
    Picture p(kColours[bat]);
    p.Fill(0, 0, kSize, 14, {28, 28, 30});
    for (int y = 2; y < 14; y += 4) p.Fill(0, y, kSize, y + 1, {80, 80, 84});
    return p.Tga();
}

class PlayerTexturesPiece : public DataPiece {
public:
    const char* GetName() const override { return "player-textures"; }
    bool Write(const DataContext& context) override {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
        for (int u = 0; u < 31; ++u)
            files.push_back({std::string("Data/Textures/Uniforms/") + GetUniformTextureName(u), Uniform(u)});
        for (int male = 0; male < 2; ++male)
            for (int f = 0; f < 31; ++f)
                files.push_back({std::string("Data/Textures/Faces/") + GetFaceTextureName(f, male != 0), Face(f, male != 0)});
        for (int b = 0; b < 5; ++b) files.push_back({std::string("Data/Textures/Bats/") + GetBatTextureName(b), Bat(b)});
        return context.WriteAll(GetName(), files);
    }
};

REVARAZA_DATA_PIECE(PlayerTexturesPiece);

}  // namespace
