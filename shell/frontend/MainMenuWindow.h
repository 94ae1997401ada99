#pragma once
// The hub of the front end: single game, tournament, Home Run Derby, load, options, edit teams, quit.

#include "shell/frontend/MenuWindow.h"

class MainMenuWindow : public MenuWindow {
public:
    MainMenuWindow() : MenuWindow(14, CENTRED_250) {}
    void Activated(int previousId) override;
    void OnActivate(int id) override;
};
