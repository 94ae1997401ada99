#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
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

RefPtr<NiRawImageData> ReadPicture(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return NiImageReader::Read(bytes.data(), bytes.size(), 0);
}

// The interface piece's pictures, written into a scratch folder.
class InterfacePictures : public ::testing::Test {
protected:
    void SetUp() override {
        DataPiece* piece = DataPiece::Find("interface");
        ASSERT_NE(piece, nullptr);
        ASSERT_TRUE(piece->Write(DataContext{root}));
    }
    ScopedTestTempFolder scratch{"interface-piece"};
    const fs::path& root = scratch.Path();
};

}  // namespace

// Every front-end picture under the name the windows look up, at the size their layout needs.
TEST_F(InterfacePictures, WritesEveryInterfacePictureAtItsSize) {

    struct Row {
        std::string name;
        int width, height;  // 0: any
    };
    std::vector<Row> rows = {{"MainMenu09.bmp", 640, 480},   {"Loading_red.bmp", 0, 0}, {"MessageBox.bmp", 529, 325},
                             {"LoadSave0.bmp", 640, 480},    {"unable.bmp", 0, 0},      {"TeamPhoto.bmp", 640, 480},
                             {"EditDelete.bmp", 640, 480},   {"PlayerEdit.bmp", 640, 480}, {"PlayerEdit1.bmp", 640, 480},
                             {"CityStandings.bmp", 640, 480}, {"StateStandings.bmp", 640, 480},
                             {"RegionalStandings.bmp", 640, 480}, {"NationalStandings.bmp", 640, 480}};
    for (int k = 1; k <= 5; ++k) rows.push_back({"Bat0" + std::to_string(k) + "s.bmp", 0, 0});
    for (const char* d : {"Left", "Right", "Up", "Down"})
        for (const char* look : {"Green", "Red", "Blue"}) rows.push_back({std::string(d) + "Arrow" + look + ".bmp", 14, 14});
    for (int k = 0; k <= 10; ++k) rows.push_back({"measure" + std::to_string(k) + ".bmp", 200, 24});
    EXPECT_EQ(rows.size(), 41u);

    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(root / "Interface")) files += entry.is_regular_file();
    EXPECT_EQ(files, rows.size()) << "no picture the windows do not read";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RefPtr<NiRawImageData> picture = ReadPicture(root / "Interface" / row.name);
        ASSERT_NE(picture, nullptr);
        if (row.width) {
            EXPECT_EQ(picture->GetWidth(), row.width);
            EXPECT_EQ(picture->GetHeight(), row.height);
        }
        // A bat drawn at (183, 95) ends above the top of the frame round the editor's figure view
        // (y 152), which its right end reaches, and so above the editor's first row at y 164.
        if (row.name.rfind("Bat0", 0) == 0) {
            EXPECT_LE(picture->GetHeight(), 152 - 95);
        }
    }
    // The volume meters light one more segment a step: no two are alike.
    std::vector<std::vector<uint8_t>> meters;
    for (int k = 0; k <= 10; ++k) {
        RefPtr<NiRawImageData> picture = ReadPicture(root / "Interface" / ("measure" + std::to_string(k) + ".bmp"));
        ASSERT_NE(picture, nullptr);
        meters.emplace_back(picture->GetPixels(), picture->GetPixels() + picture->GetSize());
        for (int j = 0; j < k; ++j) EXPECT_NE(meters[size_t(j)], meters.back()) << j << " and " << k;
    }
}

// Each level's standings picture keeps the Continue button's place, (485, 380, 585, 400), to the
// button's own plate: round it, from the final's column rightwards and down to below it, lies only
// the page's dark ground, so no bracket plate, frame or line shows beside or under the button.
TEST_F(InterfacePictures, TheStandingsPicturesLeaveTheContinueButtonsPlaceFree) {
    const struct {
        const char* name;
        uint8_t r, g, b;  // the level's colour
    } levels[] = {{"CityStandings.bmp", 133, 88, 57},
                  {"StateStandings.bmp", 125, 0, 28},
                  {"RegionalStandings.bmp", 11, 109, 11},
                  {"NationalStandings.bmp", 40, 52, 99}};
    for (const auto& level : levels) {
        SCOPED_TRACE(level.name);
        RefPtr<NiRawImageData> picture = ReadPicture(root / "Interface" / level.name);
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->GetWidth(), 640);
        ASSERT_EQ(picture->GetHeight(), 480);
        const int bpp = picture->GetBytesPerPixel();
        ASSERT_GE(bpp, 3);
        auto at = [&](int x, int y) { return picture->GetPixels() + (size_t(y) * 640 + x) * size_t(bpp); };
        auto is = [](const uint8_t* p, int r, int g, int b) { return p[0] == r && p[1] == g && p[2] == b; };
        // Under the button: its plate in the level's colour.
        int plate = 0;
        for (int y = 380; y < 400; ++y)
            for (int x = 485; x < 585; ++x) plate += is(at(x, y), level.r, level.g, level.b);
        EXPECT_EQ(plate, 100 * 20);
        // Round the button's plate and its frame (481, 377, 589, 403): the dark ground only.
        int intruding = 0;
        for (int y = 370; y < 416; ++y)
            for (int x = 471; x < 604; ++x) {
                const bool button = x >= 481 && x < 589 && y >= 377 && y < 403;
                if (!button && !is(at(x, y), 22, 26, 34)) ++intruding;
            }
        EXPECT_EQ(intruding, 0);
    }
}

// The menu music loops without a click: it starts and ends at rest, and its last step into the
// first sample is no larger than the steps within it.
TEST(InterfacePiece, MenuMusicLoopsSeamlesslyAndTheClicksAreThere) {
    DataPiece* piece = DataPiece::Find("interface-sounds");
    ASSERT_NE(piece, nullptr);
    ScopedTestTempFolder scratch("interface-sounds-piece");
    const fs::path& root = scratch.Path();
    ASSERT_TRUE(piece->Write(DataContext{root}));
    for (const char* name : {"butn01.wav", "butn04.wav", "nar_volume.wav", "whosh_hit16.wav", "crowd_volume2.wav", "music_vol.WAV"})
        EXPECT_TRUE(fs::exists(root / "Data/Sounds/sfx/Interface" / name)) << name;

    SF_INFO info{};
    SNDFILE* file = sf_open((root / "Data/Sounds/music/LOOKBACK.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    std::vector<short> samples(size_t(info.frames) * info.channels);
    ASSERT_EQ(sf_readf_short(file, samples.data(), info.frames), info.frames);
    sf_close(file);
    ASSERT_GT(info.frames, info.samplerate * 8) << "a tune of some seconds";
    EXPECT_LE(std::abs(samples.front()), 64);
    EXPECT_LE(std::abs(samples.back()), 64);
    int largestStep = 0;
    for (size_t i = 1; i < samples.size(); ++i) largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
    EXPECT_LE(std::abs(samples.front() - samples.back()), largestStep);
    int loudest = 0;
    for (short s : samples) loudest = std::max(loudest, std::abs(int(s)));
    EXPECT_GT(loudest, 5000) << "audible";
}
