#pragma once
// The teams menu: creates a new Mens, Womens or Co-Rec team and opens it in the team editor, or
// leads to the lists of the player's own teams for editing or deleting them.

#include <cstdint>

#include "shell/frontend/MenuWindow.h"

class TeamList;

class TeamsMenuWindow : public MenuWindow {
public:
    enum Button { CREATE_MENS = 1, CREATE_WOMENS, CREATE_CO_REC, EDIT_TEAM, DELETE_TEAM, BACK };

    static constexpr const char* NO_TEAMS_TO_EDIT = "There are not teams for you to edit.";
    static constexpr const char* NO_TEAMS_TO_DELETE = "There are not teams for you to delete.";

    TeamsMenuWindow() : MenuWindow(14, CENTRED_300) {}
    void Activated(int previousId) override;
    void OnActivate(int id) override;

    // A new team of ten default players for the league, handed to the editor as a new team; the
    // menu stays when it cannot be made.
    void CreateTeam(uint32_t league);
    // Whether the list holds a team the player made (one not generated with the default leagues).
    static bool HasUserTeams(const TeamList* teams);
};
