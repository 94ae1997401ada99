/*
 * Turns the list's action button into a hand-over: the team editor is given the selected record
 * first and becomes the next window only then, so without a selection or an editor the list stays.
 */
#include "shell/frontend/EditTeamSelectWindow.h"

#include "shell/app/RevarazaApp.h"
#include "shell/app/ScreenTable.h"
#include "shell/frontend/TeamEditorWindow.h"

void EditTeamSelectWindow::OnActivate(int id) {
    if (id == ACTION) EditSelectedTeam();
    else if (id == BACK) mNextWindow = SCREEN_TEAMS_MENU;
}

void EditTeamSelectWindow::EditSelectedTeam() {
    TeamRecord* team = SelectedTeam();
    auto* editor = theApp ? dynamic_cast<TeamEditorWindow*>(theApp->GetScreen(SCREEN_TEAM_EDITOR)) : nullptr;
    if (!team || !editor) return;
    editor->SetTeam(team, false);
    mNextWindow = SCREEN_TEAM_EDITOR;
}
