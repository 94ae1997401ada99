#pragma once
// The way to the graphics, sound and controller options.

#include "shell/frontend/MenuWindow.h"

class OptionsMenuWindow : public MenuWindow {
public:
    OptionsMenuWindow() : MenuWindow(14, CENTRED_250) {}
    void Activated(int previousId) override;
    void OnActivate(int id) override;
    int Update(float t, float dt) override { return OptionsWindowUpdate(t, dt); }
};
