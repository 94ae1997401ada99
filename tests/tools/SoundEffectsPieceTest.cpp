/*
 * Runs the registered sound-effects piece into a temporary folder and opens what it wrote as a
 * player would. The expected paths come from the game's own two tables, so a row added there is
 * checked here without a change to the test. Each file is decoded for format, length and loudness,
 * then its raw bytes go into a set whose final size shows whether two files are alike.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "game/data/GameDataTables.h"
#include "game/data/SoundEffectBank.h"
#include "tools/revaraza-data/DataPiece.h"

namespace fs = std::filesystem;

// The registered piece writes every file the effect bank and the sponsor spots play, under the
// exact names the game spells, as readable and mutually distinct sound files.
TEST(SoundEffectsPiece, WritesEveryEffectAndSpotAsADistinctReadableWave) {
    DataPiece* piece = nullptr;
    for (DataPiece* p : DataPiece::Registry())
        if (std::string(p->GetName()) == "sound-effects") piece = p;
    ASSERT_NE(piece, nullptr);
    fs::path root = fs::temp_directory_path() / ("revaraza-sound_effects_piece-" + std::to_string(::getpid()));
    fs::remove_all(root);
    ASSERT_TRUE(piece->Write(DataContext{root}));

    std::vector<std::string> files;
    // Table rows may hold backslashes; they become '/' so the path resolves on this platform.
    for (const auto& row : SoundEffectBank::kTable) {
        std::string path = row;
        std::replace(path.begin(), path.end(), '\\', '/');
        files.push_back(path);
    }
    for (const auto& spot : kSponsorSpotTable) files.push_back(std::string("Data/Sounds/music/") + spot);

    // Whole file contents are the keys, so two identical files collapse into one entry.
    std::set<std::vector<uint8_t>> contents;
    for (const std::string& file : files) {
        fs::path path = root / file;
        ASSERT_TRUE(fs::exists(path)) << file;
        SF_INFO info{};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << file;
        std::vector<float> samples(size_t(info.frames));
        sf_count_t got = sf_readf_float(f, samples.data(), info.frames);
        sf_close(f);
        EXPECT_EQ(info.channels, 1) << file;
        // More than a tenth of a second: at 22050 Hz that is over 2205 frames.
        EXPECT_GT(got, info.samplerate / 10) << file;
        float peak = 0.0f;
        for (float s : samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.2f) << file;
        std::ifstream in(path, std::ios::binary);
        contents.insert(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    // Holds only if no path is listed twice, since a repeated path would add its bytes once but
    // count twice.
    EXPECT_EQ(contents.size(), files.size());
    fs::remove_all(root);
}
