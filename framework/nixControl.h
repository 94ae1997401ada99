#pragma once
// The base of everything a window of controls shows and routes input to: a rectangle in back-buffer
// pixels with a text, a font, a colour, an alignment, visibility and enabled flags, the keyboard
// focus, the arrow keys it claims and a click sound set. A control draws itself every frame, answers
// the mouse through three hooks and turns key presses into event codes for its window.

#include <cstdint>
#include <string>

class PlatformFont;
class nixSimpleWindow;
class nix3DSoundSet;

// What a control reports to its window from the keyboard or a mouse release.
enum nixControlEvent : int {
    CONTROL_NONE = 0,
    CONTROL_ACTIVATE = 1,  // Return, or a release on a button
    CONTROL_CHANGED = 3,   // a list's selection moved
    CONTROL_UP = 4,        // claimed arrow keys
    CONTROL_DOWN = 5,
    CONTROL_RIGHT = 6,
    CONTROL_LEFT = 7,
};

class nixControl {
public:
    // Arrow keys a control keeps for itself instead of letting the window move the focus.
    static constexpr uint32_t CLAIM_DOWN = 1, CLAIM_UP = 2, CLAIM_LEFT = 4, CLAIM_RIGHT = 8;
    static constexpr uint32_t CLAIM_ARROWS = 15;

    // Unfocused, no font, alignment 0, a copy of the text (null: none), an empty rectangle, enabled,
    // visible, no claims, silent.
    explicit nixControl(const char* text);
    virtual ~nixControl() = default;
    nixControl(const nixControl&) = delete;
    nixControl& operator=(const nixControl&) = delete;

    // True: the control takes the focus and the mouse capture until the release.
    virtual bool OnMouseDown(int x, int y, float t, float dt) { return false; }
    // The event code of the release on the captured control.
    virtual int OnMouseUp(int x, int y, float t, float dt) { return CONTROL_NONE; }
    virtual bool OnMouseOver(int x, int y, float t, float dt) { return false; }
    virtual void Render(float t, float dt) = 0;
    // Keyboard handling of the focused control, once a frame; answers an event code.
    virtual int Process(nixSimpleWindow* owner, float dt) = 0;
    virtual void KillFocus() { mFocused = false; }
    virtual void OnChar(char c) {}
    virtual void OnKeyDown(uint32_t virtualKey) {}
    virtual void SetFocus() { mFocused = true; }
    virtual void SetColor(uint32_t color) { mColor = color; }
    virtual void SetAlignment(int alignment) { mAlignment = alignment; }
    virtual void SetText(const char* text);
    virtual void SetRect(int left, int top, int right, int bottom);
    virtual void SetVisible(bool visible) { mVisible = visible; }
    // Whether the focus and the mouse may land on the control.
    virtual bool CanFocus() const = 0;

    // Left and top inclusive, right and bottom exclusive.
    bool Contains(int x, int y) const { return x >= mLeft && x < mRight && y >= mTop && y < mBottom; }

    // Written by the window or widget that builds the control; none of them is owned.
    void SetFont(PlatformFont* font) { mFont = font; }
    void SetKeyClaims(uint32_t bits) { mKeyClaims = bits; }
    void SetClickSounds(nix3DSoundSet* sounds) { mClickSounds = sounds; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }

    bool IsFocused() const { return mFocused; }
    PlatformFont* GetFont() const { return mFont; }
    uint32_t GetColor() const { return mColor; }
    int GetAlignment() const { return mAlignment; }
    // Null when the control has no text.
    const char* GetText() const { return mHasText ? mText.c_str() : nullptr; }
    int GetLeft() const { return mLeft; }
    int GetTop() const { return mTop; }
    int GetRight() const { return mRight; }
    int GetBottom() const { return mBottom; }
    bool IsEnabled() const { return mEnabled; }
    bool IsVisible() const { return mVisible; }
    uint32_t GetKeyClaims() const { return mKeyClaims; }
    nix3DSoundSet* GetClickSounds() const { return mClickSounds; }
    // Sound 0 when the focus arrives, 1 on activation; nothing without a sound set.
    void PlayClick(int index) const;

protected:
    bool mFocused = false;
    PlatformFont* mFont = nullptr;
    uint32_t mColor = 0;
    int mAlignment = 0;
    std::string mText;
    bool mHasText = false;
    int mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;
    bool mEnabled = true;
    bool mVisible = true;
    uint32_t mKeyClaims = 0;
    nix3DSoundSet* mClickSounds = nullptr;
};
