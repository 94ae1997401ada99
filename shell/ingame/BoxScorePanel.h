#pragma once
// The game summary at the end of a game: both batting orders with each batter's hits and at-bats
// of the game and season average, on a frame with a title that names the kind of game.

#include <memory>
#include <vector>

#include "framework/nixControl.h"
#include "framework/nixScratchImage.h"
#include "shell/ingame/HudText.h"

class MatchState;
class PlayerRecord;
class ScreenRect;
class TeamRecord;
class TeamSquad;

class BoxScorePanel : public nixControl, public nixScratchImage {
public:
    static constexpr int TITLE_X = 98, TITLE_Y = 6;

    // One team's column: its name and its batters in batting-order slots 0-9.
    struct Column {
        const TeamRecord* team = nullptr;
        const PlayerRecord* batters[10] = {};
    };

    explicit BoxScorePanel(const char* text);
    ~BoxScorePanel() override;

    // With the Resolution setting 0 nothing is loaded and the panel never draws.
    void Init(int left, int top, int right, int bottom, PlatformFont* windowFont, const char* frameName,
              const char* titleName);
    void Render(float t, float dt) override;
    int Process(nixSimpleWindow* owner, float dt) override { return 0; }
    bool CanFocus() const override { return false; }
    void SetVisible(bool visible) override;

    // The texts (bottom-left placed) of the left team, which bats in the top half, and the right team.
    static void Layout(const Column& left, const Column& right, std::vector<HudText>& out);
    // A squad's column in batting order.
    static void GatherColumn(const TeamSquad* squad, Column& out);

    MatchState* mMatch = nullptr;  // the game on screen; set by the game window, not owned
    NiImage* GetFrame() const { return mFrame; }
    NiImage* GetTitle() const { return mTitle; }

private:
    RefPtr<NiImage> mFrame, mTitle;
    ScreenRect* mBacking = nullptr;
    std::unique_ptr<PlatformFont> mOwnFont;
    std::vector<HudText> mTexts;
};
