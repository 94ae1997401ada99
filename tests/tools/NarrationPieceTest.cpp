// The narrator's generated clips: one for every row of the announcer's tables under its exact
// name, each of them speech, fitting the events the commentary picks it for, and the same bytes
// on every run.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/match/presentation/Announcer.h"
#include "tests/game/data/DataTestSupport.h"
#include "tools/revaraza-data/DataPiece.h"
#include "tools/revaraza-data/NarrationPiece.h"

namespace fs = std::filesystem;

namespace {

struct Decoded {
    int rate = 0, channels = 0;
    std::vector<float> samples;
};

Decoded Read(const fs::path& path) {
    Decoded d;
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return d;
    d.rate = info.samplerate;
    d.channels = info.channels;
    d.samples.resize(size_t(info.frames) * size_t(info.channels));
    d.samples.resize(size_t(sf_readf_float(f, d.samples.data(), info.frames)) * size_t(info.channels));
    sf_close(f);
    return d;
}

double Rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

size_t Words(const char* text) {
    std::istringstream in(text);
    std::string w;
    size_t n = 0;
    while (in >> w) ++n;
    return n;
}

DataPiece* NarrationPiece() {
    for (DataPiece* p : DataPiece::Registry())
        if (std::string(p->GetName()) == "narration") return p;
    return nullptr;
}

TEST(NarrationPiece, EveryClipIsSpeechUnderItsExactNameAndTwoRunsGiveTheSameBytes) {
    DataPiece* piece = NarrationPiece();
    ASSERT_NE(piece, nullptr);
    DataScratchFolder first, second;
    ASSERT_TRUE(piece->Write(DataContext{first.Path()}));
    ASSERT_TRUE(piece->Write(DataContext{second.Path()}));

    const std::vector<std::string> names = Announcer::AllClips();
    ASSERT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 139u);
    std::vector<double> seconds, words;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Written exactly as the tables spell it: the capitals of the two upper-case names included.
        fs::path path = first.Path() / "Data/Sounds/nar" / name;
        ASSERT_TRUE(fs::exists(path));
        EXPECT_EQ(ReadAll(path.string()), ReadAll((second.Path() / "Data/Sounds/nar" / name).string()));
        Decoded d = Read(path);
        ASSERT_EQ(d.channels, 1);
        EXPECT_EQ(d.rate, 22050);
        double length = double(d.samples.size()) / d.rate;
        EXPECT_GT(length, 0.3);
        EXPECT_LT(length, 6.0);
        // Speech: loud enough over the whole clip, and it comes and goes (words and syllables), as a
        // tone or a hiss does not.
        EXPECT_GT(Rms(d.samples, 0, d.samples.size()), 0.04);
        const size_t window = size_t(d.rate / 50);
        std::vector<double> env;
        for (size_t at = 0; at + window <= d.samples.size(); at += window) env.push_back(Rms(d.samples, at, at + window));
        ASSERT_GE(env.size(), 10u);
        std::vector<double> sorted = env;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_GT(sorted[sorted.size() * 9 / 10], 4.0 * sorted[sorted.size() / 10]);
        seconds.push_back(length);
        words.push_back(double(Words(NarrationData::LineFor(name))));
    }
    // The clips say their lines: a longer line takes longer to say.
    double ms = 0, mw = 0;
    for (size_t i = 0; i < seconds.size(); ++i) ms += seconds[i], mw += words[i];
    ms /= double(seconds.size()), mw /= double(words.size());
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < seconds.size(); ++i) {
        sxy += (seconds[i] - ms) * (words[i] - mw);
        sxx += (seconds[i] - ms) * (seconds[i] - ms);
        syy += (words[i] - mw) * (words[i] - mw);
    }
    EXPECT_GT(sxy / std::sqrt(sxx * syy), 0.8);
}

TEST(NarrationPiece, LinesFitTheEventsTheCommentaryPicksThemFor) {
    // A word each clip must say, by the event its row is cued for.
    struct Case { const char* file; const char* word; };
    const Case cases[] = {
        {"bat07a.wav", "one"},   {"bat07c.wav", "one"},   {"bat08b.wav", "two"},   {"bat09c.wav", "three"},
        {"bat10b.wav", "four"},  {"bat10d.wav", "four"},  {"bat12c.wav", "walk"},  {"bat03a.wav", "Strike one"},
        {"bat03c.wav", "strike one"}, {"bat04c.wav", "Strike two"}, {"bat05b.wav", "Strike three"},
        {"bat05c.wav", "strike three"}, {"bat06b.wav", "miss"}, {"bat13b.wav", "left"}, {"bat14a.wav", "right"},
        {"bat14b.wav", "right"}, {"field03d.wav", "one"}, {"field04a.wav", "One"}, {"field05a.wav", "Two"},
        {"field05d.wav", "two"}, {"field06a.wav", "Two"}, {"field07d.wav", "three"}, {"field08a.wav", "Three"},
        {"field08d.wav", "inning"}, {"field09b.wav", "first"}, {"field09c.wav", "first"}, {"field10e.wav", "second"},
        {"field11d.wav", "third"}, {"field12d.wav", "plate"}, {"field14b.wav", "safe"}, {"field14c.wav", "Safe"},
        {"field16e.wav", "Safe"}, {"field32b.wav", "safe"}, {"field28c.wav", "shortstop"},
        {"field02a.wav", "catch"}, {"hit12a.wav", "left"}, {"hit17f.wav", "left"}, {"fly05b.wav", "deep fly ball to left"},
        {"hit13b.wav", "right"}, {"fly06a.wav", "right"}, {"side01a.wav", "left"}, {"side03b.wav", "left"},
        {"side02a.wav", "right"}, {"side04a.wav", "right"}, {"hit08a.wav", "left"}, {"hit09a.wav", "right"},
        {"fly18b.wav", "grand slam"}, {"FLY09B.WAV", "Home run"}, {"fly12a.wav", "Home run"}, {"pitch01a.wav", "pitch"},
        {"stand01c.wav", "first round"}, {"stand03c.wav", "second round"}, {"stand02c.wav", "final"},
        {"stand04b.wav", "championship"}, {"over01a.wav", "game"},
    };
    for (const Case& c : cases) {
        const char* line = NarrationData::LineFor(c.file);
        ASSERT_NE(line, nullptr) << c.file;
        EXPECT_NE(std::strstr(line, c.word), nullptr) << c.file << ": \"" << line << "\"";
    }
    // Each home-run clip of the home-run table says it is gone or a home run; none of the others does.
    for (int row : {47, 48, 49, 51, 52, 58, 53, 54, 57, 56}) {
        std::string line = NarrationData::LineFor(Announcer::kHit[row]);
        EXPECT_TRUE(line.find("ome run") != std::string::npos || line.find("gone") != std::string::npos ||
                    line.find("out of here") != std::string::npos || line.find("fence") != std::string::npos)
            << Announcer::kHit[row] << ": " << line;
    }
    for (int row = 0; row < 39; ++row)
        EXPECT_EQ(std::string(NarrationData::LineFor(Announcer::kHit[row])).find("ome run"), std::string::npos) << row;
    EXPECT_EQ(NarrationData::LineFor("bat99z.wav"), nullptr);
    EXPECT_EQ(NarrationData::LineFor("fly09b.wav"), nullptr);  // the name is spelt in capitals
}

}  // namespace
