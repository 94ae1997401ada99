// Whole plays on the field as the game plays them: two computer squads of generated teams set up by
// the play manager on the flat field, the real roles, the ball over the stadium's ground and the
// match state, each frame the game's own at the fixed 0.05 s step. The umpire starts each pitch and
// ends each play; the test only watches, up to the end of the first play on a fair ball in the park.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/nixRandom.h"
#include "game/field/MatchState.h"
#include "game/field/PlayerCharacter.h"
#include "game/field/TeamSquad.h"
#include "game/match/play/PlayManager.h"
#include "tests/support/FlatFieldGame.h"

namespace {

constexpr uint32_t SEED = 7;
constexpr int MAX_PITCHES = 40;
constexpr float GAME_LIMIT = 1200.0f;  // match seconds within which the first ball in play has ended

struct Outcome {
    std::vector<BallStatus> statuses;  // the ball states in the order seen, repeats dropped
    std::vector<std::string> events;   // what happened, with the frame it happened in
    int pitches = 0, hits = 0, homeRuns = 0, fouls = 0;
    bool hitPlayEnded = false;
    bool caughtOrPickedUp = false;
    bool thrown = false;
    bool stalled = false;
    bool nan = false;
    int32_t endBase = -1;  // the last base the ball was held at in the play on the fair ball
    Vec3 finalBall;
};

bool Finite(const Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

class Game : public PlayListener {
public:
    explicit Game(uint32_t seed) : mSeed(seed) {}

    Outcome Play() {
        if (!game.Ok()) return out;
        gRandom.SetState(mSeed);
        TeamSquad::SetRoleMakers(nullptr, nullptr);
        EXPECT_EQ(game.Setup(PlayManager::PLAY_COMPUTER_COMPUTER), 0);
        if (::testing::Test::HasFailure()) return out;
        game.manager.SetListener(this);
        game.Match()->mTime = game.time;
        game.manager.Begin();
        game.Run(GAME_LIMIT, [&] {
            ++frame;
            Observe();
            return done || out.stalled || out.pitches > MAX_PITCHES;
        });
        game.manager.SetListener(nullptr);
        return out;
    }

    void OnPitchReleased() override {
        ++out.pitches;
        Event("pitch");
    }
    void OnPlayEnded(PlayEnd how) override {
        Event("play ended " + std::to_string(how));
        if (how == PLAY_END_STALLED) out.stalled = true;
        if (how == PLAY_END_FOUL) ++out.fouls;
        if (how == PLAY_END_HOME_RUN) ++out.homeRuns;
        if (inPlay && (how == PLAY_END_HIT || how == PLAY_END_OUT)) {
            done = out.hitPlayEnded = true;
            out.endBase = heldBase;
            game.manager.GetBallPosition(out.finalBall);
        }
        inPlay = false;
        heldBase = -1;
    }

private:
    void Observe() {
        MatchState* match = game.Match();
        const BallStatus s = match->GetBallStatus();
        if (out.statuses.empty() || out.statuses.back() != s) {
            // The bat's contact: the pitched ball flies.
            if (!out.statuses.empty() && out.statuses.back() == BALL_PITCHED && s == BALL_IN_FLIGHT) {
                ++out.hits;
                Event(match->mFairBall ? "fair ball" : "foul ball");
                inPlay = match->mFairBall && match->GetPlayState() != HOME_RUN;
            }
            out.statuses.push_back(s);
            Event("status " + std::to_string(s));
        }
        Vec3 ball;
        game.manager.GetBallPosition(ball);
        if (!Finite(ball)) out.nan = true;
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < TeamSquad::PLAYERS; ++i) {
                Vec3 p;
                game.manager.GetSquad(side)->GetCharacter(i)->GetPosition(p);
                if (!Finite(p)) out.nan = true;
            }
        PlayerCharacter* holder = match->GetBallHolder();
        if (holder != lastHolder && holder) Event("held by " + std::to_string(holder->GetFieldPosition()));
        lastHolder = holder;
        if (inPlay) {
            if (holder && holder->GetFieldPosition() != PITCHER && s == BALL_CAUGHT) out.caughtOrPickedUp = true;
            if (s == BALL_THROW_TO_PERSON || s == BALL_THROWN) out.thrown = true;
            if (const int32_t base = game.manager.FindHeldBase(); base >= 0 && base <= 3) heldBase = base;
        }
    }
    void Event(const std::string& what) { out.events.push_back(std::to_string(frame) + " " + what); }

    FlatFieldGame game;
    uint32_t mSeed;
    Outcome out;
    PlayerCharacter* lastHolder = nullptr;
    bool inPlay = false, done = false;
    int32_t heldBase = -1;
    int frame = 0;
};

size_t IndexOf(const std::vector<BallStatus>& seen, BallStatus s) {
    return size_t(std::find(seen.begin(), seen.end(), s) - seen.begin());
}

TEST(PlayIntegrationTest, ComputerSquadsPitchSwingHitFieldAndEndThePlayAtABase) {
    Outcome first;
    {
        Game game(SEED);
        first = game.Play();
    }
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    std::string log;
    for (auto& e : first.events) log += e + "\n";
    SCOPED_TRACE(log);
    EXPECT_FALSE(first.nan);
    EXPECT_FALSE(first.stalled);
    EXPECT_GE(first.pitches, 1);
    ASSERT_GE(first.hits, 1) << "no ball met in " << MAX_PITCHES << " pitches";
    ASSERT_TRUE(first.hitPlayEnded) << "no play on a fair ball in the park ended";
    EXPECT_TRUE(first.caughtOrPickedUp);
    EXPECT_GE(first.endBase, 0);
    // With this seed the fielder who takes the ball throws it on to the base.
    EXPECT_TRUE(first.thrown);
    // The ball's states in a sensible order: ready, pitched, in flight after the hit, then caught.
    const auto& seen = first.statuses;
    const size_t ready = IndexOf(seen, BALL_PITCHER_READY), pitched = IndexOf(seen, BALL_PITCHED);
    size_t flight = seen.size();
    for (size_t i = pitched; i < seen.size(); ++i)
        if (seen[i] == BALL_IN_FLIGHT) flight = std::min(flight, i);
    size_t caught = seen.size();
    for (size_t i = flight; i < seen.size(); ++i)
        if (seen[i] == BALL_CAUGHT) caught = std::min(caught, i);
    EXPECT_LT(ready, pitched);
    EXPECT_LT(pitched, flight);
    EXPECT_LT(flight, caught);
    // Before the first pitch nothing but the pitcher's states appears.
    for (size_t i = 0; i < pitched && i < seen.size(); ++i)
        EXPECT_LE(seen[i], BALL_PITCHER_READY) << i;

    // The same seed plays the same game.
    Outcome second;
    {
        Game game(SEED);
        second = game.Play();
    }
    EXPECT_EQ(second.events, first.events);
    EXPECT_EQ(second.finalBall, first.finalBall);
}

}  // namespace
