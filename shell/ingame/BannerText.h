#pragma once
// A banner of the game window: white text centred in its rectangle with a one-pixel white outline,
// on black that the blit leaves out, so the translucent backing and the game show through. The
// banner keeps its own picture, drawn again only when its text, font or size differs from the ones
// it was drawn with, and blits that picture on every frame it shows.

#include <string>

#include "framework/nixControl.h"
#include "framework/nixScratchImage.h"
#include "platform/NiImage.h"

class BannerText : public nixControl, public nixScratchImage {
public:
    explicit BannerText(const char* text) : nixControl(text) {}

    void Render(float t, float dt) override;
    int Process(nixSimpleWindow* owner, float dt) override { return 0; }
    bool CanFocus() const override { return false; }

    NiImage* GetPicture() const { return mPicture; }
    // How many times the banner was drawn into its picture.
    int GetDrawCount() const { return mDraws; }

private:
    RefPtr<NiImage> mPicture;
    // What the picture was drawn with.
    bool mDrawnHasText = false;
    std::string mDrawnText;
    PlatformFont* mDrawnFont = nullptr;
    int mDraws = 0;
};
