#pragma once
// What the edit-team and delete-team windows share: the list of the player's own teams (those not
// generated with the default leagues) in ascending byte-wise order, the window's action button and
// "Back" to the teams menu.

#include <memory>
#include <string>

#include "shell/frontend/MenuWindow.h"

class PlatformFont;
class TeamRecord;

class TeamSelectWindow : public MenuWindow {
public:
    enum Control { BACKGROUND = 0, LIST = 1, ACTION = 2, BACK = 3 };

    explicit TeamSelectWindow(const char* actionText);
    ~TeamSelectWindow() override;

    void Activated(int previousId) override;
    void Destroy() override;

    // The first of the player's teams named exactly as the list's selection; null when nothing is
    // selected or no such team exists.
    TeamRecord* SelectedTeam() const;

protected:
    const char* mActionText;
    std::unique_ptr<PlatformFont> mButtonFont;
};
