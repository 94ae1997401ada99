/*
 * Removes a chosen team in two stages, since the question is answered later through a callback.
 * AskDeleteTeam stores the team and shows the question; OnDeleteAnswer deletes on Yes and then
 * forgets the team. A failed save restores the list and leaves a message for Update to show.
 */
#include "shell/frontend/DeleteTeamWindow.h"

#include <cstdio>

#include "game/data/TeamList.h"
#include "shell/app/RevarazaApp.h"
#include "shell/app/ScreenTable.h"

void DeleteTeamWindow::OnActivate(int id) {
    if (id == ACTION) AskDeleteTeam();
    else if (id == BACK) mNextWindow = SCREEN_TEAMS_MENU;
}

void DeleteTeamWindow::AskDeleteTeam() {
    mTeamToDelete = SelectedTeam();
    if (!mTeamToDelete || !gRevarazaApp) return;
    char question[160];
    std::snprintf(question, sizeof question, QUESTION, mTeamToDelete->GetName());
    // The window itself travels as the context, because OnDeleteAnswer is static.
    gRevarazaApp->ShowMessage(RevarazaApp::MESSAGE_YES_NO, &DeleteTeamWindow::OnDeleteAnswer, this, question);
}

void DeleteTeamWindow::OnDeleteAnswer(int answer, void* context) {
    auto* window = static_cast<DeleteTeamWindow*>(context);
    if (!window) return;
    if (answer == 0 && window->mTeamToDelete) window->DeleteChosenTeam();
    window->mTeamToDelete = nullptr;
}

void DeleteTeamWindow::DeleteChosenTeam() {
    TeamList* teams = gRevarazaApp ? gRevarazaApp->GetTeamList() : nullptr;
    TeamDatabase* database = gRevarazaApp ? gRevarazaApp->GetTeamDatabase() : nullptr;
    if (!teams || !database) return;
    // The position is found before the removal, so a team taken from index 2 can return to index
    // 2.
    int index = -1;
    for (int i = 0; i < teams->Count() && index < 0; ++i)
        if (teams->At(i) == mTeamToDelete) index = i;
    if (index < 0) return;
    teams->Remove(mTeamToDelete);
    // Leaving for the teams menu depends on the file having been written.
    if (database->Save()) {
        mNextWindow = SCREEN_TEAMS_MENU;
        return;
    }
    // The team file still holds the team, so the list keeps it too, in its place.
    teams->Insert(index, mTeamToDelete);
    mPendingMessage = DELETE_FAILED_MESSAGE;
}

int DeleteTeamWindow::Update(float t, float dt) {
    if (!mPendingMessage.empty() && gRevarazaApp && !gRevarazaApp->IsMessageShown()) {
        // Copied and cleared first, so the message is shown once.
        const std::string text = mPendingMessage;
        mPendingMessage.clear();
        gRevarazaApp->ShowMessage(RevarazaApp::MESSAGE_OK, nullptr, this, text.c_str());
    }
    return MenuWindowUpdate(t, dt);
}

void DeleteTeamWindow::Deactivated(int nextId) {
    // Nothing pending survives into the next visit.
    mTeamToDelete = nullptr;
    mPendingMessage.clear();
    MenuWindow::Deactivated(nextId);
}
