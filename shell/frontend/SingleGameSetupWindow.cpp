/*
 * Keeps the choices for one game as small indexes, shows them as rows of label and value, and
 * turns them into the arguments of RevarazaApp::StartGame. A label's id is its row number and its
 * value control's id is VALUE_ID plus that number, which is how Choice finds it. Step moves an
 * index and the shown choice together, and a change of league refills both team rows. StartGame
 * looks the teams up by their shown names and sets mNextWindow once the game has started.
 */
#include "shell/frontend/SingleGameSetupWindow.h"

#include <cstring>

#include "game/data/TeamList.h"
#include "shell/app/RevarazaApp.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/ChoiceButton.h"
#include "shell/frontend/qvtInterfaceScene.h"

namespace {

const char* const kLeagues[] = {"Womens", "Mens", "Co-Rec"};
const char* const kLevels[] = {"City", "State", "Regions", "Nationals"};
const char* const kFields[] = {"Razud Ovuru Vari", "Beantown", "Valley View Fields"};
const char* const kControllers[] = {"Human", "Computer"};

struct RowLayout {
    const char* label;
    int y;
    int valueHeight;
};

// In the order of the Row enum, which starts at 1, so row r is kRows[r - 1]: AWAY_TEAM is 4 and
// finds the fourth entry. Reordering one without the other would put labels on the wrong rows.
const RowLayout kRows[] = {
    {"League", 155, 27},    {"Level", 183, 27},           {"Field", 211, 27},     {"Away Team", 239, 35},
    {"Away Controller", 267, 27}, {"Home Team", 295, 35}, {"Home Controller", 323, 27},
};



}  // namespace

ChoiceButton* SingleGameSetupWindow::Choice(int row) { return ChoiceAt(VALUE_ID + row); }

void SingleGameSetupWindow::Activated(int previousId) {
    if (gRevarazaApp) gRevarazaApp->PlayMusic(true);
    nixSimpleWindow::Activated(previousId);
    AddBackground();
    // Each entry into the window starts from the same choices: the first league, level and field,
    // a human at home against a computer, and two different team indexes.
    mLeague = mLevel = mField = 0;
    mHomeTeam = 0;
    mHomeController = 0;
    mAwayTeam = 1;
    mAwayController = 1;
    for (int r = LEAGUE; r <= HOME_CONTROLLER; ++r) {
        const RowLayout& row = kRows[r - 1];
        AddMenuButton(r, 75, row.y, row.label);
        // The Field row, for example, has label id 3 and value id 103. Label ids are what OnLeft
        // and OnRight pass to Step, so the two ranges must stay apart.
        ChoiceButton* choice = AddChoiceRow(VALUE_ID + r, 300, row.y, 265, row.valueHeight);
        switch (r) {
            case LEAGUE: AddChoices(choice, kLeagues, 3, mLeague); break;
            case LEVEL: AddChoices(choice, kLevels, 4, mLevel); break;
            case FIELD: AddChoices(choice, kFields, 3, mField); break;
            case AWAY_CONTROLLER: AddChoices(choice, kControllers, 2, mAwayController); break;
            case HOME_CONTROLLER: AddChoices(choice, kControllers, 2, mHomeController); break;
            // The team rows get no choices here, because their names depend on the league; they
            // are filled after the loop, when both controls have been added.
            default: break;
        }
    }
    AddMenuButton(PLAY, 75, 365, "Play");
    AddMenuButton(BACK, 510, 365, "Back");
    FillTeamChoice(VALUE_ID + HOME_TEAM, mLeague, mHomeTeam);
    FillTeamChoice(VALUE_ID + AWAY_TEAM, mLeague, mAwayTeam);
}

void SingleGameSetupWindow::FillTeamChoice(int valueId, int32_t league, int32_t selected) {
    FillTeamNames(valueId, league, selected, false);
}

int32_t SingleGameSetupWindow::GetValue(int row) const {
    switch (row) {
        case LEAGUE: return mLeague;
        case LEVEL: return mLevel;
        case FIELD: return mField;
        case AWAY_TEAM: return mAwayTeam;
        case AWAY_CONTROLLER: return mAwayController;
        case HOME_TEAM: return mHomeTeam;
        case HOME_CONTROLLER: return mHomeController;
        // PLAY, BACK and unknown ids hold no value.
        default: return -1;
    }
}

// Moves a row's index by delta and shows the result. The fixed rows have known counts, which must
// match the tables above; a team row asks its control, since the number of teams varies with the
// league. PLAY and BACK return before anything changes.
void SingleGameSetupWindow::Step(int row, int delta) {
    ChoiceButton* choice = Choice(row);
    int32_t* value = nullptr;
    int count = 0;
    switch (row) {
        case LEAGUE: value = &mLeague; count = 3; break;
        case LEVEL: value = &mLevel; count = 4; break;
        case FIELD: value = &mField; count = 3; break;
        case AWAY_TEAM: value = &mAwayTeam; count = choice ? int(choice->Count()) : 0; break;
        case AWAY_CONTROLLER: value = &mAwayController; count = 2; break;
        case HOME_TEAM: value = &mHomeTeam; count = choice ? int(choice->Count()) : 0; break;
        case HOME_CONTROLLER: value = &mHomeController; count = 2; break;
        default: return;
    }
    *value = WrapValue(*value, delta, count);
    if (choice) choice->Select(*value);
    if (row == LEAGUE) {
        // The old indexes counted within the previous league's teams and mean nothing in the new
        // one, so both start over before the rows are refilled.
        mHomeTeam = 0;
        mAwayTeam = 1;
        FillTeamChoice(VALUE_ID + HOME_TEAM, mLeague, mHomeTeam);
        FillTeamChoice(VALUE_ID + AWAY_TEAM, mLeague, mAwayTeam);
    }
}

void SingleGameSetupWindow::OnActivate(int id) {
    if (id == PLAY) {
        if (gRevarazaApp) gRevarazaApp->PlayMusic(false);
        UpdateSoundListener();
        // No switch is asked for here: StartGame does that itself, and only on success.
        StartGame();
    } else if (id == BACK) {
        mNextWindow = SCREEN_MAIN_MENU;
    }
}

void SingleGameSetupWindow::StartGame() {
    RefPtr<TeamRecord> slots[RevarazaApp::TEAM_SLOTS];
    TeamList* teams = gRevarazaApp ? gRevarazaApp->GetTeamList() : nullptr;
    if (!teams) return;
    // Home and away each human (0) or computer (1).
    static const int32_t kGameTypes[2][2] = {{0, 1}, {3, 2}};
    // Home picks the row and away the column: human at home against a computer gives
    // kGameTypes[0][1] = 1, the reverse gives 3, and two computers give 2. The & 1 keeps both
    // indexes inside the table.
    int32_t gameType = kGameTypes[mHomeController & 1][mAwayController & 1];
    ChoiceButton* home = Choice(HOME_TEAM);
    ChoiceButton* away = Choice(AWAY_TEAM);
    // An empty team row names no team: a game needs two.
    const char* homeName = home ? home->SelectedText() : "";
    const char* awayName = away ? away->SelectedText() : "";
    if (!*homeName || !*awayName) return;
    // Looked up by name because a team's place in the row counts only the listed teams and need
    // not be its place in the whole team list. Slot 0 is home, slot 1 away.
    slots[0] = teams->At(teams->IndexOf(homeName));
    slots[1] = teams->At(teams->IndexOf(awayName));
    if (!slots[0] || !slots[1]) return;
    // Added after both teams are found, so the early returns above leave the window as it was, and
    // before StartGame, whose progress callback is given this window.
    AddProgressBar(BAR_ID, 30, 455, 610, 470);
    ChoiceButton* level = Choice(LEVEL);
    // The level is taken from what the row shows; the stored index stands in when the control is
    // missing.
    int32_t levelChoice = level ? level->GetSelected() : mLevel;
    if (gRevarazaApp->StartGame(gameType, slots, mField, levelChoice, &MenuWindow::OnStartProgress, this)) {
        mNextWindow = SCREEN_GAME;
        return;
    }
    // The player stays in the set-up with his choices, told why, and may choose again.
    gRevarazaApp->ReportStartFailure();
}
