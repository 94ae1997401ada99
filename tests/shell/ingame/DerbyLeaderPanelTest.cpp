// The derby's top-ten panel from tables entered by hand.

#include "shell/ingame/DerbyLeaderPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/match/session/DerbyHighScores.h"

namespace {

std::string At(const std::vector<HudText>& texts, int x, int y) {
    for (const HudText& t : texts)
        if (t.x == x && t.y == y) return t.text;
    return "-";
}

}  // namespace

TEST(DerbyLeaderLayout, EmptyTableShowsOnlyTheHeader) {
    DerbyHighScores scores;
    std::vector<HudText> texts;
    DerbyLeaderPanel::Layout(scores, 0, texts);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(At(texts, 20, 77), "Name");
    EXPECT_EQ(At(texts, 220, 77), "Team");
    EXPECT_EQ(At(texts, 390, 77), "HR");
}

// A result entered at rank 3 stands in the third row, numbered 3., and the rows below move down;
// the rows come from the table asked for only; a team's leading blanks are not drawn.
TEST(DerbyLeaderLayout, RowsOfTheTableWithRankBatterTeamAndHomeRuns) {
    DerbyHighScores scores;
    for (uint32_t h : {9u, 7u, 5u, 3u}) scores.Enter(1, {"  Comets", "B. Hitter" + std::to_string(h), h});
    scores.Enter(0, {"Hornets", "O. Ther", 50});
    ASSERT_EQ(scores.Enter(1, {"Hornets", "N. Ewcomer", 6}), 2);
    std::vector<HudText> texts;
    DerbyLeaderPanel::Layout(scores, 1, texts);
    struct Want {
        const char *rank, *batter, *team, *homeRuns;
    } want[] = {{"1.", "B. Hitter9", "Comets", "9"}, {"2.", "B. Hitter7", "Comets", "7"},
                {"3.", "N. Ewcomer", "Hornets", "6"}, {"4.", "B. Hitter5", "Comets", "5"},
                {"5.", "B. Hitter3", "Comets", "3"}};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        const int y = 99 + 21 * row;
        EXPECT_EQ(At(texts, 20, y), want[row].rank);
        EXPECT_EQ(At(texts, 35, y), want[row].batter);
        EXPECT_EQ(At(texts, 220, y), want[row].team);
        EXPECT_EQ(At(texts, 390, y), want[row].homeRuns);
    }
    // Rows without a batter stay blank, rank included.
    EXPECT_EQ(texts.size(), 3u + 5u * 4u);
    EXPECT_EQ(At(texts, 20, 99 + 21 * 5), "-");
}

TEST(DerbyLeaderLayout, AFullTableEndsAboveTheFrameBottom) {
    DerbyHighScores scores;
    for (uint32_t h = 20; h > 8; --h) scores.Enter(2, {"T", "P. " + std::to_string(h), h});
    std::vector<HudText> texts;
    DerbyLeaderPanel::Layout(scores, 2, texts);
    EXPECT_EQ(At(texts, 20, 99 + 21 * 9), "10.");
    EXPECT_EQ(At(texts, 390, 99 + 21 * 9), "11");
    for (const HudText& t : texts) EXPECT_LT(t.y, 309);
}
