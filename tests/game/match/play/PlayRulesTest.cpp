// The umpire's fixed rules over tables of cases: the strike mat, fair or foul, the ground rule, the
// field zone, the hit type, the end of a game, the derby's limit and target, and the off-screen result.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "framework/nixRandom.h"
#include "game/field/MatchState.h"
#include "game/match/play/PlayManager.h"

namespace {

TEST(PlayRulesTest, StrikeMatHasStrictEdgesAndThePlatesRearCornerCutOut) {
    struct Case {
        float x, z;
        bool strike;
    } cases[] = {
        {0.0f, -0.3f, true},       // the middle of the mat
        {0.15f, 0.1f, true},       // beside the plate's rear corner
        {-0.15f, 0.1f, true},
        {0.05f, 0.1f, false},      // on the rear corner of the plate
        {0.0f, 0.1f, false},
        {0.1905f, -0.3f, false},   // on an outer edge
        {-0.1905f, -0.3f, false},
        {0.0f, -0.7239f, false},
        {0.0f, 0.1905f, false},
        {0.0f, -0.72f, true},      // just inside the back edge
        {0.19f, 0.18f, true},
        {0.0f, -0.8f, false},      // behind the mat, where a long pitch lands
        {0.25f, -0.3f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayManager::IsStrikeMat(Vec3(c.x, 5.0f, c.z)), c.strike) << c.x << ", " << c.z;
}

TEST(PlayRulesTest, AFairBallLandsBetweenTheFoulLinesInFrontOfThePlate) {
    struct Case {
        Vec3 landing;
        bool fair;
    } cases[] = {
        {{0, 0, -10}, false}, {{3, 0, -5}, false}, {{10, 0, 10}, true}, {{-3, 0, 5}, true},
        {{0, 0, 0}, true},    {{-10, 0, 10}, true}, {{10.1f, 0, 10}, false}, {{-60, 0, 59}, false},
        {{0, 20, 80}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayManager::IsFair(c.landing), c.fair) << c.landing.x << ", " << c.landing.z;
}

// A ball that first comes down beyond the ground-rule distance plus a metre from home, measured over
// the ground, is a home run.
TEST(PlayRulesTest, ALandingPastTheGroundRuleDistanceAndAMetreIsAHomeRun) {
    struct Case {
        float distance, degrees, height;
        bool homeRun;
    } cases[] = {
        {86.9f, 0.0f, 0.0f, true},   {86.7f, 0.0f, 0.0f, false},  {86.9f, 40.0f, 0.0f, true},
        {86.7f, -40.0f, 0.0f, false}, {86.7f, 0.0f, 30.0f, false},  // the height does not count
        {120.0f, 60.0f, 3.0f, true},
    };
    const Vec3 home(0.0f, 0.0f, 0.0f), shifted(0.0f, 0.0f, 2.0f);
    for (const Case& c : cases) {
        const float a = c.degrees * 0.0174533f;
        const Vec3 landing(std::sin(a) * c.distance, c.height, std::cos(a) * c.distance);
        EXPECT_EQ(PlayManager::IsBeyondGroundRule(landing, home, PlayManager::GROUND_RULE_DISTANCE), c.homeRun)
            << c.distance << " at " << c.degrees;
        // Measured from the plate wherever it stands.
        EXPECT_EQ(PlayManager::IsBeyondGroundRule(landing + shifted, shifted, PlayManager::GROUND_RULE_DISTANCE),
                  c.homeRun);
    }
}

TEST(PlayRulesTest, FieldZoneIsTheInfieldWithin30MetresElseBySprayAngle) {
    const Vec3 home = Vec3::ZERO;
    struct Case {
        Vec3 target;
        float spray;
        int32_t zone;
    } cases[] = {
        {{0, 0, 29.9f}, 40.0f, 1}, {{20, 0, 20}, -44.0f, 1}, {{0, 0, 30.0f}, 0.0f, 3},
        {{0, 0, 50}, -22.5f, 2},   {{0, 0, 50}, -22.4f, 3},  {{0, 0, 50}, 22.4f, 3},
        {{0, 0, 50}, 22.5f, 4},    {{0, 0, 50}, 60.0f, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayManager::FieldZone(c.target, home, c.spray), c.zone) << c.target.z << " at " << c.spray;
}

TEST(PlayRulesTest, HitTypeFollowsTheVerticalLaunchAngle) {
    struct Case {
        float angle;
        HitType type;
    } cases[] = {{-5.0f, GROUNDER}, {0.0f, GROUNDER}, {0.1f, LINE_DRIVE}, {22.4f, LINE_DRIVE},
                 {22.5f, POP_UP},   {50.0f, POP_UP}};
    for (const Case& c : cases) EXPECT_EQ(PlayManager::HitTypeFor(c.angle), c.type) << c.angle;
}

TEST(PlayRulesTest, GameEndsAfterSevenInningsOrWhenTheHomeSideLeadsInItsHalf) {
    // Visitors' runs are the first score (they bat in the top half), home's the second.
    struct Case {
        int32_t inning, half, outs, visitors, home, visitorsThisInning;
        bool over;
    } cases[] = {
        {6, 1, 3, 2, 5, 0, false},  // before the seventh nothing ends a game
        {7, 0, 2, 1, 5, 0, false},  // the top of the seventh is played out
        {7, 1, 0, 1, 5, 0, true},   // the home side leads as its seventh begins: not played
        {7, 1, 1, 5, 5, 0, false},  // tied in the bottom of the seventh
        {7, 1, 2, 5, 6, 0, true},   // the run that puts the home side ahead ends it at once
        {7, 1, 3, 6, 5, 0, true},   // three outs with the visitors ahead
        {7, 1, 3, 5, 5, 0, false},  // three outs tied: extra innings
        {8, 0, 0, 6, 5, 0, true},   // an extra inning begins with the visitors ahead
        {8, 0, 1, 6, 5, 1, false},  // the visitors scored in this top half: the home side bats
        {8, 0, 0, 5, 5, 0, false},
        {9, 1, 3, 5, 7, 0, true},
        {9, 1, 3, 7, 7, 0, false},
    };
    for (const Case& c : cases) {
        MatchState s;
        for (int32_t i = 2; i <= c.inning; ++i) s.AddInningRecord(i);
        s.mInning = c.inning;
        s.mHalf = c.half;
        s.mOuts = c.outs;
        s.mVisitorRuns = c.visitors;
        s.mHomeTeamRuns = c.home;
        s.SetInningRuns(0, c.inning, c.visitorsThisInning);
        EXPECT_EQ(PlayManager::IsRegularGameOver(s), c.over)
            << "inning " << c.inning << " half " << c.half << " outs " << c.outs << " " << c.visitors << "-" << c.home;
    }
}

TEST(PlayRulesTest, DerbyOutsLimitAndComputedTarget) {
    struct Limit {
        int32_t choice, outs;
    } limits[] = {{0, 10}, {1, 15}, {2, 20}, {7, 20}, {-1, 20}};
    for (const Limit& l : limits) EXPECT_EQ(PlayManager::DerbyOutsLimit(l.choice), l.outs) << l.choice;
    struct Target {
        float skill;
        int32_t outs, target;
    } targets[] = {{0.9f, 10, 6}, {0.5f, 20, 7}, {0.99f, 15, 10}, {0.0f, 20, 0}};
    for (const Target& t : targets) EXPECT_EQ(PlayManager::DerbyTarget(t.skill, t.outs), t.target) << t.skill;
}

TEST(PlayRulesTest, OffScreenGameIsDrawnOnceWithinRangeAndNeverTied) {
    std::set<std::pair<int32_t, int32_t>> seen;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        gRandom.Seed(seed);
        PlayManager manager;
        ASSERT_EQ(manager.Setup(PlayManager::PLAY_OFFSCREEN, nullptr, nullptr, 0, 2), 0);
        EXPECT_TRUE(manager.IsGameOver());
        int32_t a = 0, b = 0, again0 = 0, again1 = 0;
        manager.GetScores(a, b);
        manager.Update(1.0f, 0.05f);
        manager.GetScores(again0, again1);
        EXPECT_EQ(a, again0);
        EXPECT_EQ(b, again1);
        EXPECT_NE(a, b);
        EXPECT_GE(a, 0);
        EXPECT_LE(a, 28);
        EXPECT_GE(b, 0);
        EXPECT_LE(b, 28);
        EXPECT_EQ(manager.GetMatchState(), nullptr);
        seen.insert({a, b});
        manager.Shutdown();
    }
    EXPECT_GT(seen.size(), 50u);
}

}  // namespace
