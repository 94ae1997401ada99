#pragma once
// What the end-of-game summaries share: a frame picture with a title picture on it, over a shaded
// screen rectangle, drawn in the panels' own small face; the panel never takes the focus.

#include <memory>
#include <vector>

#include "framework/nixControl.h"
#include "framework/nixScratchImage.h"
#include "shell/ingame/HudText.h"

class ScreenRect;

class SummaryPanel : public nixControl, public nixScratchImage {
public:
    explicit SummaryPanel(const char* text);
    ~SummaryPanel() override;

    // With the Resolution setting 0 nothing is loaded and the panel never draws.
    void Init(int left, int top, int right, int bottom, PlatformFont* windowFont, const char* frameName,
              const char* titleName);
    int Process(nixSimpleWindow* owner, float dt) override { return 0; }
    bool CanFocus() const override { return false; }
    void SetVisible(bool visible) override;

    NiImage* GetFrame() const { return mFrame; }
    NiImage* GetTitle() const { return mTitle; }

protected:
    // The frame at the panel's place with the title at (titleX, titleY) on it, then the texts drawn
    // white in the panel's face over the frame; without a device context, only the pictures.
    void DrawSummary(NiRenderer* renderer, int titleX, int titleY, const std::vector<HudText>& texts);

    RefPtr<NiImage> mFrame, mTitle;

private:
    ScreenRect* mBacking = nullptr;
    std::unique_ptr<PlatformFont> mOwnFont;
};
