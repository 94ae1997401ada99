#pragma once
// The end-of-derby summary in place of the box score: the top ten of the outs limit just played,
// with rank, batter, team and home runs, on the summary frame with a title naming the limit.

#include <memory>
#include <vector>

#include "framework/nixControl.h"
#include "framework/nixScratchImage.h"
#include "shell/ingame/HudText.h"

class DerbyHighScores;
class GameSession;
class PlayManager;
class ScreenRect;

class DerbyLeaderPanel : public nixControl, public nixScratchImage {
public:
    static constexpr int TITLE_X = 99, TITLE_Y = 7;

    explicit DerbyLeaderPanel(const char* text);
    ~DerbyLeaderPanel() override;

    // With the Resolution setting 0 nothing is loaded and the panel never draws.
    void Init(int left, int top, int right, int bottom, PlatformFont* windowFont, const char* frameName,
              const char* titleName);
    void Render(float t, float dt) override;
    int Process(nixSimpleWindow* owner, float dt) override { return 0; }
    bool CanFocus() const override { return false; }
    void SetVisible(bool visible) override;

    // The title picture of an outs limit.
    static const char* TitleFor(int outsLimit);
    // The header and the filled rows of one table, bottom-left placed; empty rows stay blank.
    static void Layout(const DerbyHighScores& scores, int table, std::vector<HudText>& out);

    // The derby on screen; set by the game window, not owned.
    PlayManager* mManager = nullptr;
    GameSession* mSession = nullptr;
    NiImage* GetFrame() const { return mFrame; }
    NiImage* GetTitle() const { return mTitle; }
    const std::vector<HudText>& GetTexts() const { return mTexts; }

private:
    RefPtr<NiImage> mFrame, mTitle;
    ScreenRect* mBacking = nullptr;
    std::unique_ptr<PlatformFont> mOwnFont;
    std::vector<HudText> mTexts;
};
