// The player card and the due-up card: their texts, where the lines stand, and the card drawn.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/NiHeadlessRenderer.h"
#include "shell/ingame/DueUpPanel.h"
#include "shell/ingame/PlayerStatsPanel.h"

namespace {

// Splits a card's text into lines. Refresh closes its text with a NUL, which is checked and
// dropped first, or it would show up as one more line after the last newline. getline adds no
// entry for a closing newline. The checks are EXPECT because ASSERT cannot be used in a function
// that returns a value.
std::vector<std::string> Lines(const HudCard& card) {
    std::ostringstream text;
    card.Refresh(text);
    std::string s = text.str();
    EXPECT_FALSE(s.empty());
    if (!s.empty()) {
        EXPECT_EQ(s.back(), '\0');
        s.pop_back();
    }
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Home runs and RBI are fixed, so the expected lines can hold 4 and 17 as constants while hits and
// at-bats drive the average.
RefPtr<PlayerRecord> Player(const char* name, int hits, int atBats) {
    RefPtr<PlayerRecord> p = new PlayerRecord;
    p->SetName(name);
    p->mSeasonCounters[COUNTER_HITS] = hits;
    p->mSeasonCounters[COUNTER_AT_BATS] = atBats;
    p->mSeasonCounters[COUNTER_HOME_RUNS] = 4;
    p->mSeasonCounters[COUNTER_RBI] = 17;
    return p;
}

// The averages lie on both sides of a rounding edge: 1999 / 2000 is 0.9995 and shows as 1.000,
// 1998 / 2000 is 0.999 and keeps the short form. No at-bats must give .000 although the quotient
// is undefined.
TEST(PlayerStatsCard, SevenLines) {
    struct Case {
        const char* name;
        int hits, atBats;
        std::string first, average;
    } cases[] = {
        {"Casey Mudd", 1, 3, "C. Mudd", ".333"},
        {"Casey Mudd", 3, 3, "C. Mudd", "1.000"},
        {"Casey Mudd", 1999, 2000, "C. Mudd", "1.000"},  // 0.9995 rounds up to the full form
        {"Casey Mudd", 1998, 2000, "C. Mudd", ".999"},
        {"Casey Mudd", 0, 0, "C. Mudd", ".000"},
        {"", 0, 0, " ", ".000"},  // a blank keeps the name's line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.hits << "/" << c.atBats);
        PlayerStatsPanel card("");
        RefPtr<PlayerRecord> p = Player(c.name, c.hits, c.atBats);
        card.SetPlayer(p);
        std::vector<std::string> want = {c.first, " ", "Avg: " + c.average, "HR: 4", "RBI: 17",
                                         "AB: " + std::to_string(c.atBats), "Hits: " + std::to_string(c.hits)};
        EXPECT_EQ(Lines(card), want);
    }
    // Without a player Refresh writes nothing, not even the closing NUL, so this cannot go through
    // Lines, which expects some text.
    std::ostringstream none;
    PlayerStatsPanel card("");
    card.Refresh(none);
    EXPECT_TRUE(none.str().empty());
}

TEST(DueUpCard, ThreeBattersWithTheirSlots) {
    RefPtr<PlayerRecord> a = Player("Al Ames", 1, 3), b = Player("", 0, 0), c = Player("Cy Cole", 5, 5);
    PlayerRecord* batters[3] = {a, b, c};
    // After the ninth slot the order wraps.
    const int32_t slots[3] = {9, 0, 1};
    std::ostringstream text;
    DueUpPanel::WriteText(text, batters, slots);
    std::string s = text.str();
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.back(), '\0');
    // The NUL is cut off before comparing because a literal compared with a std::string ends at
    // its first NUL. Slots count from 0 and print from 1, so 9, 0, 1 become 10, 1, 2.
    EXPECT_EQ(s.substr(0, s.size() - 1),
              "Due Up:\n \n"
              "10. A. Ames\n    Avg: .333\n \n"
              "1.  \n    Avg: .000\n \n"
              "2. C. Cole\n    Avg: 1.000\n \n");
}

class CardPlacement : public ::testing::Test {
protected:
    // A missing font is a fatal failure here, which keeps the test bodies from running and
    // dereferencing a null mFont.
    void SetUp() override {
        mFont = CreateHudFont(HudCard::POINTS);
        ASSERT_TRUE(mFont);
    }
    std::unique_ptr<PlatformFont> mFont;
    static constexpr int EM = 16, WIDTH = 153;
};

TEST_F(CardPlacement, EachLineCentredOnThePlayerCard) {
    std::vector<HudText> placed;
    HudCard::PlaceLines("C. Mudd\n \nAvg: .333\nHR: 4\n\0", *mFont, EM, WIDTH, false, placed);
    // The blank line keeps an entry of its own, and the closing newline starts no fifth one.
    ASSERT_EQ(placed.size(), 4u);
    // y is a baseline. The first line's descent ends at 16 + 15 = 31 whatever the font, clear of
    // the rule at 37; each further line stands 17 lower, one more than the em.
    const int y0 = EM - mFont->GetDescent() + 15;
    for (size_t i = 0; i < placed.size(); ++i) {
        const std::string& t = placed[i].text;
        EXPECT_EQ(placed[i].x, (WIDTH - mFont->TextWidth(t.data(), t.size())) / 2) << t;
        EXPECT_EQ(placed[i].y, y0 + 17 * int(i)) << t;
    }
    // The name stands above the rule, the figures below it.
    EXPECT_LT(placed[0].y + mFont->GetDescent(), HudCard::RULE_Y);
    EXPECT_GT(placed[2].y - mFont->GetAscent(), HudCard::RULE_Y);
}

TEST_F(CardPlacement, DueUpHeadingCentredAloneAndTheBatterLinesShareOneX) {
    std::vector<HudText> placed;
    HudCard::PlaceLines("Due Up:\n \n10. A. Ames\n    Avg: .333\n \n1. B. Bo\n", *mFont, EM, WIDTH, true, placed);
    ASSERT_EQ(placed.size(), 6u);
    int headingWidth = mFont->TextWidth("Due Up:", 7);
    EXPECT_EQ(placed[0].x, (WIDTH - headingWidth) / 2);
    // The lines after the heading are centred as one block: the widest of them sets the left edge
    // for the rest.
    int widest = 0;
    for (size_t i = 1; i < placed.size(); ++i)
        widest = std::max(widest, mFont->TextWidth(placed[i].text.data(), placed[i].text.size()));
    for (size_t i = 1; i < placed.size(); ++i) EXPECT_EQ(placed[i].x, (WIDTH - widest) / 2) << placed[i].text;
    EXPECT_NE(placed[0].x, placed[2].x);
}

// The card drawn: a white outline, the rule at y 37, text in white; blitted with black left out,
// and drawn again only for a new subject.
TEST(HudCardDraw, OutlineRuleAndTextDrawnOncePerSubject) {
    RefPtr<NiHeadlessRenderer> renderer = new NiHeadlessRenderer;
    nixScratchImage::SetRenderer(renderer);
    PlayerStatsPanel card("");
    // Both corners belong to the panel, so the image is 630 - 478 + 1 = 153 wide and 276 - 140 + 1
    // = 137 high.
    card.SetPanelRect(478, 140, 630, 276);
    RefPtr<PlayerRecord> p = Player("Casey Mudd", 1, 3);
    card.Render(0, 0);  // hidden, without a player: nothing
    EXPECT_TRUE(renderer->GetCalls().empty());
    card.SetPlayer(p);
    card.MarkDirty();
    card.SetVisible(true);
    card.Render(0, 0);
    RefPtr<NiImage> image = card.GetCardImage();  // held, so the comparisons below meet a live image
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 153);
    EXPECT_EQ(image->GetHeight(), 137);
    // Three bytes per pixel, rows packed without padding: (70, 136) starts at byte (136 * 153 +
    // 70) * 3 = 62634.
    auto px = [&](int x, int y) {
        const uint8_t* q = image->GetRawData()->GetPixels() + (size_t(y) * image->GetWidth() + x) * 3;
        return std::vector<int>{q[0], q[1], q[2]};
    };
    const std::vector<int> white{255, 255, 255}, black{0, 0, 0};
    EXPECT_EQ(px(0, 60), white);
    EXPECT_EQ(px(152, 60), white);
    EXPECT_EQ(px(70, 0), white);
    EXPECT_EQ(px(70, 136), white);
    EXPECT_EQ(px(70, HudCard::RULE_Y), white);
    EXPECT_EQ(px(70, HudCard::RULE_Y + 1), black);
    int ink = 0;
    // The ranges leave out the white outline and the rule, so only the name's pixels can count.
    for (int y = 1; y < HudCard::RULE_Y; ++y)
        for (int x = 1; x < 152; ++x) ink += px(x, y)[0] > 128;
    EXPECT_GT(ink, 20);  // the name above the rule

    ASSERT_EQ(renderer->GetCalls().size(), 1u);
    EXPECT_EQ(renderer->GetCalls()[0].what, "blit");
    EXPECT_EQ(renderer->GetCalls()[0].x, 478);
    EXPECT_EQ(renderer->GetCalls()[0].y, 140);
    EXPECT_EQ(renderer->GetCalls()[0].flag, 1);
    const uint32_t drawn = image->GetChangeCount();
    // A copy, since the next subject overwrites these same pixels in place.
    const std::vector<uint8_t> first(image->GetRawData()->GetPixels(),
                                     image->GetRawData()->GetPixels() + image->GetRawData()->GetSize());
    card.Render(0, 0);
    EXPECT_EQ(card.GetCardImage(), image.Get());  // the same subject: only blitted
    EXPECT_EQ(image->GetChangeCount(), drawn);
    // A new subject is drawn into the same image, which says it changed: the renderer uploads it
    // again into the texture it has rather than making one for every batter.
    RefPtr<PlayerRecord> next = Player("Robin Ortega", 2, 7);
    card.SetPlayer(next);
    card.MarkDirty();
    card.Render(0, 0);
    EXPECT_EQ(card.GetCardImage(), image.Get());
    EXPECT_NE(image->GetChangeCount(), drawn);
    EXPECT_NE(std::vector<uint8_t>(image->GetRawData()->GetPixels(),
                                   image->GetRawData()->GetPixels() + image->GetRawData()->GetSize()),
              first);
    card.SetVisible(false);
    renderer->ClearCalls();
    card.Render(0, 0);
    EXPECT_TRUE(renderer->GetCalls().empty());
    // The renderer was handed over through a static call and outlives this test unless it is let
    // go here.
    nixScratchImage::ReleaseSurface();
}

}  // namespace
