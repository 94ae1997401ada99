#pragma once
// A banner of the game window: white text centred in its rectangle with a one-pixel white outline,
// on black that the blit leaves out, so the translucent backing and the game show through.

#include "framework/nixControl.h"
#include "framework/nixScratchImage.h"

class BannerText : public nixControl, public nixScratchImage {
public:
    explicit BannerText(const char* text) : nixControl(text) {}

    void Render(float t, float dt) override;
    int Process(nixSimpleWindow* owner, float dt) override { return 0; }
    bool CanFocus() const override { return false; }
};
