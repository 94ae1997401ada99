#pragma once
// The list of the player's own teams; "Delete" asks whether the chosen team should go and, on Yes,
// removes it from the team list and writes the team file.

#include <string>

#include "game/data/TeamRecord.h"
#include "shell/frontend/TeamSelectWindow.h"

class DeleteTeamWindow : public TeamSelectWindow {
public:
    static constexpr const char* QUESTION = "Are you sure you would like to delete the team '%s'?";
    static constexpr const char* DELETE_FAILED_MESSAGE =
        "The team could not be deleted: the team file cannot be written.";

    DeleteTeamWindow() : TeamSelectWindow("Delete") {}
    int Update(float t, float dt) override;
    void OnActivate(int id) override;
    void Deactivated(int nextId) override;

    // The message box's answer: 0 Yes, 1 No.
    static void OnDeleteAnswer(int answer, void* window);
    TeamRecord* GetTeamToDelete() const { return mTeamToDelete; }

private:
    void AskDeleteTeam();
    void DeleteChosenTeam();

    RefPtr<TeamRecord> mTeamToDelete;
    // Shown once the question's box has closed (one box at a time).
    std::string mPendingMessage;
};
