#include "shell/ingame/SummaryPanel.h"

#include "shell/ingame/HudText.h"
#include "shell/ingame/ScreenRect.h"

SummaryPanel::SummaryPanel(const char* text) : nixControl(text) {}

SummaryPanel::~SummaryPanel() {
    delete mBacking;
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
