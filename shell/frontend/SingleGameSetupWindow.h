#pragma once
// A single game: league, level, field, both teams and who plays each side, stepped with Left and
// Right on the row labels; "Play" loads the game behind a progress bar, "Back" returns.

#include <cstdint>

#include "shell/frontend/MenuWindow.h"

class SingleGameSetupWindow : public MenuWindow {
public:
    enum Row { LEAGUE = 1, LEVEL, FIELD, AWAY_TEAM, AWAY_CONTROLLER, HOME_TEAM, HOME_CONTROLLER, PLAY, BACK };
    static constexpr int VALUE_ID = 100;
    static constexpr int BAR_ID = 10;

    SingleGameSetupWindow() : MenuWindow(14, ROW_LABEL_LEFT) {}
    void Activated(int previousId) override;
    void OnActivate(int id) override;
    void OnLeft(int id) override { Step(id, -1); }
    void OnRight(int id) override { Step(id, +1); }

    // Empties the team row and lists the league's selectable teams in team-list order.
    void FillTeamChoice(int valueId, int32_t league, int32_t selected);
    void StartGame();

    int32_t GetValue(int row) const;

private:
    void Step(int row, int delta);
    // The row's value field; null when it is missing.
    ChoiceButton* Choice(int row);

    int32_t mLeague = 0, mLevel = 0, mField = 0;
    int32_t mHomeTeam = 0, mHomeController = 0, mAwayTeam = 1, mAwayController = 1;
};
