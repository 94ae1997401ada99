#pragma once
// A window of the table whose screen is not built yet: the menu background, its name and the
// buttons that lead on from it (at least one back to the main menu).

#include <string>
#include <vector>

#include "shell/frontend/MenuWindow.h"

class PlaceholderWindow : public MenuWindow {
public:
    struct Exit {
        const char* text;
        int target;
        bool endsGame;  // the current game is ended before the switch
    };

    PlaceholderWindow(const char* title, std::vector<Exit> exits, int escapeTarget = 0);
    void Activated(int previousId) override;
    void OnActivate(int id) override;
    void Tick(float dt) override;

    static constexpr int TITLE_ID = 20;
    // Shown from the next entry on.
    void SetTitle(const char* title) { mTitle = title ? title : ""; }

private:
    std::string mTitle;
    std::vector<Exit> mExits;
    int mEscapeTarget;
};
