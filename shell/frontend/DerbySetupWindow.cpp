/*
 * Sets up a derby from eight value rows and starts it. Each row has a field holding its current
 * index and a ChoiceButton showing the matching text, and StepRow changes both together. The rows
 * depend on each other: the league decides the team lists, and each team decides its player list,
 * so they are refilled in that order. Play turns the chosen names back into team records and hands
 * them to the application with the two batters.
 */
#include "shell/frontend/DerbySetupWindow.h"

#include "game/data/TeamList.h"
#include "game/match/session/GameSession.h"
#include "shell/app/RevarazaApp.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/ChoiceButton.h"

namespace {

// A position in these lists is the value kept in the matching field, so reordering one changes
// what a stored number means.
const char* const kLeagues[] = {"Womens", "Mens", "Co-Rec"};
const char* const kOuts[] = {"10 Out", "15 Out", "20 Out"};
const char* const kFirstControllers[] = {"Human", "Computer"};
const char* const kSecondControllers[] = {"Human", "None"};

// Indexed by row number less one, so the labels must follow the order of the row ids.
const char* const kLabels[] = {"League",      "Game Outs",         "First Team",         "First Controller",
                               "First Team Player", "Second Team", "Second Controller", "Second Team Player"};
// Row r stands at 157 + (r - 1) * 25: the first at 157 and the eighth at 332, above the buttons at
// 372.
constexpr int kFirstRowY = 157;
constexpr int kRowStep = 25;
constexpr int kButtonsY = 372;


}  // namespace

// Takes a row number, while the control itself lies under VALUE_ID plus that number.
ChoiceButton* DerbySetupWindow::Choice(int row) { return ChoiceAt(VALUE_ID + row); }

void DerbySetupWindow::Activated(int previousId) {
    if (gRevarazaApp) gRevarazaApp->PlayMusic(true);
    nixSimpleWindow::Activated(previousId);
    AddBackground();
    // Every visit starts again from these defaults. The two team fields differ, so the sides do
    // not begin on the same index.
    mLeague = mOuts = 0;
    mFirstTeam = 1;
    mFirstController = 0;
    mFirstPlayer = 1;
    mSecondTeam = 0;
    mSecondController = SECOND_NONE;
    mSecondPlayer = 0;
    for (int r = LEAGUE; r <= SECOND_PLAYER; ++r) {
        const int y = kFirstRowY + (r - 1) * kRowStep;
        AddMenuButton(r, 75, y, kLabels[r - 1]);
        ChoiceButton* choice = AddChoiceRow(VALUE_ID + r, 300, y, 265, 24);
        switch (r) {
            case LEAGUE: AddChoices(choice, kLeagues, 3, mLeague); break;
            case GAME_OUTS: AddChoices(choice, kOuts, 3, mOuts); break;
            case FIRST_CONTROLLER: AddChoices(choice, kFirstControllers, 2, mFirstController); break;
            case SECOND_CONTROLLER: AddChoices(choice, kSecondControllers, 2, mSecondController); break;
            default: break;
        }
    }
    AddMenuButton(PLAY, 75, kButtonsY, "Play");
    AddMenuButton(BACK, 510, kButtonsY, "Back");
    // The team rows come first because FillPlayerChoice reads the team from the text its row
    // shows.
    FillTeamChoice(VALUE_ID + SECOND_TEAM, mLeague, mSecondTeam);
    FillTeamChoice(VALUE_ID + FIRST_TEAM, mLeague, mFirstTeam);
    FillPlayerChoice(VALUE_ID + SECOND_PLAYER, VALUE_ID + SECOND_TEAM);
    FillPlayerChoice(VALUE_ID + FIRST_PLAYER, VALUE_ID + FIRST_TEAM);
    // Filling a player row selects player 0, so the wanted player is selected afterwards; without
    // this the first row would show player 0 while mFirstPlayer is 1.
    if (ChoiceButton* second = Choice(SECOND_PLAYER)) second->Select(mSecondPlayer);
    if (ChoiceButton* first = Choice(FIRST_PLAYER)) first->Select(mFirstPlayer);
}

void DerbySetupWindow::FillTeamChoice(int valueId, int32_t league, int32_t selected) {
    FillTeamNames(valueId, league, selected, true);
}

// Both arguments are control ids, so VALUE_ID is taken off before Choice adds it again. Without a
// team the list stays empty.
void DerbySetupWindow::FillPlayerChoice(int playerValueId, int teamValueId) {
    ChoiceButton* players = Choice(playerValueId - VALUE_ID);
    ChoiceButton* teamRow = Choice(teamValueId - VALUE_ID);
    TeamList* teams = gRevarazaApp ? gRevarazaApp->GetTeamList() : nullptr;
    if (!players) return;
    players->Clear();
    const char* name = teamRow ? teamRow->SelectedText() : "";
    TeamRecord* team = teams && *name ? teams->At(teams->IndexOf(name)) : nullptr;
    if (!team) return;
    // The key is the player's index in the team, the same number that StartDerby passes on as the
    // batter.
    for (int i = 0; i < TeamRecord::kPlayerCount; ++i)
        if (PlayerRecord* player = team->GetPlayer(i)) players->AddItem(player->GetName(), i);
    players->Select(0);
}

// Wraps at both ends: with a range of 0 to 2, a step of 1 from 2 gives 3 and returns to 0, and a
// step of -1 from 0 goes to 2. A larger step past an end also lands on the opposite end, not
// further in.
void DerbySetupWindow::StepChoice(int valueId, int delta, int32_t minimum, int32_t maximum, int32_t& field) {
    field += delta;
    if (field > maximum) field = minimum;
    if (field < minimum) field = maximum;
    if (ChoiceButton* choice = Choice(valueId - VALUE_ID)) choice->Select(field);
}

// Gives -1 for an empty row as well as for a missing one.
int32_t DerbySetupWindow::LastOf(int row) {
    ChoiceButton* choice = Choice(row);
    return choice ? int32_t(choice->Count()) - 1 : -1;
}

int32_t DerbySetupWindow::GetValue(int row) const {
    switch (row) {
        case LEAGUE: return mLeague;
        case GAME_OUTS: return mOuts;
        case FIRST_TEAM: return mFirstTeam;
        case FIRST_CONTROLLER: return mFirstController;
        case FIRST_PLAYER: return mFirstPlayer;
        case SECOND_TEAM: return mSecondTeam;
        case SECOND_CONTROLLER: return mSecondController;
        case SECOND_PLAYER: return mSecondPlayer;
        default: return -1;
    }
}

void DerbySetupWindow::StepRow(int row, int delta) {
    const int valueId = VALUE_ID + row;
    switch (row) {
        case LEAGUE:
            StepChoice(valueId, delta, 0, 2, mLeague);
            // The old team and player indices belong to the previous league, so they go back to
            // the starting teams and to player 0 before the lists are refilled.
            mSecondPlayer = mFirstPlayer = 0;
            mSecondTeam = 0;
            mFirstTeam = 1;
            FillTeamChoice(VALUE_ID + SECOND_TEAM, mLeague, mSecondTeam);
            FillTeamChoice(VALUE_ID + FIRST_TEAM, mLeague, mFirstTeam);
            FillPlayerChoice(VALUE_ID + SECOND_PLAYER, VALUE_ID + SECOND_TEAM);
            FillPlayerChoice(VALUE_ID + FIRST_PLAYER, VALUE_ID + FIRST_TEAM);
            break;
        case GAME_OUTS: StepChoice(valueId, delta, 0, 2, mOuts); break;
        // Every team of the row can be chosen, however many the league holds.
        case FIRST_TEAM:
            // An empty list has no valid index: with a maximum of -1, a step back from 0 would
            // leave -1 in the field.
            if (LastOf(row) < 0) return;
            StepChoice(valueId, delta, 0, LastOf(row), mFirstTeam);
            // Matches the player 0 that FillPlayerChoice selects for the new team.
            mFirstPlayer = 0;
            FillPlayerChoice(VALUE_ID + FIRST_PLAYER, valueId);
            break;
        case FIRST_PLAYER: StepChoice(valueId, delta, 0, TeamRecord::kPlayerCount - 1, mFirstPlayer); break;
        case SECOND_TEAM:
            // The same guard as for the first team, against an empty list.
            if (LastOf(row) < 0) return;
            StepChoice(valueId, delta, 0, LastOf(row), mSecondTeam);
            mSecondPlayer = 0;
            FillPlayerChoice(VALUE_ID + SECOND_PLAYER, valueId);
            break;
        case SECOND_CONTROLLER: StepChoice(valueId, delta, 0, 1, mSecondController); break;
        case SECOND_PLAYER: StepChoice(valueId, delta, 0, TeamRecord::kPlayerCount - 1, mSecondPlayer); break;
        default: break;  // the first batter is always a person's
    }
}

void DerbySetupWindow::OnActivate(int id) {
    if (id == PLAY) {
        if (gRevarazaApp) gRevarazaApp->PlayMusic(false);
        UpdateSoundListener();
        StartDerby();
    } else if (id == BACK) {
        mNextWindow = SCREEN_MAIN_MENU;
    }
}

// Returns without starting anything when the team list, a team name or a team record is missing.
void DerbySetupWindow::StartDerby() {
    RefPtr<TeamRecord> slots[RevarazaApp::TEAM_SLOTS];
    TeamList* teams = gRevarazaApp ? gRevarazaApp->GetTeamList() : nullptr;
    if (!teams) return;
    // A human second controller makes it a derby for both sides; otherwise the target type is
    // played.
    const int32_t gameType = mSecondController == SECOND_HUMAN ? GAME_DERBY_BOTH : GAME_DERBY_TARGET;
    ChoiceButton* second = Choice(SECOND_TEAM);
    ChoiceButton* first = Choice(FIRST_TEAM);
    // An empty team row names no team: a derby needs two.
    const char* secondName = second ? second->SelectedText() : "";
    const char* firstName = first ? first->SelectedText() : "";
    if (!*secondName || !*firstName) return;
    // The second team goes into slot 0 and the first into slot 1. The batters below are listed in
    // the same order and must stay so, or each would be looked up in the other's team.
    slots[0] = teams->At(teams->IndexOf(secondName));
    slots[1] = teams->At(teams->IndexOf(firstName));
    if (!slots[0] || !slots[1]) return;
    int32_t batters[2] = {mSecondPlayer, mFirstPlayer};
    // Added before the start, which is given OnStartProgress to report through.
    AddProgressBar(BAR_ID, 30, 455, 610, 470);
    ChoiceButton* outs = Choice(GAME_OUTS);
    // The row's own selection is used, with the field standing in when the row could not be made.
    const int32_t outsChoice = outs ? outs->GetSelected() : mOuts;
    // The application pointer needs no test here, since a non-null team list was obtained through
    // it.
    if (gRevarazaApp->StartDerby(gameType, slots, batters, &MenuWindow::OnStartProgress, this, outsChoice)) {
        mNextWindow = SCREEN_GAME;
        return;
    }
    // The player stays in the set-up with his choices, told why, and may choose again.
    gRevarazaApp->ReportStartFailure();
}
