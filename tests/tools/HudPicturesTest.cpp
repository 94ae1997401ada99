// The head-up display's pictures: every name the panels ask for, at the sizes their layouts
// assume, with pure black only where the game picture must show through.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/NiImageReader.h"
#include "tools/revaraza-data/DataPiece.h"
#include "tests/support/TestTemp.h"

namespace fs = std::filesystem;

namespace {

// Finds the piece by name in the registry and writes its pictures afresh before each test. A fatal
// failure in SetUp keeps the test body from running, so the tests can use mPiece without checking
// it.
class HudPicturesPiece : public ::testing::Test {
protected:
    void SetUp() override {
        for (DataPiece* p : DataPiece::Registry())
            if (std::string(p->GetName()) == "hud-pictures") mPiece = p;
        ASSERT_NE(mPiece, nullptr);
        // Leftovers of an interrupted run would otherwise hide a picture that the piece no longer
        // writes.
        fs::remove_all(mRoot);
        ASSERT_TRUE(mPiece->Write(DataContext{mRoot}));
    }
    void TearDown() override { fs::remove_all(mRoot); }

    // Gives null if the file can't be opened, so callers assert on the result before using it.
    RefPtr<NiRawImageData> Read(const std::string& name) {
        std::ifstream in(mRoot / "Data/Textures/Fields" / name, std::ios::binary);
        if (!in) return nullptr;
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return NiImageReader::Read(bytes.data(), bytes.size(), NiImageReader::BMP);
    }
    // Only exact zero in the first three bytes counts as black. Rows are taken to follow one
    // another without padding, and the coordinates aren't checked, so they must lie inside the
    // picture.
    static bool Black(const NiRawImageData& image, int x, int y) {
        const uint8_t* p = image.GetPixels() + (size_t(y) * image.GetWidth() + x) * image.GetBytesPerPixel();
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    }
    static int Lit(const NiRawImageData& image) {
        int n = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) n += !Black(image, x, y);
        // Each pixel that isn't pure black adds one, so 0 means a picture that would be wholly
        // see-through.
        return n;
    }

    DataPiece* mPiece = nullptr;
    fs::path mRoot = MakeTestTempFolder("hud-pictures");
};

TEST_F(HudPicturesPiece, EveryPictureAtItsSize) {
    struct Case {
        std::string name;
        int width, height;  // 0: any
    };
    std::vector<Case> cases = {{"Diamond.bmp", 169, 120},       {"GameSummary.bmp", 415, 297},
                               {"DerbySummary.bmp", 415, 297}};
    for (const char* dot : {"Red_dot.bmp", "Green_dot.bmp", "Blue_dot.bmp", "Orange_dot.bmp", "yellow_on_dot.bmp"})
        cases.push_back({dot, 6, 6});
    for (const char* mode : {"SingleCity.bmp", "SingleRegional.bmp", "SingleState.bmp", "SingleNational.bmp",
                             "TournamentCity.bmp", "TournamentRegional.bmp", "TournamentState.bmp",
                             "TournamentNational.bmp"})
        cases.push_back({mode, 415, 55});
    for (const char* mode : {"HRDerby10Out.bmp", "HRDerby15Out.bmp", "HRDerby20Out.bmp"}) cases.push_back({mode, 336, 55});
    for (const char* title : {"GameSummaryC.bmp", "GameSummaryS.bmp", "GameSummaryR.bmp", "GameSummaryN.bmp",
                              "GameSummaryD.bmp", "DerbySummary10.bmp", "DerbySummary15.bmp", "DerbySummary20.bmp"})
        cases.push_back({title, 0, 0});
    for (int d = 0; d < 10; ++d) cases.push_back({std::to_string(d) + ".bmp", 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<NiRawImageData> image = Read(c.name);
        ASSERT_TRUE(image);
        // A width of 0 skips both size checks. Titles and digits use it because they have upper
        // limits instead of fixed sizes, and two of the titles and all the digits are measured
        // further down.
        if (c.width) {
            EXPECT_EQ(image->GetWidth(), c.width);
            EXPECT_EQ(image->GetHeight(), c.height);
        }
        EXPECT_GT(Lit(*image), 0);
    }
    // Titles fit their frames beside the title's corner; digits stand in the radar's corner.
    for (const char* title : {"GameSummaryN.bmp", "DerbySummary20.bmp"}) {
        RefPtr<NiRawImageData> image = Read(title);
        ASSERT_TRUE(image);
        // With the corner at (99, 7), a title may be at most 316 wide and 75 high: 99 + 316
        // reaches 415, the width of the summary frame, and 7 + 75 reaches 82.
        EXPECT_LE(99 + image->GetWidth(), 415);
        EXPECT_LE(7 + image->GetHeight(), 82);
    }
    for (int d = 0; d < 10; ++d) {
        RefPtr<NiRawImageData> image = Read(std::to_string(d) + ".bmp");
        ASSERT_TRUE(image);
        EXPECT_LE(image->GetHeight(), 27);
        EXPECT_LE(image->GetWidth(), 20);
    }
}

// The dots are round on the keyed-out black; the diamond is see-through outside the fair wedge and
// drawn at home plate and the bases where the radar puts them.
TEST_F(HudPicturesPiece, BlackWhereTheGameShowsThrough) {
    RefPtr<NiRawImageData> dot = Read("Red_dot.bmp");
    ASSERT_TRUE(dot);
    EXPECT_TRUE(Black(*dot, 0, 0));
    EXPECT_TRUE(Black(*dot, 5, 5));
    EXPECT_FALSE(Black(*dot, 2, 2));
    // In a picture 6 pixels wide, row 2 and column 2 give pixel 2 * 6 + 2 = 14. The first byte has
    // to be high and the second low for a red dot, so the decoded pixels are expected to start
    // with red.
    const uint8_t* centre = dot->GetPixels() + (2 * 6 + 2) * dot->GetBytesPerPixel();
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[1], 80);

    RefPtr<NiRawImageData> diamond = Read("Diamond.bmp");
    ASSERT_TRUE(diamond);
    // The picture is 169 wide, so columns 2 and 166 lie equally far from its left and right edges.
    // The three drawn points below share column 81 and move up the picture from home plate to
    // centre field.
    EXPECT_TRUE(Black(*diamond, 2, 2));      // beyond the third-base line
    EXPECT_TRUE(Black(*diamond, 166, 2));    // beyond the first-base line
    EXPECT_TRUE(Black(*diamond, 81, 118));   // behind home plate
    EXPECT_FALSE(Black(*diamond, 81, 111));  // home plate
    EXPECT_FALSE(Black(*diamond, 81, 78));   // second base
    EXPECT_FALSE(Black(*diamond, 81, 40));   // centre field
}

// Compares the raw files and not the decoded pixels, so a header that changed between runs would
// be noticed too.
TEST_F(HudPicturesPiece, TwoRunsGiveTheSameBytes) {
    auto bytes = [&](const char* name) {
        std::ifstream in(mRoot / "Data/Textures/Fields" / name, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    auto first = bytes("SingleNational.bmp");
    // A missing file also reads as an empty vector, and two of those would pass as equal.
    ASSERT_FALSE(first.empty());
    // SetUp made the first run. This one writes into the same folder without clearing it, so it
    // also covers writing over earlier output.
    ASSERT_TRUE(mPiece->Write(DataContext{mRoot}));
    EXPECT_EQ(bytes("SingleNational.bmp"), first);
}

}  // namespace
