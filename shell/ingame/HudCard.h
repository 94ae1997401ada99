#pragma once
// The framed cards of the game window (the player card and the due-up card): white text on black,
// a white outline and a rule under the first line, drawn once when the subject changes into an
// image of their own and blitted every frame with black left out.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/nixControl.h"
#include "framework/nixScratchImage.h"
#include "shell/ingame/HudText.h"

class ScreenRect;

class HudCard : public nixControl, public nixScratchImage {
public:
    static constexpr int POINTS = 12;
    static constexpr int RULE_Y = 37;
    static constexpr int FIRST_LINE = 15, LINE_STEP = 17;

    explicit HudCard(const char* text);
    ~HudCard() override;

    // The rectangle, and with the Resolution setting non-zero a backing that is not shown yet.
    void SetPanelRect(int left, int top, int right, int bottom);
    // Shown flag and backing together; the control's own visible flag stays set.
    void SetVisible(bool shown) override;
    bool IsShown() const { return mShown; }
    void MarkDirty() { mDirty = true; }
    bool IsDirty() const { return mDirty; }

    void Render(float t, float dt) override;
    int Process(nixSimpleWindow* owner, float dt) override { return 0; }
    bool CanFocus() const override { return false; }

    // The card's text, one line per "\n", then a terminating NUL; nothing without a subject.
    virtual void Refresh(std::ostream& out) const = 0;
    virtual bool HasSubject() const = 0;

    // Where each line of the text stands on a card 'width' wide (baselines). With 'blockAfterFirst'
    // the first line is centred on its own and the others form one left-aligned block whose widest
    // line is centred; otherwise each line is centred.
    static void PlaceLines(const std::string& text, PlatformFont& font, int emHeight, int width, bool blockAfterFirst,
                           std::vector<HudText>& out);

    NiImage* GetCardImage() const { return mCard; }
    ScreenRect* GetBacking() const { return mBacking; }
    int GetCardWidth() const { return mWidth; }
    int GetCardHeight() const { return mHeight; }

protected:
    virtual bool CentresBlock() const { return false; }

private:
    // Draws the card anew into its own pixels; false when something could not be made.
    bool Redraw();

    ScreenRect* mBacking = nullptr;
    bool mDirty = false;
    std::unique_ptr<PlatformFont> mCardFont;
    int mEmHeight = 0;
    RefPtr<NiImage> mCard;
    RefPtr<NiRawImageData> mPixels;
    int mWidth = 0, mHeight = 0;
    bool mShown = false;
};
