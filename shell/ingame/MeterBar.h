#pragma once
// A progress bar: a sunken one-pixel border on a see-through box, filled from the left to a fraction.

#include "framework/nixControl.h"
#include "framework/nixScratchImage.h"

class MeterBar : public nixControl, public nixScratchImage {
public:
    explicit MeterBar(const char* text) : nixControl(text) {}

    void Render(float t, float dt) override;
    int Process(nixSimpleWindow*, float) override { return CONTROL_NONE; }
    bool CanFocus() const override { return false; }

    // 0 empty, 1 full; not clamped, the drawing is clipped to the bar.
    float mFillFraction = 0.0f;
};
