#pragma once
// The control that hosts a text editor in a window: it hands the editor the text focus with its own,
// forwards typed characters (optionally only letters, digits and white space) and key presses, and
// draws the editor at its top-left corner in its font and colour. It reports no events: windows read
// its text when they act on another control.

#include <memory>

#include "framework/nixControl.h"
#include "framework/nixTextEditor.h"

class nixSimpleEditControl : public nixControl {
public:
    // The text is the control's, not the editor's.
    explicit nixSimpleEditControl(const char* text);

    bool OnMouseDown(int x, int y, float t, float dt) override { return true; }
    int OnMouseUp(int x, int y, float t, float dt) override { return CONTROL_NONE; }
    bool OnMouseOver(int x, int y, float t, float dt) override { return false; }
    void Render(float t, float dt) override;
    int Process(nixSimpleWindow* owner, float dt) override { return CONTROL_NONE; }
    void KillFocus() override;
    void OnChar(char c) override;
    void OnKeyDown(uint32_t virtualKey) override;
    void SetFocus() override;
    bool CanFocus() const override { return true; }

    // The editor's text (not the control's).
    void SetText(const char* text) override;
    // Null without an editor.
    const char* GetText() const;
    nixTextEditor* GetEditor() const { return mEditor.get(); }

    // Only characters that are letters, digits or white space reach the editor.
    bool mFilter = false;

private:
    std::unique_ptr<nixTextEditor> mEditor;
};
