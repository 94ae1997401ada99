#pragma once
// The list of the player's own teams; "Edit" opens the chosen one in the team editor.

#include "shell/frontend/TeamSelectWindow.h"

class EditTeamSelectWindow : public TeamSelectWindow {
public:
    EditTeamSelectWindow() : TeamSelectWindow("Edit") {}
    void OnActivate(int id) override;

private:
    void EditSelectedTeam();
};
