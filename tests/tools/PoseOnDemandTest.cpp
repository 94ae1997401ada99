// Figures posed only when the play reads them must play the very game that figures posed every
// frame play: the same result and, frame by frame, the same ball and the same figures' places.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/field/MatchState.h"
#include "game/field/PlayerModel.h"
#include "game/field/TeamSquad.h"
#include "tests/support/OpenSimulatorTest.h"
#include "tests/support/ScratchSettings.h"
#include "tests/support/SimDataFixture.h"
#include "tools/revaraza-sim/Simulator.h"

namespace {

// A running digest of the frame: the ball and every figure's place and facing, bit for bit.
struct FrameTrace {
    uint64_t hash = 1469598103934665603ull;
    long frames = 0;
    long waiting = 0;  // figures found with a pose still waiting
    void Add(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    }
    void Take(PlayManager& manager) {
        ++frames;
        MatchState* match = manager.GetMatchState();
        if (!match) return;
        if (BallNode* ball = match->GetBall()) Add(&ball->GetWorldTranslate(), sizeof(Vec3));
        for (int side = 0; side < 2; ++side)
            if (TeamSquad* squad = match->GetTeam(side))
                for (int i = 0; i < TeamSquad::PLAYERS; ++i)
                    if (PlayerCharacter* figure = squad->GetCharacter(i)) {
                        Add(&figure->GetWorldTranslate(), sizeof(Vec3));
                        Add(&figure->GetWorldRotate(), sizeof(Mat3));
                        if (figure->IsPosePending()) ++waiting;
                    }
    }
};

std::string WithoutWallTime(const SimGame& game) {
    std::string json = FormatSimJson(game);
    const size_t at = json.find("\"wall_seconds\":");
    if (at == std::string::npos) return json;
    return json.erase(at, json.find_first_of(",}", at) - at);
}

class PoseOnDemandTest : public OpenSimulatorTest {
protected:
    void TearDown() override { PlayerModel::SetPoseOnDemand(false); }

    // The game from the seed, its line and the digest of its frames.
    std::string Play(const SimOptions& options, uint32_t seed, bool onDemand, FrameTrace& trace) {
        PlayerModel::SetPoseOnDemand(onDemand);
        simulator.SetFrameHook([&trace](PlayManager& manager, float, float) { trace.Take(manager); });
        SimGame game;
        EXPECT_TRUE(simulator.Play(options, seed, game)) << game.failure;
        EXPECT_EQ(CheckSimGame(game, options), "");
        simulator.SetFrameHook(nullptr);
        return WithoutWallTime(game);
    }

    // The digest of the game played with poses on demand.
    FrameTrace ExpectSameGame(const SimOptions& options, uint32_t seed) {
        FrameTrace eager, lazy;
        const std::string everyFrame = Play(options, seed, false, eager);
        const std::string onDemand = Play(options, seed, true, lazy);
        EXPECT_EQ(everyFrame, onDemand);
        EXPECT_GT(eager.frames, 1000);
        EXPECT_EQ(eager.frames, lazy.frames);
        EXPECT_EQ(eager.hash, lazy.hash);
        EXPECT_EQ(eager.waiting, 0);
        return lazy;
    }
};

// Runners, throws, catches and the side changes: the reads and model changes of a whole game.
TEST_F(PoseOnDemandTest, ARegularGamePlaysTheSameWhenFiguresArePosedOnlyWhenRead) {
    SimOptions options;
    options.flatField = true;  // the stand-in data here has no stadium
    options.level = 3;
    // The second game really left poses waiting, most figures in most frames.
    const FrameTrace lazy = ExpectSameGame(options, 4);
    EXPECT_GT(lazy.waiting, 5 * lazy.frames);
}

// The derby's batter swings at nearly every pitch: the swing clips start again and again.
TEST_F(PoseOnDemandTest, ADerbyPlaysTheSameWhenFiguresArePosedOnlyWhenRead) {
    SimOptions options;
    options.flatField = true;  // the stand-in data here has no stadium
    options.mode = PlayManager::PLAY_DERBY_BOTH;
    options.league = 1;
    options.outs = 10;
    ExpectSameGame(options, 9);
}

}  // namespace
