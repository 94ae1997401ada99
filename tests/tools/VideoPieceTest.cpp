// The generator's videos: the two files the intro and credits windows play, decodable, full-screen,
// with sound, and the same bytes on every run.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "platform/NiVideoStream.h"
#include "tools/revaraza-data/DataPiece.h"

namespace fs = std::filesystem;

namespace {

// Reads a whole file for comparison. A file that can't be opened gives an empty vector.
std::vector<char> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(VideoPiece, WritesTheIntroAndCreditsVideosFullScreenWithSoundTheSameEveryRun) {
    DataPiece* piece = DataPiece::Find("videos");
    ASSERT_NE(piece, nullptr);
    fs::path root = fs::temp_directory_path() / ("revaraza-video-piece-" + std::to_string(getpid()));
    fs::remove_all(root);
    // Two complete runs into sibling folders; their outputs are compared byte for byte below, so a
    // time stamp or random value in a video would show up.
    ASSERT_TRUE(piece->Write(DataContext{root / "a"}));
    ASSERT_TRUE(piece->Write(DataContext{root / "b"}));
    for (const char* name : {"softb640.avi", "credit.avi"}) {
        SCOPED_TRACE(name);
        fs::path file = root / "a" / "Intro" / name;
        ASSERT_TRUE(fs::exists(file));
        EXPECT_LT(fs::file_size(file), 1u << 20) << "stand-in videos stay small";
        EXPECT_EQ(Bytes(file), Bytes(root / "b" / "Intro" / name)) << "two runs must give the same bytes";

        // The game opens it by its own spelling of the path.
        NiVideoStream stream;
        std::string error;
        // The mixed '/' and '\\' is deliberate: opening must succeed with the separator the game
        // uses.
        ASSERT_TRUE(stream.Open((root / "a").string() + "/Intro\\" + name, &error)) << error;
        EXPECT_EQ(stream.GetWidth(), 640);
        EXPECT_EQ(stream.GetHeight(), 480);
        EXPECT_TRUE(stream.HasSound());
        // One packed frame of three bytes a pixel, 921600 bytes, reused for every frame. It
        // matches the size asserted just above and the row stride passed to NextFrame.
        std::vector<uint8_t> rgb(640 * 480 * 3);
        int frames = 0;
        // Starting below zero lets a first frame at time 0 pass the strictly increasing check.
        double last = -1.0, time = 0.0;
        while (stream.NextFrame(rgb.data(), 640 * 3, &time)) {
            EXPECT_GT(time, last);
            last = time;
            ++frames;
        }
        EXPECT_EQ(frames, 20);
        // The last frame's start plus its display time is the length: 20 frames of 0.1 s starting
        // at 0 end at 1.9 + 0.1 = 2.0.
        EXPECT_NEAR(last + stream.GetFrameDuration(), 2.0, 1e-6) << "two seconds long";
    }
    fs::remove_all(root);
}

}  // namespace
