#pragma once
// A tournament: the league and the player's team, stepped with Left and Right on the row labels.
// "Play" draws seven different opponents for each of the four levels from the league's generic
// teams, starts the tournament and opens the standings; "Back" returns to the main menu.

#include <cstdint>

#include "shell/frontend/MenuWindow.h"

class ChoiceButton;

class TournamentSetupWindow : public MenuWindow {
public:
    enum Row { LEAGUE = 1, TEAM, PLAY, BACK };
    static constexpr int VALUE_ID = 100;
    static constexpr const char* TOO_FEW_TEAMS =
        "This league has too few teams for a tournament: 28 opponent teams are needed.";

    TournamentSetupWindow() : MenuWindow(12, ROW_LABEL_NARROW) {}
    void Activated(int previousId) override;
    void OnActivate(int id) override;
    void OnLeft(int id) override { Step(id, -1); }
    void OnRight(int id) override { Step(id, +1); }

    // Empties the team row and lists the league's selectable teams in team-list order.
    void FillTeamChoice(int valueId, int32_t league, int32_t selected);
    // Draws the field and starts the tournament; the standings open when it started.
    void StartTournament();

    int32_t GetLeague() const { return mLeague; }
    int32_t GetTeam() const { return mTeam; }
    ChoiceButton* Choice(int row);

private:
    void Step(int row, int delta);

    int32_t mLeague = 0, mTeam = 0;
};
