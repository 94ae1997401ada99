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

}  // namespace

// Every front-end picture under the name the windows look up, at the size their layout needs.
TEST(InterfacePiece, WritesEveryInterfacePictureAtItsSize) {
    DataPiece* piece = DataPiece::Find("interface");
    ASSERT_NE(piece, nullptr);
    ScopedTestTempFolder scratch("interface-piece");
    const fs::path& root = scratch.Path();
    ASSERT_TRUE(piece->Write(DataContext{root}));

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
        // A bat fits above the team editor's row at y 164 when drawn at y 95.
        if (row.name.rfind("Bat0", 0) == 0) {
            EXPECT_LE(picture->GetHeight(), 164 - 95);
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
