/*
 * Keeps the chosen league and team as two indexes and turns them into a started tournament. A
 * row's label has the id LEAGUE or TEAM and its value has VALUE_ID plus that id, so a step on a
 * label finds the value to change. StartTournament sets the next screen only after the game has
 * started; a failed check leaves this window open.
 */
#include "shell/frontend/TournamentSetupWindow.h"

#include "framework/nixRandom.h"
#include "game/data/TeamList.h"
#include "game/match/session/GameSession.h"
#include "shell/app/RevarazaApp.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/ChoiceButton.h"
#include "shell/frontend/StandingsWindow.h"

namespace {

// The position is the league number kept in mLeague: 0 Womens, 1 Mens, 2 Co-Rec. The same number
// selects the teams for the row and for the draw.
const char* const kLeagues[] = {"Womens", "Mens", "Co-Rec"};


}  // namespace

ChoiceButton* TournamentSetupWindow::Choice(int row) { return ChoiceAt(VALUE_ID + row); }

void TournamentSetupWindow::Activated(int previousId) {
    if (gRevarazaApp) gRevarazaApp->PlayMusic(true);
    nixSimpleWindow::Activated(previousId);
    AddBackground();
    // Both choices start from the first entry at each opening; earlier ones are not kept.
    mLeague = 0;
    mTeam = 0;
    AddMenuButton(LEAGUE, 75, 180, "League");
    if (ChoiceButton* league = AddChoiceRow(VALUE_ID + LEAGUE, 300, 180, 265, 27)) {
        for (int i = 0; i < 3; ++i) league->AddItem(kLeagues[i], i);
        league->Select(mLeague);
    }
    AddMenuButton(TEAM, 75, 208, "Team");
    AddChoiceRow(VALUE_ID + TEAM, 300, 208, 265, 24);
    AddMenuButton(PLAY, 75, 264, "Play");
    AddMenuButton(BACK, 510, 264, "Back");
    FillTeamChoice(VALUE_ID + TEAM, mLeague, mTeam);
}

void TournamentSetupWindow::FillTeamChoice(int valueId, int32_t league, int32_t selected) {
    FillTeamNames(valueId, league, selected, false);
}

void TournamentSetupWindow::Step(int row, int delta) {
    if (row == LEAGUE) {
        mLeague = WrapValue(mLeague, delta, 3);
        // The team index counts within one league's row, so it means nothing after a league change
        // and goes back to 0.
        mTeam = 0;
        FillTeamChoice(VALUE_ID + TEAM, mLeague, mTeam);
        if (ChoiceButton* league = Choice(LEAGUE)) league->Select(mLeague);
    } else if (row == TEAM) {
        ChoiceButton* team = Choice(TEAM);
        mTeam = WrapValue(mTeam, delta, team ? int(team->Count()) : 0);
        if (team) team->Select(mTeam);
    }
}

void TournamentSetupWindow::OnActivate(int id) {
    if (id == PLAY) {
        if (gRevarazaApp) gRevarazaApp->PlayMusic(false);
        // Gives the sound system an update right after the music call instead of leaving it until
        // the start has finished.
        UpdateSoundListener();
        StartTournament();
    } else if (id == BACK) {
        mNextWindow = SCREEN_MAIN_MENU;
    }
}

void TournamentSetupWindow::StartTournament() {
    TeamList* teams = gRevarazaApp ? gRevarazaApp->GetTeamList() : nullptr;
    if (!teams) return;
    // An empty team row names no team: nothing starts.
    ChoiceButton* row = Choice(TEAM);
    const char* name = row ? row->SelectedText() : "";
    if (!name || !*name) return;
    // The shown text decides who plays, not mTeam, which counts within the league's row and not
    // within the whole team list.
    TeamRecord* player = teams->At(teams->IndexOf(name));
    if (!player) return;
    RefPtr<TeamRecord> slots[GameSession::TEAM_SLOTS];
    // The draw comes before any other change, so too few teams costs no more than a message. The
    // application pointer needs no test from here on, since the team list was obtained through it.
    if (!GameSession::DrawTournamentField(*teams, mLeague, player, slots)) {
        gRevarazaApp->ShowMessage(RevarazaApp::MESSAGE_OK, nullptr, nullptr, TOO_FEW_TEAMS);
        return;
    }
    const int32_t field = int32_t(gRandom.Next() % 3);
    // The tournament starts without a bar; each game loads behind the standings' own.
    if (auto* standings = dynamic_cast<StandingsWindow*>(gRevarazaApp->GetScreen(SCREEN_STANDINGS)))
        standings->SetKnockedOut(false);
    if (gRevarazaApp->StartGame(GAME_TOURNAMENT, slots, field, 0, nullptr, nullptr)) {
        mNextWindow = SCREEN_STANDINGS;
        return;
    }
    // The player stays in the set-up with his choices, told why, and may choose again.
    gRevarazaApp->ReportStartFailure();
}
