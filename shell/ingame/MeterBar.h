#pragma once
// The progress bar of the windows that load something long: a sunken one-pixel border on a black
// box (left out when blitted, so the picture behind shows through) and an orange-red fill.

#include "framework/nixControl.h"
#include "framework/nixScratchImage.h"

class MeterBar : public nixControl, public nixScratchImage {
public:
    explicit MeterBar(const char* text);

    void Render(float t, float dt) override;
    int Process(nixSimpleWindow* owner, float dt) override { return 0; }
    bool CanFocus() const override { return false; }

    // 0.0 empty to 1.0 full. Written by the owning window before it redraws; not clamped, the fill
    // is clipped to the bar.
    float mFillFraction = 0.0f;

    static constexpr uint32_t DARK_EDGE = 0x0A0A0A;
    static constexpr uint32_t LIGHT_EDGE = 0xC8C8C8;
    static constexpr uint32_t FILL_COLOR = 0x0836F5;
};
