#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/NiImageReader.h"
#include "tools/revaraza-data/DataPiece.h"

namespace fs = std::filesystem;

// The registered sky piece writes the four sky bitmaps, readable by the game's image reader, as
// disc pictures: sky colours, no pure black.
TEST(SkyPiece, WritesReadableSkyDiscs) {
    DataPiece* sky = nullptr;
    for (DataPiece* p : DataPiece::Registry())
        if (std::string(p->GetName()) == "sky") sky = p;
    ASSERT_NE(sky, nullptr);
    fs::path root = fs::temp_directory_path() / ("revaraza-sky_piece-" + std::to_string(::getpid()));
    fs::remove_all(root);
    DataContext context{root};
    ASSERT_TRUE(sky->Write(context));
    struct Case { const char* file; bool blueZenith; };
    for (const Case& c : {Case{"skyClearSunrise.bmp", true}, Case{"skyClearNice2.bmp", true},
                          Case{"sky_nice.bmp", true}, Case{"skyOvercast.bmp", false}}) {
        std::ifstream in(root / "SupportData" / c.file, std::ios::binary);
        ASSERT_TRUE(in) << c.file;
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        RefPtr<NiRawImageData> image = NiImageReader::Read(bytes.data(), bytes.size(), NiImageReader::BMP);
        ASSERT_TRUE(image) << c.file;
        EXPECT_EQ(image->GetWidth(), 256);
        const uint8_t* px = image->GetPixels();
        int blackPixels = 0;
        for (int i = 0; i < image->GetWidth() * image->GetHeight(); ++i)
            if (px[i * 4] == 0 && px[i * 4 + 1] == 0 && px[i * 4 + 2] == 0) ++blackPixels;
        EXPECT_EQ(blackPixels, 0) << c.file;
        // A clear corner sample near the horizon edge differs from the zenith region.
        auto at = [&](int x, int y) { return px + (y * 256 + x) * 4; };
        const uint8_t* edge = at(128, 2);
        const uint8_t* centre = at(128, 128);
        if (c.blueZenith) {
            EXPECT_GT(int(centre[2]), int(centre[0])) << c.file;
            EXPECT_NE(edge[0], centre[0]) << c.file;  // the horizon is lighter or warmer
        } else {
            EXPECT_NEAR(int(centre[2]), int(centre[0]), 30) << c.file;  // grey
        }
    }
    fs::remove_all(root);
}
