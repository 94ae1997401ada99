// The game summary's columns from hand-made batting orders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/PlayerRecord.h"
#include "game/data/TeamRecord.h"
#include "shell/ingame/BoxScorePanel.h"

namespace {

// Checks the text list that BoxScorePanel::Layout makes for two columns, without drawing anything.
// Each test fills slots with records from Batter, runs Layout and looks texts up by exact pixel
// position. At gives the first match, or "-" where nothing stands, so a missing or shifted text
// fails as a plain mismatch.
std::string At(const std::vector<HudText>& texts, int x, int y) {
    for (const HudText& t : texts)
        if (t.x == x && t.y == y) return t.text;
    return "-";
}

// Game and season counters are set apart because H and AB show the game while Avg shows the
// season: slot 4 below is 1 for 3 in the game and 4 for 10 in the season, and must show .400, not
// .333.
RefPtr<PlayerRecord> Batter(const char* name, int hits, int atBats, int seasonHits, int seasonAtBats) {
    RefPtr<PlayerRecord> p = new PlayerRecord;
    p->SetName(name);
    p->mGameCounters[COUNTER_HITS] = hits;
    p->mGameCounters[COUNTER_AT_BATS] = atBats;
    p->mSeasonCounters[COUNTER_HITS] = seasonHits;
    p->mSeasonCounters[COUNTER_AT_BATS] = seasonAtBats;
    return p;
}

TEST(BoxScoreLayout, TenSlotsOfBothTeamsInOrder) {
    RefPtr<TeamRecord> visitors = new TeamRecord, home = new TeamRecord;
    visitors->SetName("  Comets");
    home->SetName("Hornets");
    std::vector<RefPtr<PlayerRecord>> keep;
    BoxScorePanel::Column left, right;
    left.team = visitors;
    right.team = home;
    for (int k = 0; k < 10; ++k) {
        keep.push_back(Batter(("Left Batter" + std::to_string(k)).c_str(), k % 3, 3, k, 10));
        keep.push_back(Batter(("Right Hitter" + std::to_string(k)).c_str(), 1, 4, 0, 0));
        // The left batter was pushed just before the right one, so it is second from the end.
        left.batters[k] = keep[keep.size() - 2];
        right.batters[k] = keep.back();
    }
    std::vector<HudText> texts;
    BoxScorePanel::Layout(left, right, texts);
    EXPECT_EQ(At(texts, 4, 77), "Comets");
    EXPECT_EQ(At(texts, 211, 77), "Hornets");
    for (auto [x, text] : std::vector<std::pair<int, std::string>>{
             {150, "H"}, {166, "AB"}, {186, "Avg"}, {358, "H"}, {375, "AB"}, {394, "Avg"}})
        EXPECT_EQ(At(texts, x, 77), text) << x;
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        const int y = 99 + 22 * k;
        EXPECT_EQ(At(texts, 4, y), "L. Batter" + std::to_string(k));
        EXPECT_EQ(At(texts, 148, y), std::to_string(k % 3));
        EXPECT_EQ(At(texts, 166, y), "3");
        EXPECT_EQ(At(texts, 186, y), k == 0 ? ".000" : "." + std::to_string(k) + "00");
        EXPECT_EQ(At(texts, 211, y), "R. Hitter" + std::to_string(k));
        EXPECT_EQ(At(texts, 356, y), "1");
        EXPECT_EQ(At(texts, 375, y), "4");
        EXPECT_EQ(At(texts, 394, y), ".000");  // no season at-bats
    }
    // The last row stands above y 319.
    EXPECT_EQ(At(texts, 4, 319), "-");
}

// The average is cut, not rounded, to three decimals, so 9999 / 10000 stays .999. A perfect 3 for
// 3 drops a decimal to keep four characters, and no at-bats gives .000.
TEST(BoxScoreLayout, AverageColumn) {
    struct Case {
        int hits, atBats;
        const char* shown;
    } cases[] = {{1, 3, ".333"}, {1, 20, ".050"}, {0, 5, ".000"}, {0, 0, ".000"},
                 {9999, 10000, ".999"}, {3, 3, "1.00"}};
    for (const Case& c : cases) {
        RefPtr<PlayerRecord> p = Batter("A B", 0, 0, c.hits, c.atBats);
        BoxScorePanel::Column left, right;
        left.batters[0] = p;
        std::vector<HudText> texts;
        BoxScorePanel::Layout(left, right, texts);
        EXPECT_EQ(At(texts, 186, 99), c.shown) << c.hits << "/" << c.atBats;
    }
}

TEST(BoxScoreLayout, AnEmptySlotLeavesItsRowBlank) {
    RefPtr<PlayerRecord> p = Batter("Only One", 2, 2, 2, 2);
    BoxScorePanel::Column left, right;
    left.batters[3] = p;
    std::vector<HudText> texts;
    BoxScorePanel::Layout(left, right, texts);
    EXPECT_EQ(At(texts, 4, 99), "-");
    // Slot 3 keeps its own row, 22 * 3 = 66 below the first; the empty slots before it do not pull
    // it up.
    EXPECT_EQ(At(texts, 4, 99 + 66), "O. One");
    EXPECT_EQ(At(texts, 211, 99 + 66), "-");
}

}  // namespace
