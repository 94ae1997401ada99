// The radar's marks for hand-set views: where players, the ball, the count lights and the inning
// digits land, and the order they are drawn in.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/field/MatchState.h"
#include "platform/NiHeadlessRenderer.h"
#include "shell/ingame/DiamondPanel.h"
#include "tests/support/SceneFixtures.h"

namespace {

using Mark = DiamondPanel::Mark;
// Checks the list of marks that DiamondPanel::Plan makes from a View, each a picture and a pixel
// position in drawing order. The tests set a View by hand, pass it through the Plan helper, which
// fixes the panel's corner and the digit widths, and pick out one kind of picture with Of. The
// last test fills a View from a MatchState through Gather and renders a panel against a headless
// renderer. Positions are written as offsets from the corner L, T.
constexpr int L = 461, T = 10;
// Indexed by digit. The uneven widths matter: with equal ones the inning test could not tell
// whether each digit is placed by its own width.
const int kDigitWidths[10] = {10, 6, 10, 10, 11, 10, 10, 9, 10, 10};

std::vector<Mark> Plan(const DiamondPanel::View& view) {
    std::vector<Mark> marks;
    DiamondPanel::Plan(view, L, T, kDigitWidths, marks);
    return marks;
}

// Keeps the marks in drawing order, so callers can compare sequences as well as counts.
std::vector<Mark> Of(const std::vector<Mark>& marks, int picture) {
    std::vector<Mark> out;
    std::copy_if(marks.begin(), marks.end(), std::back_inserter(out), [&](const Mark& m) { return m.picture == picture; });
    return out;
}

// The cases fit about 1.2 pixels to a ground unit, with x growing to the left and z upward from
// home plate. The fraction is dropped: z -2 is 2.4 pixels and lands 2 below the plate, and 0.8 is
// 0.96 pixels and does not move the dot.
TEST(DiamondPanelPlan, GroundPointsToRadarPixels) {
    struct Case {
        Vec3 ground;
        int x, y;
    } cases[] = {
        {{0, 0, 0}, L + 81, T + 111},            // home plate
        {{10, 0, 20}, L + 81 - 12, T + 111 - 24},  // toward third and centre field
        {{-10, 0, 0}, L + 81 + 12, T + 111},       // first-base side: truncation toward zero
        {{0, 3, -2}, L + 81, T + 111 + 2},          // behind the plate; height does not count
        {{0.8f, 0, 0.8f}, L + 81, T + 111},         // under one pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ground.x << "," << c.ground.z);
        DiamondPanel::View view;
        view.batters = {c.ground};
        view.fielders = {{c.ground, false}};
        view.ball = c.ground;
        auto marks = Plan(view);
        auto batter = Of(marks, DiamondPanel::BATTING_DOT);
        auto fielder = Of(marks, DiamondPanel::FIELDING_DOT);
        auto ball = Of(marks, DiamondPanel::BALL_DOT);
        ASSERT_EQ(batter.size(), 1u);
        ASSERT_EQ(fielder.size(), 1u);
        ASSERT_EQ(ball.size(), 1u);
        EXPECT_EQ(batter[0].x, c.x);
        EXPECT_EQ(batter[0].y, c.y);
        EXPECT_EQ(fielder[0].x, c.x);
        EXPECT_EQ(fielder[0].y, c.y);
        // The ball's dot sits five pixels below a player's at the same point.
        EXPECT_EQ(ball[0].x, c.x);
        EXPECT_EQ(ball[0].y, c.y + 5);
    }
}

TEST(DiamondPanelPlan, OnlyTheActiveFielderIsOrangeAndTheBallIsDrawnOverThePlayers) {
    DiamondPanel::View view;
    view.batters = {{0, 0, 0}, {-19, 0, 19}};
    view.fielders = {{{0, 0, 14}, false}, {{5, 0, 25}, true}, {{-5, 0, 25}, false}};
    auto marks = Plan(view);
    EXPECT_EQ(Of(marks, DiamondPanel::BATTING_DOT).size(), 2u);
    EXPECT_EQ(Of(marks, DiamondPanel::FIELDING_DOT).size(), 2u);
    // The active fielder's mark replaces his ordinary one, which is why three fielders leave only
    // two FIELDING_DOT marks above.
    auto active = Of(marks, DiamondPanel::ACTIVE_DOT);
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].x, L + 81 - 6);
    // Batters, then fielders, then the ball, then the lights and digits.
    auto ball = std::find_if(marks.begin(), marks.end(), [](const Mark& m) { return m.picture == DiamondPanel::BALL_DOT; });
    ASSERT_NE(ball, marks.end());
    // Two batters and three fielders take indexes 0 to 4, so the ball comes at 5.
    EXPECT_EQ(ball - marks.begin(), 5);
    EXPECT_EQ(marks[0].picture, DiamondPanel::BATTING_DOT);
    EXPECT_EQ(marks[2].picture, DiamondPanel::FIELDING_DOT);
}

// Lights fill from the left, 8 pixels apart starting at 137, so 3 balls give 137, 145 and 153. A
// count outside its row's range lights nothing instead of being clamped: 4 balls show no light,
// not three.
TEST(DiamondPanelPlan, CountLights) {
    struct Case {
        int balls, strikes, outs;
        std::vector<int> ballXs, strikeXs, outXs;  // offsets from L
    } cases[] = {
        {3, 2, 1, {137, 145, 153}, {137, 145}, {137}},
        {0, 0, 0, {}, {}, {}},
        {1, 1, 3, {137}, {137}, {137, 145, 153}},
        {4, 3, 4, {}, {}, {}},  // values past the lights show none
        {-1, -1, 2, {}, {}, {137, 145}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.balls << "-" << c.strikes << ", " << c.outs);
        DiamondPanel::View view;
        view.balls = c.balls;
        view.strikes = c.strikes;
        view.outs = c.outs;
        std::vector<int> balls, strikes, outs;
        // The row tells which count a light belongs to, since all three share one picture. A light
        // on any other row fails the test.
        for (const Mark& m : Of(Plan(view), DiamondPanel::COUNT_LIGHT)) {
            if (m.y == T + 95) balls.push_back(m.x - L);
            else if (m.y == T + 83) strikes.push_back(m.x - L);
            else if (m.y == T + 107) outs.push_back(m.x - L);
            else ADD_FAILURE() << "light on row " << m.y - T;
        }
        EXPECT_EQ(balls, c.ballXs);
        EXPECT_EQ(strikes, c.strikeXs);
        EXPECT_EQ(outs, c.outXs);
    }
}

// Digits are laid from the right edge leftward, units first. For 14 the 4 is 11 wide and starts at
// 30, then the 1 is 6 wide and starts at 24, so the units digit leads the expected list.
TEST(DiamondPanelPlan, InningDigitsEndAtColumn41) {
    struct Case {
        int inning;
        std::vector<std::pair<int, int>> digits;  // picture digit, left offset from L
    } cases[] = {
        {1, {{1, 41 - 6}}},
        {7, {{7, 41 - 9}}},
        {10, {{0, 41 - 10}, {1, 41 - 10 - 6}}},
        {14, {{4, 41 - 11}, {1, 41 - 11 - 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inning);
        DiamondPanel::View view;
        view.inning = c.inning;
        std::vector<std::pair<int, int>> digits;
        for (const Mark& m : Plan(view)) {
            // Relies on the digit pictures being numbered in a row from DIGIT_0, with the dots and
            // lights below it.
            if (m.picture < DiamondPanel::DIGIT_0) continue;
            EXPECT_EQ(m.y, T + 93);
            digits.push_back({m.picture - DiamondPanel::DIGIT_0, m.x - L});
        }
        EXPECT_EQ(digits, c.digits);
    }
}

// Hidden (benched) batters get no dot, and the view follows the match state's count and inning.
TEST(DiamondPanel, GatherReadsTheCountAndInningAndDrawsTheBackgroundOnlyWithoutAGame) {
    MatchState match;
    match.mBalls = 2;
    match.mStrikes = 1;
    match.mOuts = 2;
    match.mInning = 5;
    DiamondPanel::View view;
    DiamondPanel::Gather(match, view);
    EXPECT_EQ(view.balls, 2);
    EXPECT_EQ(view.strikes, 1);
    EXPECT_EQ(view.outs, 2);
    EXPECT_EQ(view.inning, 5);
    // This match state was given only a count and an inning, so Gather must find no players in it.
    EXPECT_TRUE(view.batters.empty());
    EXPECT_TRUE(view.fielders.empty());

    RefPtr<NiHeadlessRenderer> renderer = new NiHeadlessRenderer;
    // The renderer is set on the class, not on the panel, so it has to be in place before Render
    // runs.
    nixScratchImage::SetRenderer(renderer);
    DiamondPanel panel("");
    panel.SetRect(L, T, 630, 130);
    panel.Render(0.0f, 0.0f);  // no pictures: nothing
    EXPECT_TRUE(renderer->GetCalls().empty());
    // Released while the local renderer reference is still held.
    nixScratchImage::ReleaseSurface();
}

}  // namespace
