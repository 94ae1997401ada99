#pragma once
// The Home Run Derby: league, outs limit, the first team and its batter, and a second team whose
// batter a second person plays or who is left out for a computed target. Rows step with Left and
// Right on their labels; "Play" loads the derby behind a progress bar, "Back" returns.

#include <cstdint>

#include "shell/frontend/MenuWindow.h"

class ChoiceButton;

class DerbySetupWindow : public MenuWindow {
public:
    enum Row {
        LEAGUE = 1,
        GAME_OUTS,
        FIRST_TEAM,
        FIRST_CONTROLLER,
        FIRST_PLAYER,
        SECOND_TEAM,
        SECOND_CONTROLLER,
        SECOND_PLAYER,
        PLAY,
        BACK
    };
    static constexpr int VALUE_ID = 100;
    static constexpr int BAR_ID = 11;
    // The second controller's choices.
    enum { SECOND_HUMAN = 0, SECOND_NONE = 1 };

    DerbySetupWindow() : MenuWindow(14, ROW_LABEL_SHORT) {}
    void Activated(int previousId) override;
    void OnActivate(int id) override;
    void OnLeft(int id) override { StepRow(id, -1); }
    void OnRight(int id) override { StepRow(id, +1); }

    // Empties the team row and lists every team of the league, generic ones included, in team-list
    // order; then selects the position.
    void FillTeamChoice(int valueId, int32_t league, int32_t selected);
    // Lists the ten players of the team the team row shows and selects the first; the row stays
    // empty when no such team exists.
    void FillPlayerChoice(int playerValueId, int teamValueId);
    // field += delta, wrapping within minimum .. maximum, and the row shows it.
    void StepChoice(int valueId, int delta, int32_t minimum, int32_t maximum, int32_t& field);
    // Starts the derby of the choices; nothing while a team row names no team.
    void StartDerby();

    int32_t GetValue(int row) const;
    ChoiceButton* Choice(int row);

private:
    void StepRow(int row, int delta);
    // The highest position of a row, -1 when it is empty.
    int32_t LastOf(int row);

    int32_t mLeague = 0, mOuts = 0;
    int32_t mFirstTeam = 1, mFirstController = 0, mFirstPlayer = 1;
    int32_t mSecondTeam = 0, mSecondController = SECOND_NONE, mSecondPlayer = 0;
};
