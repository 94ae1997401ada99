#pragma once
// The bracket of the current level of a tournament, between its games: the eight teams, the
// winners and scores so far and, once a level is finished, its champion. "Continue" loads the next
// game behind a progress bar, shows the next level after a finished one, or returns to the main
// menu when the tournament is over for the player.

#include <cstdint>
#include <memory>
#include <string>

#include "shell/frontend/MenuWindow.h"

class GameSession;
class PlatformFont;

class StandingsWindow : public MenuWindow {
public:
    static constexpr int CONTINUE_ID = 40;
    static constexpr int BAR_ID = 41;
    static constexpr uint32_t DARK_TEXT = 0x0A0A0A;
    static constexpr uint32_t WHITE_TEXT = 0xFFFFFF;
    static constexpr const char* START_FAILED = "The next game of the tournament could not be loaded.";

    StandingsWindow();

    void Activated(int previousId) override;
    void Deactivated(int nextId) override;
    int Update(float t, float dt) override;
    void OnActivate(int id) override { OnContinue(id); }
    void OnContinue(int id);

    // The level's background picture and key colour (0 City .. 3 National).
    static const char* BackgroundOf(int32_t level);
    static uint32_t LevelColorOf(int32_t level);
    // Swaps the two when the second is greater, so that the first is the higher.
    static void OrderScores(int32_t& first, int32_t& second);
    // "( high - low )"; the review's wide form puts a blank before the second number.
    static std::string FormatScore(int32_t first, int32_t second, bool wide);
    // The name without the leading blanks that tell the default leagues apart.
    static const char* TrimName(const char* name);

    // Written by the game window when the player's team lost its tournament game.
    void SetKnockedOut(bool on) { mKnockedOut = on ? 1 : 0; }
    bool IsKnockedOut() const { return mKnockedOut != 0; }
    bool IsReview() const { return mReview != 0; }

private:
    GameSession* Session() const;
    void AddStandingsText(int id, int x, int y, int w, int h, const char* text, uint32_t keyColor, uint32_t textColor);
    void AddStandingsButton(int id, int x, int y, int w, int h, const char* text, uint32_t keyColor);
    void AddScore(GameSession& session, int id, int game, int x, int y, uint32_t keyColor, uint32_t textColor, bool wide);
    // Ends the tournament's game session: on every way out of the tournament nothing of it lives on.
    void EndTournament();
    static void OnFailureAnswer(int answer, void* window);

    std::unique_ptr<PlatformFont> mButtonFont;
    uint8_t mReview = 0;
    uint8_t mKnockedOut = 0;
};
