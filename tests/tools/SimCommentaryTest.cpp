// The commentary of whole headless games from a seed: what revaraza-sim's narrator was cued with
// matches what happened in the game, and the derby hears nothing but its throws.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/match/presentation/Announcer.h"
#include "tests/support/OpenSimulatorTest.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/SimDataFixture.h"
#include "tools/revaraza-sim/Simulator.h"

namespace {

std::set<std::string> Names(const char (*rows)[32], int count) {
    std::set<std::string> out;
    for (int i = 0; i < count; ++i) out.insert(rows[i]);
    return out;
}

int32_t CountOf(const SimGame& game, const std::set<std::string>& names) {
    int32_t n = 0;
    for (const auto& [name, count] : game.clips) n += names.count(name) ? count : 0;
    return n;
}

class SimCommentaryTest : public OpenSimulatorTest {};

TEST_F(SimCommentaryTest, ASeededGameCuesTheCommentaryOfWhatHappened) {
    SimOptions options;
    options.flatField = true;  // the stand-in data here has no stadium
    SimGame game;
    ASSERT_TRUE(simulator.Play(options, 7, game)) << game.failure;
    SCOPED_TRACE(FormatSimText(game));
    ASSERT_EQ(CheckSimGame(game, options), "");
    // Only the play's own tables: no end-of-game or standings clip comes from the play.
    const std::set<std::string> bat = Names(Announcer::kBat, Announcer::BAT_ROWS),
                                field = Names(Announcer::kField, Announcer::FIELD_ROWS),
                                hit = Names(Announcer::kHit, Announcer::HIT_ROWS),
                                pitch = Names(Announcer::kPitch, Announcer::PITCH_ROWS);
    EXPECT_EQ(CountOf(game, bat) + CountOf(game, field) + CountOf(game, hit) + CountOf(game, pitch), SimClipsCued(game));
    // Every walk has its clip.
    int32_t walks = 0, outs = 0;
    for (const SimSide* side : {&game.visitors, &game.home})
        for (const SimPlayer& p : side->players) walks += p.bb;
    for (int32_t o : game.halves) outs += o;
    EXPECT_EQ(game.clips.count("bat12c.wav") ? game.clips.at("bat12c.wav") : 0, walks);
    // Three pitches in ten are commented as they leave the pitcher's hand.
    const double pitchShare = double(CountOf(game, pitch)) / double(game.pitches);
    EXPECT_GT(pitchShare, 0.18);
    EXPECT_LT(pitchShare, 0.42);
    // An out clip for each out made.
    const std::set<std::string> outClips = {"field03d.wav", "field04a.wav", "field05a.wav", "field05d.wav",
                                            "field06a.wav", "field07d.wav", "field08a.wav", "field08d.wav"};
    EXPECT_EQ(CountOf(game, outClips), outs);
    EXPECT_GT(CountOf(game, hit), 0);
    EXPECT_GT(CountOf(game, bat), walks);
}

TEST_F(SimCommentaryTest, TheDerbyHearsOnlyItsThrows) {
    SimOptions options;
    options.flatField = true;  // the stand-in data here has no stadium
    options.mode = PlayManager::PLAY_DERBY_BOTH;
    options.outs = 10;
    SimGame game;
    ASSERT_TRUE(simulator.Play(options, 3, game)) << game.failure;
    const std::set<std::string> throws = {"field09b.wav", "field09c.wav", "field10e.wav", "field11d.wav", "field12d.wav"};
    EXPECT_EQ(CountOf(game, throws), SimClipsCued(game));
}

}  // namespace
