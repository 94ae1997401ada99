/*
 * Loads the pictures, backing and font of a summary panel and paints it in layers: frame, title,
 * then a scratch image holding the texts.
 */
#include "shell/ingame/SummaryPanel.h"

#include "shell/ingame/HudText.h"
#include "shell/ingame/ScreenRect.h"

SummaryPanel::SummaryPanel(const char* text) : nixControl(text) {}

SummaryPanel::~SummaryPanel() {
    delete mBacking;
    // mOwnFont is freed after this body, so the inherited mFont must stop pointing at it first.
    if (mOwnFont && mFont == mOwnFont.get()) mFont = nullptr;
}

void SummaryPanel::Init(int left, int top, int right, int bottom, PlatformFont* windowFont, const char* frameName,
                        const char* titleName) {
    mFont = windowFont;
    SetRect(left, top, right, bottom);
    if (!HudPanelsOn()) return;
    mBacking = new ScreenRect(left, top, right - left, bottom - top);
    mBacking->Show(true);
    if (frameName) mFrame = LoadHudPicture(frameName);
    if (titleName) mTitle = LoadHudPicture(titleName);
    mOwnFont = CreateHudFont(8);
    if (mOwnFont) mFont = mOwnFont.get();
}

void SummaryPanel::SetVisible(bool visible) {
    nixControl::SetVisible(visible);
    if (mBacking) mBacking->Show(visible);
}

// Both pictures are used unchecked, so a caller must make sure that mFrame and mTitle are loaded.
void SummaryPanel::DrawSummary(NiRenderer* renderer, int titleX, int titleY, const std::vector<HudText>& texts) {
    const int w = mFrame->GetWidth(), h = mFrame->GetHeight();
    renderer->Blit(mFrame, 0, w, 0, h, mLeft, mTop, 1);
    renderer->Blit(mTitle, 0, mTitle->GetWidth(), 0, mTitle->GetHeight(), mLeft + titleX, mTop + titleY, 1);
    PlatformDC* dc = GetDC(w, h);
    if (!dc) return;
    dc->FillRect({0, 0, w, h}, 0);
    PlatformFont* old = dc->SelectFont(mFont);
    // Each text's y is its bottom edge here. The old alignment and font are put back before the
    // context is released.
    int oldAlign = dc->SetTextAlign(PlatformDC::ALIGN_BOTTOM);
    dc->SetTextColor(0xFFFFFF);
    dc->SetBkColor(0);
    dc->SetBkMode(PlatformDC::TRANSPARENT);
    DrawHudTexts(dc, texts);
    dc->SetTextAlign(oldAlign);
    dc->SelectFont(old);
    ReleaseDC();
    renderer->Blit(GetImage(), 0, w, 0, h, mLeft, mTop, 1);
}
