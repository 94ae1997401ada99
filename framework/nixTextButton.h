#pragma once
// Text buttons and static texts: the text drawn once per state (normal, focused, pressed) on the
// button's background colour into a cached engine image, which is blitted with the background keyed
// out; every later frame only blits. A change of text draws the states anew on their next use.

#include <cstdint>
#include <vector>

#include "framework/nixControl.h"
#include "framework/nixScratchImage.h"
#include "platform/NiImage.h"

class nixTextButton : public nixControl, public nixScratchImage {
public:
    static constexpr uint32_t NORMAL_TEXT_COLOR = 0x0A0A0A;
    static constexpr uint32_t PRESSED_TEXT_COLOR = 0xB33F21;
    static constexpr uint32_t FOCUSED_TEXT_COLOR = 0x0836F5;
    static constexpr uint32_t SHADOW_COLOR = 0x505050;
    // Also the colour key of the cached images: pixels of exactly this colour become transparent.
    static constexpr uint32_t BACKGROUND_COLOR = 0xDFDFDF;
    static constexpr int MAX_TEXT = 255;

    explicit nixTextButton(const char* text);
    ~nixTextButton() override;

    bool OnMouseDown(int x, int y, float t, float dt) override;
    int OnMouseUp(int x, int y, float t, float dt) override;
    bool OnMouseOver(int x, int y, float t, float dt) override { return false; }
    void Render(float t, float dt) override;
    int Process(nixSimpleWindow* owner, float dt) override;
    void SetText(const char* text) override;
    bool CanFocus() const override { return true; }

    // Takes effect when a state is next drawn.
    void SetShadow(bool on) { mShadow = on; }
    void SetBorder(bool on) { mBorder = on; }
    bool IsPressed() const { return mPressed; }
    // The button's own colours, today's constants by default; they take effect when a state is
    // next drawn.
    uint32_t mNormalColor = NORMAL_TEXT_COLOR;
    uint32_t mPressedColor = PRESSED_TEXT_COLOR;
    uint32_t mFocusedColor = FOCUSED_TEXT_COLOR;
    uint32_t mBackgroundColor = BACKGROUND_COLOR;

    enum State { NORMAL = 0, FOCUSED = 1, PRESSED = 2 };
    // The cached image of a state; null until it is drawn.
    NiImage* GetStateImage(State state) const { return mImages[state]; }

    // The keys of a focused button: Return activates, claimed arrows report their codes.
    static int ButtonKeys(uint32_t keyClaims);

protected:
    bool DrawState(State state);

    RefPtr<NiImage> mImages[3];
    RefPtr<NiRawImageData> mRaw[3];
    // The drawing surface (3 bytes a pixel, top row first) and the size it was made for.
    std::vector<uint8_t> mSurface;
    int mSurfaceWidth = 0, mSurfaceHeight = 0;
    int mWidth = 0, mHeight = 0;
    bool mPressed = false;
    bool mShadow = false;
    bool mBorder = false;
};

// A text drawn like a button that never takes the focus.
class nixStaticText : public nixTextButton {
public:
    explicit nixStaticText(const char* text) : nixTextButton(text) {}
    int Process(nixSimpleWindow* owner, float dt) override { return CONTROL_NONE; }
    bool CanFocus() const override { return false; }
};
