// The line score's texts from a match state set by hand, and the board drawn for real.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/TeamRecord.h"
#include "game/field/MatchState.h"
#include "platform/NiHeadlessRenderer.h"
#include "shell/ingame/Scoreboard.h"

namespace {

constexpr int TH = 13;  // a text height; the rows lie at 42 - th and 83 - th
constexpr int UPPER = 42 - TH, LOWER = 83 - TH;

// The text at (x, y); "-" when none is there.
std::string At(const std::vector<HudText>& texts, int x, int y) {
    for (const HudText& t : texts)
        if (t.x == x && t.y == y) return t.text;
    return "-";
}

RefPtr<TeamRecord> Team(const char* name, std::initializer_list<int> hits) {
    RefPtr<TeamRecord> team = new TeamRecord;
    team->SetName(name);
    int slot = 0;
    for (int h : hits) {
        RefPtr<PlayerRecord> p = new PlayerRecord;
        p->mGameCounters[COUNTER_HITS] = h;
        p->mSeasonCounters[COUNTER_HITS] = 50;  // season hits are not the board's
        team->SetPlayer(p, slot++);
    }
    return team;
}

// Runs of inning n: the visitors (team 0) n, the home team (team 1) 10 + n.
void FillLineScore(MatchState& match, int innings) {
    for (int n = 1; n <= innings; ++n) {
        match.SetInningRuns(0, n, n);
        match.SetInningRuns(1, n, 10 + n);
    }
}

TEST(ScoreboardLayout, InningColumnsAndTheLowerRowByHalf) {
    struct Case {
        int inning, half;
        std::vector<int> headings;                 // at x 115, 150, ... 325
        std::vector<std::pair<int, std::string>> upper, lower;  // column x and text ("-" none)
        std::string upperTotal, lowerTotal;
    } cases[] = {
        // Top of the fourth: the lower row stops at the third.
        {4, 0, {1, 2, 3, 4, 5, 6, 7}, {{115, "1"}, {220, "4"}, {255, "-"}}, {{115, "11"}, {185, "13"}, {220, "-"}},
         "10", "36"},
        // Once the bottom half is under way its inning shows.
        {4, 1, {1, 2, 3, 4, 5, 6, 7}, {{220, "4"}}, {{220, "14"}, {255, "-"}}, "10", "50"},
        // The seventh still fits.
        {7, 1, {1, 2, 3, 4, 5, 6, 7}, {{325, "7"}}, {{325, "17"}}, "28", "98"},
        // Past the seventh the board scrolls, and the totals keep the innings scrolled away.
        {9, 0, {3, 4, 5, 6, 7, 8, 9}, {{115, "3"}, {325, "9"}}, {{115, "13"}, {290, "18"}, {325, "-"}}, "45", "116"},
        {10, 1, {4, 5, 6, 7, 8, 9, 10}, {{115, "4"}, {325, "10"}}, {{325, "20"}}, "55", "155"},
    };
    RefPtr<TeamRecord> visitors = Team("Visitors", {1, 2, 0, 3});
    RefPtr<TeamRecord> home = Team("Home", {4});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "inning " << c.inning << " half " << c.half);
        MatchState match;
        FillLineScore(match, c.inning);
        match.mInning = c.inning;
        match.mHalf = c.half;
        std::vector<HudText> texts;
        Scoreboard::LayoutGame(match, visitors, home, TH, texts);
        for (int k = 0; k < 7; ++k) EXPECT_EQ(At(texts, 115 + 35 * k, 2), std::to_string(c.headings[k]));
        for (const auto& [x, text] : c.upper) EXPECT_EQ(At(texts, x, UPPER), text) << x;
        for (const auto& [x, text] : c.lower) EXPECT_EQ(At(texts, x, LOWER), text) << x;
        EXPECT_EQ(At(texts, 360, UPPER), c.upperTotal);
        EXPECT_EQ(At(texts, 360, LOWER), c.lowerTotal);
        EXPECT_EQ(At(texts, 360, 0), "R");
        EXPECT_EQ(At(texts, 395, 0), "H");
        // Game hits of the ten players, not season hits.
        EXPECT_EQ(At(texts, 395, UPPER), "6");
        EXPECT_EQ(At(texts, 395, LOWER), "4");
    }
}

TEST(ScoreboardLayout, NamesFromTheirFirstNonBlank) {
    struct Case {
        const char* stored;
        const char* shown;
    } cases[] = {{"   Blue Sox", "Blue Sox"}, {"Reds", "Reds"}, {" ", ""}, {"", ""}};
    for (const Case& c : cases) {
        MatchState match;
        std::vector<HudText> texts;
        RefPtr<TeamRecord> upper = Team(c.stored, {});
        RefPtr<TeamRecord> lower = Team("Home", {});
        Scoreboard::LayoutGame(match, upper, lower, TH, texts);
        EXPECT_EQ(At(texts, 4, UPPER), c.shown) << '"' << c.stored << '"';
        EXPECT_EQ(At(texts, 4, LOWER), "Home");
    }
}

TEST(ScoreboardLayout, DerbyBattersHomeRunsAndOuts) {
    struct Case {
        int half, outs, limit;
        std::string upperOuts, lowerOuts;
    } cases[] = {
        {0, 4, 15, "4", "-"},   // top half: the first batter's outs; the lower row's stay empty
        {1, 2, 15, "15", "2"},  // bottom half: the limit above, the second batter's outs below
        {1, 0, 20, "20", "0"},
    };
    RefPtr<PlayerRecord> first = new PlayerRecord, second = new PlayerRecord;
    first->SetName("Ada Longhit");
    second->SetName("Bo Fence");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.half);
        MatchState match;
        match.mHalf = c.half;
        match.mOuts = c.outs;
        match.SetInningRuns(0, 1, 7);
        match.SetInningRuns(1, 1, 3);
        std::vector<HudText> texts;
        Scoreboard::LayoutDerby(match, first, second, c.limit, TH, texts);
        EXPECT_EQ(At(texts, 276, 1), "HR");
        EXPECT_EQ(At(texts, 307, 1), "Outs");
        EXPECT_EQ(At(texts, 315, UPPER), c.upperOuts);
        EXPECT_EQ(At(texts, 315, LOWER), c.lowerOuts);
        EXPECT_EQ(At(texts, 4, UPPER), "A. Longhit");
        EXPECT_EQ(At(texts, 4, LOWER), "B. Fence");
        EXPECT_EQ(At(texts, 280, UPPER), "7");
        EXPECT_EQ(At(texts, 280, LOWER), "3");
    }
}

// Without its picture (the Resolution setting 0 loads none) the board draws nothing, yet it still
// follows SetVisible.
TEST(Scoreboard, WithoutItsPictureDrawsNothing) {
    RefPtr<NiHeadlessRenderer> renderer = new NiHeadlessRenderer;
    nixScratchImage::SetRenderer(renderer);
    MatchState match;
    Scoreboard board("");
    board.SetRect(10, 10, 425, 152);
    board.mMatch = &match;
    board.Render(0.0f, 0.0f);
    EXPECT_TRUE(renderer->GetCalls().empty());
    board.SetVisible(false);
    EXPECT_FALSE(board.IsVisible());
    board.SetVisible(true);
    EXPECT_TRUE(board.IsVisible());
    nixScratchImage::ReleaseSurface();
}

}  // namespace
