#pragma once
// The game summary at the end of a game: both batting orders with each batter's hits and at-bats
// of the game and season average, on a frame with a title that names the kind of game.

#include <vector>

#include "shell/ingame/HudText.h"
#include "shell/ingame/SummaryPanel.h"

class MatchState;
class PlayerRecord;
class TeamRecord;
class TeamSquad;

class BoxScorePanel : public SummaryPanel {
public:
    static constexpr int TITLE_X = 98, TITLE_Y = 6;

    // One team's column: its name and its batters in batting-order slots 0-9.
    struct Column {
        const TeamRecord* team = nullptr;
        const PlayerRecord* batters[10] = {};
    };

    explicit BoxScorePanel(const char* text);
    void Render(float t, float dt) override;

    // The texts (bottom-left placed) of the left team, which bats in the top half, and the right team.
    static void Layout(const Column& left, const Column& right, std::vector<HudText>& out);
    // A squad's column in batting order.
    static void GatherColumn(const TeamSquad* squad, Column& out);

    MatchState* mMatch = nullptr;  // the game on screen; set by the game window, not owned

private:
    std::vector<HudText> mTexts;
};
