// The crowd's generated sounds: each under its name, recognisable by what it is made of (a
// murmur that loops seamlessly, claps, cheers, a rising surge, whistles), the same on every run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/match/presentation/CrowdAmbience.h"
#include "tools/revaraza-data/CrowdPiece.h"

namespace {

std::vector<float> Floats(const std::vector<int16_t>& s) {
    std::vector<float> out(s.size());
    for (size_t i = 0; i < s.size(); ++i) out[i] = float(s[i]) / 32768.0f;
    return out;
}

double Rms(const std::vector<float>& s, double from, double to) {
    size_t a = std::min(s.size(), size_t(from * CrowdData::RATE)), b = std::min(s.size(), size_t(to * CrowdData::RATE));
    double sum = 0.0;
    for (size_t i = a; i < b; ++i) sum += double(s[i]) * s[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
}

// How bright a sound is: the RMS of its sample-to-sample steps over its own RMS, which is
// 2 sin(pi f / rate) for a tone of frequency f (0.29 at 1 kHz, 0.69 at 2.5 kHz).
double Brightness(const std::vector<float>& s) {
    double steps = 0.0, level = 0.0;
    for (size_t i = 1; i < s.size(); ++i) {
        double d = double(s[i]) - s[i - 1];
        steps += d * d, level += double(s[i]) * s[i];
    }
    return level > 0.0 ? std::sqrt(steps / level) : 0.0;
}

// The loudest 10 ms window over the median one: high for sharp claps, low for a steady roar.
double Peakiness(const std::vector<float>& s) {
    std::vector<double> env;
    for (double t = 0.0; t + 0.01 <= double(s.size()) / CrowdData::RATE; t += 0.01) env.push_back(Rms(s, t, t + 0.01));
    std::vector<double> sorted = env;
    std::sort(sorted.begin(), sorted.end());
    return sorted.back() / std::max(1e-9, sorted[sorted.size() / 2]);
}

TEST(CrowdPiece, WritesTheEightCrowdFilesUnderTheirNamesTheSameOnEveryRun) {
    auto files = CrowdData::Files(), again = CrowdData::Files();
    ASSERT_EQ(files.size(), size_t(CrowdAmbience::ROW_COUNT));
    for (int row = 0; row < CrowdAmbience::ROW_COUNT; ++row) {
        EXPECT_EQ(files[size_t(row)].first, std::string("Data/Sounds/sfx/crowd/") + CrowdAmbience::kCrowdSoundTable[row]);
        EXPECT_EQ(files[size_t(row)].second, again[size_t(row)].second) << row;
        EXPECT_GT(files[size_t(row)].second.size(), 44u + 2u * CrowdData::RATE / 2) << row;
    }
}

TEST(CrowdPiece, TheMurmurLoopsWithoutAClickAtItsSeam) {
    std::vector<int16_t> loop = CrowdData::Murmur();
    ASSERT_EQ(loop.size(), size_t(CrowdData::LOOP_SECONDS * CrowdData::RATE));
    // The step from the last sample back to the first is no larger than the steps inside the loop.
    std::vector<int> steps;
    for (size_t i = 1; i < loop.size(); ++i) steps.push_back(std::abs(loop[i] - loop[i - 1]));
    std::sort(steps.begin(), steps.end());
    int seam = std::abs(loop.front() - loop.back());
    EXPECT_LE(seam, steps[steps.size() * 99 / 100]);
    // Nor does the loudness jump across it; the murmur never drops out.
    std::vector<float> f = Floats(loop);
    double end = Rms(f, CrowdData::LOOP_SECONDS - 0.1, CrowdData::LOOP_SECONDS), start = Rms(f, 0.0, 0.1);
    EXPECT_GT(start / end, 0.6);
    EXPECT_LT(start / end, 1.6);
    for (double t = 0.0; t + 0.1 <= CrowdData::LOOP_SECONDS; t += 0.1) EXPECT_GT(Rms(f, t, t + 0.1), 0.03) << t;
    // A low, steady murmur: far duller than a whistle, with no sharp claps.
    EXPECT_LT(Brightness(f), 0.3);
    EXPECT_LT(Peakiness(f), 2.5);
}

TEST(CrowdPiece, EachReactionIsMadeOfWhatItIsCalled) {
    std::vector<float> clap = Floats(CrowdData::UnisonClap()), surge = Floats(CrowdData::Surge());
    std::vector<float> longWhistle = Floats(CrowdData::Whistle(true)), shortWhistle = Floats(CrowdData::Whistle(false));
    std::vector<float> murmur = Floats(CrowdData::Murmur());
    // Clapping in unison: sharp beats over a quiet bed.
    EXPECT_GT(Peakiness(clap), 4.0);
    // Whistles: a high tone, far above the murmur, the long one longer.
    EXPECT_GT(Brightness(longWhistle), 0.6);
    EXPECT_GT(Brightness(shortWhistle), 0.5);
    EXPECT_GT(longWhistle.size(), shortWhistle.size());
    // The surge grows from a murmur to a roar.
    EXPECT_GT(Rms(surge, 2.0, 3.0), 3.0 * Rms(surge, 0.0, 0.3));
    EXPECT_GT(surge.size(), size_t(4 * CrowdData::RATE));
    // Cheers swell and die away, each its own.
    std::vector<std::vector<int16_t>> cheers = {CrowdData::Cheer(0), CrowdData::Cheer(1), CrowdData::Cheer(2)};
    for (const auto& c : cheers) {
        std::vector<float> f = Floats(c);
        double length = double(f.size()) / CrowdData::RATE;
        EXPECT_GT(Rms(f, 0.3, 0.8), 2.0 * Rms(f, length - 0.15, length));
        EXPECT_GT(Rms(f, 0.3, 0.8), 2.0 * Rms(f, 0.0, 0.05));
    }
    EXPECT_NE(cheers[0], cheers[1]);
    EXPECT_NE(cheers[1], cheers[2]);
    EXPECT_GT(Brightness(Floats(cheers[2])), Brightness(murmur));
}

}  // namespace
