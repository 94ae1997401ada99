#pragma once
// The window a match is played in (window 2). Each frame is a step, then a draw pass: the step reads
// Escape (the pause menu), F1 (the scoreboard pinned) and the mouse, counts down the panels and
// banners, advances the match through the game session and moves the sound with its camera; the
// draw renders the game scene and draws the head-up display over it (scoreboard, radar, player and
// due-up cards, five banner slots). When the game is over it runs the game-over sequence: the banner
// and the narrator's end cue, then the summary, then the game is handed back to the application.

#include <cfloat>
#include <cstdint>
#include <memory>

#include "framework/nixDebugInfo.h"
#include "framework/nixSimpleWindow.h"
#include "game/match/play/PlayManager.h"
#include "game/match/presentation/CameraDirector.h"

class BannerText;
class BoxScorePanel;
class CrowdAmbience;
class DerbyLeaderPanel;
class DiamondPanel;
class DueUpPanel;
class GameSession;
class PlayerStatsPanel;
class Scoreboard;
class ScreenRect;

class GameWindow : public nixSimpleWindow, public nixDebugInfo, public PlayListener, public CameraDirectorWindow {
public:
    static constexpr int BANNER_SLOTS = 5;
    static constexpr float GAME_OVER_BANNER_SECONDS = 11.0f;
    static constexpr float SUMMARY_SECONDS = 45.0f;
    static constexpr float PANEL_SECONDS = 10.0f;
    static constexpr float FOREVER = FLT_MAX;
    static constexpr int DEBUG_LINES = 25;
    enum ControlId { DIAMOND = 0, PLAYER_STATS = 1, SCOREBOARD = 2, DUE_UP = 3, SUMMARY = 4, FIRST_BANNER = 6 };

    GameWindow();
    ~GameWindow() override;

    void Enter(int) override {}
    void Leave(int) override {}
    void Activated(int previousId) override;
    void Deactivated(int nextId) override;
    int Update(float t, float dt) override;
    void Destroy() override;
    void OnActivate(int) override {}
    void OnDown(int) override {}
    void OnLeft(int) override {}
    void OnRight(int) override {}
    void OnUp(int) override {}

    // ---- what the match shows through the window
    void ShowBanner(const char* text, int32_t slot, float seconds) override;
    void ShowScoreboard(float seconds) override;
    void ShowPlayerStats(PlayerCharacter* batter) override;
    void ShowDueUp(TeamSquad* squad) override;
    bool IsPlayerStatsShown() override;
    void HideBanner(int slot);

    // ---- the debug overlay's lines: the batting side's runners (19), the first two joysticks'
    // buttons (21) and their held, released and pressed directions (22-24); the rest are empty.
    int GetDebugLineCount() override { return DEBUG_LINES; }
    void GetDebugLine(std::string& out, int line) override;

    // Where a banner of that size stands in its slot (0-4).
    static void PlaceBanner(int slot, int w, int h, int& left, int& top);

    // ---- read by tests and the camera
    bool IsScoreboardPinned() const { return mScoreboardPinned; }
    bool IsSummaryShown() const { return mSummaryShown; }
    float GetGameOverTimer() const { return mGameOverTimer; }
    int GetNextWindow() const { return mNextWindow; }
    BannerText* GetBanner(int slot) const { return slot >= 0 && slot < BANNER_SLOTS ? mBanners[slot] : nullptr; }
    float GetBannerTime(int slot) const { return slot >= 0 && slot < BANNER_SLOTS ? mBannerTimes[slot] : 0.0f; }
    Scoreboard* GetScoreboard() const { return mScoreboard; }
    DiamondPanel* GetDiamond() const { return mDiamond; }
    BoxScorePanel* GetBoxScore() const { return mBoxScore; }
    DerbyLeaderPanel* GetDerbyLeaders() const { return mDerbyLeaders; }
    PlayerStatsPanel* GetPlayerStats() const { return mPlayerStats; }
    DueUpPanel* GetDueUp() const { return mDueUp; }
    // The narrator's end cue chosen at the last game over (a row of the announcer's "over" table),
    // -1 for none.
    int32_t GetEndCue() const { return mEndCue; }

    // The row of the "over" table for a game's end: -1 in a derby.
    static int32_t ChooseEndCue(uint32_t gameType, bool humanLost, int32_t tournamentRound, uint32_t draw);

private:
    GameSession* Session() const;
    PlayManager* Manager() const;
    CrowdAmbience* Crowd() const;
    // The frame's two halves: everything that changes the game or the window's state, then the
    // picture of it.
    void Step(float t, float dt);
    void Draw(float t, float dt);
    void HandleKeys();
    // The scoreboard, the panels and the banners taken down.
    void DestroyHud();
    void UpdateCountdowns(float dt);
    void GameOverStep(float dt);
    void OnGameOver();
    void EndGame();
    void MeasureBannerText(const char* text, int& width, int& height) const;

    int mNextWindow = 0;
    DiamondPanel* mDiamond = nullptr;
    BoxScorePanel* mBoxScore = nullptr;
    DerbyLeaderPanel* mDerbyLeaders = nullptr;
    PlayerStatsPanel* mPlayerStats = nullptr;
    bool mPlayerStatsShown = false;
    float mPlayerStatsTime = 0.0f;
    DueUpPanel* mDueUp = nullptr;
    bool mDueUpShown = false;
    float mDueUpTime = 0.0f;
    Scoreboard* mScoreboard = nullptr;
    BannerText* mBanners[BANNER_SLOTS] = {};
    float mBannerTimes[BANNER_SLOTS] = {};
    ScreenRect* mBannerBackings[BANNER_SLOTS] = {};
    std::unique_ptr<PlatformFont> mBannerFont;
    float mScoreboardTime = 0.0f;
    bool mScoreboardPinned = false;
    bool mSummaryShown = false;
    float mGameOverTimer = -1.0f;
    float mFrameTime = 0.0f, mFrameDt = 0.0f;
    int32_t mEndCue = -1;
    bool mCoveredLastFrame = false;
};
