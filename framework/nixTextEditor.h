#pragma once
// One line of typed text at a screen position, in a font, with a maximum length and a caret. The
// caret (the application's caret image) is drawn behind the last character while this editor holds
// the one text focus of the program.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/nixFloatingText.h"
#include "framework/nixScratchImage.h"

class PlatformFont;

class nixTextEditor : public nixScratchImage {
public:
    nixTextEditor();
    ~nixTextEditor() override;
    nixTextEditor(const nixTextEditor&) = delete;
    nixTextEditor& operator=(const nixTextEditor&) = delete;

    // Takes the text focus from whichever editor has it.
    void SetFocus();
    void ReleaseFocus();
    bool HasFocus() const { return sFocused == this; }
    static nixTextEditor* GetFocusedEditor() { return sFocused; }

    void SetText(const char* text);
    const char* GetText() const { return mText.c_str(); }
    void SetColor(uint32_t color);
    void SetFont(PlatformFont* font) { mFont = font; }
    void SetPosition(int x, int y) {
        mX = x;
        mY = y;
    }
    int GetX() const { return mX; }
    int GetY() const { return mY; }

    // WM_CHAR appends a printable character (32-126) while the text is below the maximum length;
    // WM_KEYDOWN with Backspace or Delete removes the last character. Everything else is ignored.
    void HandleMessage(uint32_t message, uint32_t wParam, uint32_t lParam);
    void Draw();

    // Most characters the text may hold; -1 for no limit.
    int mMaxLength = -1;

private:
    static nixTextEditor* sFocused;

    int mX = 0, mY = 0;
    std::string mText;
    PlatformFont* mFont = nullptr;
    std::unique_ptr<nixFloatingText> mDrawer;
};
