// The ballpark's pictures as the generator writes them: the trees with real transparency, and every
// picture the stadium's texture lists name.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/match/presentation/StadiumScene.h"
#include "tools/revaraza-data/StadiumPiece.h"

namespace {

// Picks the tree pictures out of all texture files by path, then reads the TGA header and alpha
// bytes by hand, so the check doesn't depend on an image loader.
TEST(StadiumPiece, TreePicturesAre32BitTargasWithSeeThroughAndSolidPixels) {
    int trees = 0;
    for (const auto& [path, bytes] : StadiumData::TextureFiles()) {
        bool tree = false;
        for (const auto& kind : StadiumScene::TREE_KIND_TABLE)
            tree = tree || path == std::string("Data/Textures/Fields/") + kind.name + ".tga";
        if (!tree) continue;
        ++trees;
        // The header is 18 bytes; stopping here keeps the fixed reads below inside the buffer.
        ASSERT_GE(bytes.size(), 18u) << path;
        EXPECT_EQ(bytes[2], 2) << path << ": uncompressed true colour";
        EXPECT_EQ(bytes[16], 32) << path << ": 32 bits a pixel";
        EXPECT_EQ(bytes[17] & 0x0F, 8) << path << ": 8 alpha bits";
        // Sizes are stored low byte first: bytes 0x00, 0x01 give 256.
        int width = bytes[12] | (bytes[13] << 8), height = bytes[14] | (bytes[15] << 8);
        size_t pixels = size_t(width) * size_t(height);
        // Byte 0 is the length of an optional id field between the header and the pixels, so it
        // shifts where the pixel data starts.
        ASSERT_GE(bytes.size(), 18u + bytes[0] + pixels * 4) << path;
        int clear = 0, solid = 0;
        for (size_t i = 0; i < pixels; ++i) {
            // Pixels are stored blue, green, red, alpha, hence the + 3. Only the extremes 0 and
            // 255 are counted; soft edges add to neither tally.
            uint8_t a = bytes[18 + bytes[0] + i * 4 + 3];
            clear += a == 0;
            solid += a == 255;
        }
        // For a 64 x 64 picture, 4096 pixels, this asks for more than 819 clear ones and, below,
        // more than 409 solid ones.
        EXPECT_GT(clear, int(pixels / 5)) << path << ": space round the tree";
        EXPECT_GT(solid, int(pixels / 10)) << path << ": the tree itself";
    }
    // A missing tree picture would never enter the loop body, so only this count reveals it.
    EXPECT_EQ(trees, StadiumScene::TREE_KINDS);
}

// Collects every written path first, then looks up each name the stadium uses, so one run reports
// all the missing files.
TEST(StadiumPiece, EveryModelAndPictureTheStadiumAsksForIsWritten) {
    std::set<std::string> written;
    for (const auto& [path, bytes] : StadiumData::Files()) {
        EXPECT_FALSE(bytes.empty()) << path;
        written.insert(path);
    }
    const char* pictures[] = {"stadium_a.tga", "quillion logo.bmp", "fakegrass2.bmp", "agregate02.bmp",
                              "rough chalk.bmp", "MVN_Logo.bmp", "QVT_LOGO.bmp", "brekkavo.bmp",
                              "qvt_logo_agregate_b.bmp", "Low Fence 02.tga", "High Fence01.tga",
                              "Krundle Bar_logo.bmp", "zelmar_logo.bmp", "Dunmarrow_logo.bmp", "crowd_01.tga",
                              "LightGlow.tga", "scoreboard.tga", "park1_01.tga", "park2_01.tga", "park3_01.tga"};
    for (const char* p : pictures) EXPECT_TRUE(written.count(std::string("Data/Textures/Fields/") + p)) << p;
    // A set may leave a model name empty; such slots are skipped rather than looked up as a bare
    // folder.
    for (const auto& row : StadiumScene::SET_TABLE)
        for (const char* model : {row.field, row.fieldPhysics, row.fencePhysics, row.fence, row.crowd, row.pieces})
            if (*model) {
                EXPECT_TRUE(written.count(std::string("Data/Field/") + model)) << model;
            }
    EXPECT_TRUE(written.count("Data/Field/Environment.nif"));
    // Three fields with ten variants each, both numbers padded to two digits: field 1, variant 10
    // is BackDrop0110.nif.
    for (int field = 1; field <= 3; ++field)
        for (int variant = 1; variant <= 10; ++variant) {
            char name[48];
            std::snprintf(name, sizeof name, "Data/Field/BackDrop%02d%02d.nif", field, variant);
            EXPECT_TRUE(written.count(name)) << name;
        }
}

}  // namespace
