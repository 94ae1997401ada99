#pragma once
// The line score at the top left of the game window: the mode picture, and under it the innings,
// runs, hits and team names, or in the Home Run Derby the two batters with home runs and outs.
// Laid out from the match state on every visible frame; its text is drawn again only when the
// layout differs from the one drawn last.

#include <memory>
#include <vector>

#include "framework/nixControl.h"
#include "framework/nixScratchImage.h"
#include "game/field/TeamSquad.h"
#include "shell/ingame/HudText.h"

class MatchState;
class PlayerRecord;
class ScreenRect;
class TeamRecord;

class Scoreboard : public nixControl, public nixScratchImage {
public:
    static constexpr int TEXT_WIDTH = 413, DERBY_TEXT_WIDTH = 336, TEXT_HEIGHT = 87;
    static constexpr int TEXT_LEFT = 1, TEXT_TOP = 55;

    explicit Scoreboard(const char* text);
    ~Scoreboard() override;

    // With the Resolution setting 0 there is no picture, no backing and no font of its own, so
    // nothing is drawn.
    void Init(int left, int top, int right, int bottom, PlatformFont* windowFont, const char* pictureName);
    void Render(float t, float dt) override;
    int Process(nixSimpleWindow* owner, float dt) override { return 0; }
    bool CanFocus() const override { return false; }
    void SetVisible(bool visible) override;
    void ReleaseResources();

    // The texts of the regular line score: the upper row is the team that bats in the top half.
    // 'textHeight' is the font's height; the rows lie at 42 - th and 83 - th.
    static void LayoutGame(const MatchState& match, const TeamRecord* upper, const TeamRecord* lower, int textHeight,
                           std::vector<HudText>& out);
    // The derby's two batters (each side's chosen batter), home runs and outs.
    static void LayoutDerby(const MatchState& match, const PlayerRecord* upper, const PlayerRecord* lower,
                            int32_t outsLimit, int textHeight, std::vector<HudText>& out);

    MatchState* mMatch = nullptr;  // set by the game window; not owned
    // A Home Run Derby and its outs limit, set by the game window with the match state.
    bool mDerby = false;
    int32_t mOutsLimit = 10;
    // The play manager's two squads by side, set by the game window: the derby's match state keeps
    // none, so its batters are read here. Without them the match state's squads are drawn.
    RefPtr<TeamSquad> mSquads[2];

    NiImage* GetPicture() const { return mPicture; }
    ScreenRect* GetBacking() const { return mBacking; }
    // The texts of the last drawn frame.
    const std::vector<HudText>& GetTexts() const { return mTexts; }
    // How many times the text was drawn into its picture.
    int GetTextDrawCount() const { return mTextDraws; }

private:
    RefPtr<NiImage> mPicture;
    ScreenRect* mBacking = nullptr;
    std::unique_ptr<PlatformFont> mOwnFont;
    std::vector<HudText> mTexts;  // kept so that a frame allocates nothing once it has drawn
    // The text's own picture, with the texts, font and width it was drawn with.
    RefPtr<NiImage> mTextPicture;
    std::vector<HudText> mDrawnTexts;
    PlatformFont* mDrawnFont = nullptr;
    int mTextDraws = 0;
};
