// The players' pictures: every uniform, face and bat the figures ask for, each one unlike the others,
// so that a player can tell them apart in the editor and on the field.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "game/data/GameDataTables.h"
#include "platform/NiImageReader.h"
#include "tests/support/TestTemp.h"
#include "tools/revaraza-data/DataPiece.h"

namespace fs = std::filesystem;

namespace {

// The picture's pixels as RGB; empty when it cannot be read.
std::vector<uint8_t> Rgb(const fs::path& path, int* width = nullptr) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RefPtr<NiRawImageData> image = NiImageReader::Read(bytes.data(), bytes.size(), NiImageReader::TGA);
    if (!image) return {};
    if (width) *width = image->GetWidth();
    // The channel count comes from the buffer size, so pictures with and without alpha both work:
    // 64 by 64 pixels in 16384 bytes gives 4, in 12288 bytes gives 3.
    const size_t channels = image->GetSize() / (size_t(image->GetWidth()) * size_t(image->GetHeight()));
    std::vector<uint8_t> rgb;
    // Copies three bytes of each pixel and steps over a fourth, so two pictures that differ only
    // in alpha compare as equal.
    for (size_t i = 0; i + channels <= image->GetSize(); i += channels)
        rgb.insert(rgb.end(), image->GetPixels() + i, image->GetPixels() + i + 3);
    return rgb;
}

// The share of pixels within 40 of the colour in every channel.
double Share(const std::vector<uint8_t>& rgb, int r, int g, int b) {
    size_t near = 0;
    // The bytes widen to int before the subtraction, so a difference can go negative and abs
    // works. The bound is inclusive: a wanted 205 accepts 165 to 245.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        near += std::abs(rgb[i] - r) <= 40 && std::abs(rgb[i + 1] - g) <= 40 && std::abs(rgb[i + 2] - b) <= 40;
    return rgb.empty() ? 0.0 : double(near) / double(rgb.size() / 3);
}

}  // namespace

// The file names come from the game's own lookup functions, so a picture written under a name the
// game does not ask for shows up here as missing.
TEST(PlayerTexturesPiece, EveryUniformFaceAndBatIsThereAndNoTwoAreAlike) {
    DataPiece* piece = DataPiece::Find("player-textures");
    ASSERT_NE(piece, nullptr);
    ScopedTestTempFolder scratch("player-textures");
    const fs::path& root = scratch.Path();
    ASSERT_TRUE(piece->Write(DataContext{root}));

    struct Set {
        std::string folder;
        std::vector<std::string> names;
    };
    std::vector<Set> sets(4);
    sets[0].folder = "Data/Textures/Uniforms";
    for (int u = 0; u < 31; ++u) sets[0].names.push_back(GetUniformTextureName(u));
    sets[1].folder = sets[2].folder = "Data/Textures/Faces";
    for (int f = 0; f < 31; ++f) {
        sets[1].names.push_back(GetFaceTextureName(f, true));
        sets[2].names.push_back(GetFaceTextureName(f, false));
    }
    sets[3].folder = "Data/Textures/Bats";
    for (int b = 0; b < 5; ++b) sets[3].names.push_back(GetBatTextureName(b));
    // Lives across both face sets, while the inner set starts afresh for each one; without it a
    // face shared between the two would pass.
    std::set<std::vector<uint8_t>> faces;
    for (const Set& set : sets) {
        std::set<std::vector<uint8_t>> seen;
        for (const std::string& name : set.names) {
            SCOPED_TRACE(name);
            int width = 0;
            std::vector<uint8_t> rgb = Rgb(root / set.folder / name, &width);
            // Stops the whole test, since the checks below would say nothing about an empty
            // picture: its black count would be 0.
            ASSERT_FALSE(rgb.empty()) << "missing or unreadable";
            EXPECT_EQ(width, 64);
            size_t black = 0;
            for (size_t i = 0; i + 2 < rgb.size(); i += 3) black += rgb[i] == 0 && rgb[i + 1] == 0 && rgb[i + 2] == 0;
            EXPECT_EQ(black, 0u) << "pure black is see-through where pictures are keyed";
            // Compares whole pixel buffers, so only an exact copy fails; one differing byte is
            // enough to pass.
            EXPECT_TRUE(seen.insert(rgb).second) << "looks like another of its kind";
            if (set.folder == "Data/Textures/Faces") {
                EXPECT_TRUE(faces.insert(rgb).second) << "the same as a face of the other sex";
            }
        }
    }
    // A uniform wears the colours of its name, the first the most.
    struct Worn {
        int uniform;
        int shirt[3], trim[3];
    } worn[] = {{25, {205, 32, 36}, {245, 245, 245}}, {10, {232, 184, 40}, {30, 140, 60}}, {8, {40, 110, 220}, {24, 36, 96}}};
    for (const Worn& w : worn) {
        SCOPED_TRACE(GetUniformName(w.uniform));
        std::vector<uint8_t> rgb = Rgb(root / "Data/Textures/Uniforms" / GetUniformTextureName(w.uniform));
        const double shirt = Share(rgb, w.shirt[0], w.shirt[1], w.shirt[2]), trim = Share(rgb, w.trim[0], w.trim[1], w.trim[2]);
        EXPECT_GT(shirt, trim);
        EXPECT_GT(trim, 0.1);
        // No pixel counts twice in this sum: the two colours of each row lie more than 80 apart in
        // some channel (blue 220 against 96 in the last), so their bands of 40 never meet. At most
        // a twentieth of the picture may be other colours.
        EXPECT_GT(shirt + trim, 0.95);
    }
}
