/*
 * Lays out a card's text and draws it with its frame into a pixel buffer the card owns, then blits
 * the resulting image each frame. A subclass supplies the text through Refresh and says through
 * HasSubject whether there is anything to show. Marking the card dirty only sets a flag; the
 * drawing waits for the next Render that finds the card shown and with a subject. SetPanelRect has
 * to come before the first drawing, since the buffer takes its size from the rectangle once and
 * keeps it.
 */
#include "shell/ingame/HudCard.h"

#include <algorithm>
#include <cstring>

#include "framework/nixFrameTrace.h"
#include "shell/ingame/ScreenRect.h"

HudCard::HudCard(const char* text) : nixControl(text) {
    mCardFont = CreateHudFont(POINTS);
    // Adding 36 rounds to the nearest pixel: at 96 pixels per inch, 12 points give (1152 + 36) /
    // 72 = 16.
    mEmHeight = (POINTS * PlatformFont::LOGICAL_DPI + 36) / 72;
}

HudCard::~HudCard() { delete mBacking; }

void HudCard::SetPanelRect(int left, int top, int right, int bottom) {
    SetRect(left, top, right, bottom);
    delete mBacking;
    mBacking = HudPanelsOn() ? new ScreenRect(left, top, right - left, bottom - top) : nullptr;
}

void HudCard::SetVisible(bool shown) {
    mShown = shown;
    if (mBacking) mBacking->Show(shown);
}

void HudCard::PlaceLines(const std::string& text, PlatformFont& font, int emHeight, int width, bool blockAfterFirst,
                         std::vector<HudText>& out) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // A NUL ends the text; empty pieces are skipped, so single blanks hold a line's place.
        std::string piece = text.substr(start, end - start);
        // Refresh puts its NUL after the last newline; that one-character piece is cut to nothing
        // here and dropped.
        piece.resize(std::strlen(piece.c_str()));
        if (!piece.empty()) lines.push_back(piece);
        start = end + 1;
    }
    // Ascent less the internal leading: the em height less the descent.
    const int y0 = emHeight - font.GetDescent() + FIRST_LINE;
    int widest = 0;
    std::vector<int> widths;
    for (const std::string& line : lines) {
        widths.push_back(font.TextWidth(line.data(), line.size()));
        widest = std::max(widest, widths.back());
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        int x = (width - widths[i]) / 2;
        // The widest line is taken over all lines, the first included: on a card 200 wide with a
        // first line of 120 and others of at most 80, the block starts at 40, not 60.
        if (blockAfterFirst && i > 0) x = (width - widest) / 2;
        out.push_back({x, y0 + LINE_STEP * int(i), lines[i]});
    }
}

bool HudCard::Redraw() {
    if (!mPixels) {
        mWidth = mRight - mLeft + 1;
        mHeight = mBottom - mTop + 1;
        if (mWidth <= 0 || mHeight <= 0) return false;
        mPixels = new NiRawImageData(mWidth, mHeight, NiRawImageData::RGB24);
    }
    std::memset(mPixels->GetPixels(), 0, mPixels->GetSize());
    PlatformDC dc(mPixels->GetPixels(), mWidth, mHeight);
    dc.SetPenColor(0xFFFFFF);
    dc.MoveTo(0, 0);
    dc.LineTo(mWidth - 1, 0);
    dc.LineTo(mWidth - 1, mHeight - 1);
    dc.LineTo(0, mHeight - 1);
    dc.LineTo(0, 0);
    dc.MoveTo(0, RULE_Y);
    dc.LineTo(mWidth - 1, RULE_Y);
    std::ostringstream text;
    Refresh(text);
    std::vector<HudText> placed;
    PlaceLines(text.str(), *mCardFont, mEmHeight, mWidth, CentresBlock(), placed);
    dc.SelectFont(mCardFont.get());
    dc.SetTextAlign(PlatformDC::ALIGN_BASELINE);
    dc.SetBkMode(PlatformDC::TRANSPARENT);
    dc.SetTextColor(0xFFFFFF);
    DrawHudTexts(&dc, placed);
    // The card keeps its image: drawn into again, it is uploaded again into the same texture.
    if (mCard) mCard->MarkChanged();
    else mCard = NiImage::Create(mPixels, 2, 7);
    nixFrameTrace::CountRedraw();
    return bool(mCard);
}

void HudCard::Render(float t, float dt) {
    NiRenderer* renderer = GetRenderer();
    // Leaving before the flag is read keeps a hidden card dirty, so it is drawn once it is shown.
    if (!renderer || !mCardFont || !mShown || !HasSubject()) return;
    if (mDirty) {
        // A card that cannot be drawn keeps the previous one until the next subject.
        mDirty = false;
        Redraw();
    }
    if (mCard) renderer->Blit(mCard, 0, mWidth, 0, mHeight, mLeft, mTop, 1);
}
