/*
 * Turns the match state into a list of positioned texts and blits them over a mode picture. Render
 * picks the two squads, has LayoutGame or LayoutDerby fill mTexts, and repaints the text picture
 * only if that list, the font or the width changed. Nothing is drawn until Init has loaded a
 * picture and mMatch is set. ReleaseResources undoes Init and also serves the destructor.
 */
#include "shell/ingame/Scoreboard.h"

#include <string>

#include "framework/nixFrameTrace.h"
#include "game/data/PlayerRecord.h"
#include "game/data/TeamRecord.h"
#include "game/field/MatchState.h"
#include "game/field/TeamSquad.h"
#include "shell/ingame/ScreenRect.h"

namespace {

void Add(std::vector<HudText>& out, int x, int y, const std::string& text) { out.push_back({x, y, text}); }
void Add(std::vector<HudText>& out, int x, int y, int32_t value) { out.push_back({x, y, std::to_string(value)}); }

// Sums the hit counters over the team's player slots; empty slots are skipped and a null team
// counts as 0.
int32_t GameHits(const TeamRecord* team) {
    int32_t hits = 0;
    if (!team) return 0;
    for (int i = 0; i < TeamRecord::kPlayerCount; ++i)
        if (const PlayerRecord* p = team->GetPlayer(i)) hits += p->mGameCounters[COUNTER_HITS];
    return hits;
}

}  // namespace

Scoreboard::Scoreboard(const char* text) : nixControl(text) {}

Scoreboard::~Scoreboard() { ReleaseResources(); }

void Scoreboard::Init(int left, int top, int right, int bottom, PlatformFont* windowFont, const char* pictureName) {
    mFont = windowFont;
    SetRect(left, top, right, bottom);
    // The font and rectangle are set before this return, but mPicture stays null, which makes
    // Render leave early.
    if (!HudPanelsOn()) return;
    mBacking = new ScreenRect(left, top, right - left, bottom - top);
    mBacking->Show(true);
    if (pictureName) mPicture = LoadHudPicture(pictureName);
    mOwnFont = CreateHudFont(8);
    if (mOwnFont) mFont = mOwnFont.get();
}

void Scoreboard::SetVisible(bool visible) {
    nixControl::SetVisible(visible);
    if (mBacking) mBacking->Show(visible);
}

void Scoreboard::ReleaseResources() {
    delete mBacking;
    mBacking = nullptr;
    mPicture = nullptr;
    mTextPicture = nullptr;
    mDrawnTexts.clear();
    mSquads[0] = mSquads[1] = nullptr;
    // mFont may point into mOwnFont, so it is cleared before the reset below frees that font; a
    // window font is left in place.
    if (mOwnFont && mFont == mOwnFont.get()) mFont = nullptr;
    mOwnFont.reset();
}

void Scoreboard::LayoutGame(const MatchState& match, const TeamRecord* upper, const TeamRecord* lower, int th,
                            std::vector<HudText>& out) {
    // A font height of 12 gives rows at 30 and 71: subtracting it keeps y + th at 42 and 83 for
    // any font.
    const int upperY = 42 - th, lowerY = 83 - th;
    const int32_t inning = match.GetInning();
    const bool bottomUnderWay = match.GetHalf() != 0;
    // Seven innings are shown; past the seventh the board scrolls.
    const int32_t first = inning > 7 ? inning - 7 : 0;
    // In inning 9 first is 2, so the headings run from 3 at x 115 to 9 at x 325.
    for (int k = 0; k < 7; ++k) Add(out, 115 + 35 * k, 2, first + 1 + k);
    Add(out, 360, 0, "R");
    Add(out, 395, 0, "H");
    Add(out, 395, upperY, GameHits(upper));
    Add(out, 395, lowerY, GameHits(lower));
    Add(out, 4, upperY, TeamNameText(upper));
    Add(out, 4, lowerY, TeamNameText(lower));
    int32_t upperTotal = 0, lowerTotal = 0;
    // Innings that have scrolled off are not drawn but still count in the totals: in inning 9
    // these are 1 and 2.
    for (int32_t n = 1; n <= first; ++n) {
        upperTotal += match.GetInningRuns(0, n);
        lowerTotal += match.GetInningRuns(1, n);
    }
    for (int32_t n = first + 1; n <= inning; ++n) {
        // Puts inning n under its heading: with first = 2, inning 3 lands at 80 + 35 = 115.
        const int x = 80 + 35 * (n - first);
        int32_t runs = match.GetInningRuns(0, n);
        Add(out, x, upperY, runs);
        upperTotal += runs;
        // The lower team's cell for the current inning stays blank until the bottom half begins;
        // earlier innings show both cells.
        if (n < inning || bottomUnderWay) {
            runs = match.GetInningRuns(1, n);
            Add(out, x, lowerY, runs);
            lowerTotal += runs;
        }
    }
    Add(out, 360, upperY, upperTotal);
    Add(out, 360, lowerY, lowerTotal);
}

void Scoreboard::LayoutDerby(const MatchState& match, const PlayerRecord* upper, const PlayerRecord* lower,
                             int32_t outsLimit, int th, std::vector<HudText>& out) {
    const int upperY = 42 - th, lowerY = 83 - th;
    Add(out, 276, 1, "HR");
    Add(out, 307, 1, "Outs");
    if (match.GetHalf() == 0) {
        Add(out, 315, upperY, match.GetOuts());
    } else {
        // In the second half the upper batter's turn is over, so that row shows the full limit
        // while the lower one counts: with a limit of 10 and 3 outs, 10 above 3.
        Add(out, 315, upperY, outsLimit);
        Add(out, 315, lowerY, match.GetOuts());
    }
    Add(out, 4, upperY, upper ? upper->GetShortName() : std::string());
    Add(out, 4, lowerY, lower ? lower->GetShortName() : std::string());
    // The derby's home runs are read as the runs of inning 1, index 0 for the upper batter and 1
    // for the lower.
    Add(out, 280, upperY, match.GetInningRuns(0, 1));
    Add(out, 280, lowerY, match.GetInningRuns(1, 1));
}

void Scoreboard::Render(float t, float dt) {
    NiRenderer* renderer = GetRenderer();
    if (!renderer || !mPicture || !mMatch) return;
    renderer->Blit(mPicture, 0, mPicture->GetWidth(), 0, mPicture->GetHeight(), mLeft, mTop, 1);
    // Side 1 bats in the top half: its squad is the upper row.
    TeamSquad* upper = mSquads[1] ? mSquads[1].Get() : mMatch->GetTeam(1);
    TeamSquad* lower = mSquads[0] ? mSquads[0].Get() : mMatch->GetTeam(0);
    const bool derby = mDerby;
    const int width = derby ? DERBY_TEXT_WIDTH : TEXT_WIDTH;
    const int th = mFont ? mFont->GetHeight() : 0;
    // The layout functions only append, so the previous frame's texts must go first.
    mTexts.clear();
    if (derby) {
        // A missing squad or character gives a null record, which LayoutDerby shows as an empty
        // name.
        auto batter = [](TeamSquad* s) -> PlayerRecord* {
            PlayerCharacter* c = s ? s->GetCharacter(0) : nullptr;
            return c ? c->GetRecord() : nullptr;
        };
        LayoutDerby(*mMatch, batter(upper), batter(lower), mOutsLimit, th, mTexts);
    } else {
        LayoutGame(*mMatch, upper ? upper->GetTeam() : nullptr, lower ? lower->GetTeam() : nullptr, th, mTexts);
    }
    if (!mTextPicture || mTextPicture->GetWidth() != width || mDrawnFont != mFont || mTexts != mDrawnTexts) {
        // The picture is replaced only when its width changes, as between 413 and 336; otherwise
        // its pixels are reused.
        if (!mTextPicture || mTextPicture->GetWidth() != width)
            mTextPicture = new NiImage(new NiRawImageData(width, TEXT_HEIGHT, NiRawImageData::RGB24));
        PlatformDC dc(mTextPicture->GetRawData()->GetPixels(), width, TEXT_HEIGHT);
        // A reused picture still holds the old texts, so it is blacked out before drawing.
        dc.FillRect({0, 0, width, TEXT_HEIGHT}, 0);
        dc.SelectFont(mFont);
        dc.SetTextColor(0xFFFFFF);
        dc.SetBkColor(0);
        dc.SetBkMode(PlatformDC::TRANSPARENT);
        DrawHudTexts(&dc, mTexts);
        mTextPicture->MarkChanged();
        mDrawnTexts = mTexts;
        mDrawnFont = mFont;
        ++mTextDraws;
        nixFrameTrace::CountRedraw();
    }
    renderer->Blit(mTextPicture, 0, width, 0, TEXT_HEIGHT, mLeft + TEXT_LEFT, mTop + TEXT_TOP, 1);
}
