#pragma once
// The whole screen cleared to the application's background colour: what a window whose background
// picture is missing shows behind its controls, in place of the last screen's picture.

#include "framework/nixControl.h"

class BackgroundFill : public nixControl {
public:
    BackgroundFill() : nixControl("") {}

    void Render(float t, float dt) override;
    int Process(nixSimpleWindow* owner, float dt) override { return CONTROL_NONE; }
    bool CanFocus() const override { return false; }
};
