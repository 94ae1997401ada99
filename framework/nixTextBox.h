#pragma once
// Word-wrapped text inside the control's rectangle, drawn anew every frame through the shared
// off-screen image. Its colour is the floating text's (SetColor of nixFloatingText), not the control's.

#include "framework/nixControl.h"
#include "framework/nixFloatingText.h"

class nixTextBox : public nixControl, public nixFloatingText {
public:
    explicit nixTextBox(const char* text) : nixControl(text) {}

    void Render(float t, float dt) override;
    int Process(nixSimpleWindow* owner, float dt) override { return CONTROL_NONE; }
    bool CanFocus() const override { return false; }

    // Both bases name these; the control's font is the one drawn with.
    using nixControl::GetFont;
    using nixControl::SetFont;
    // The colour the text is drawn in.
    void SetColor(uint32_t color) override {
        nixControl::SetColor(color);
        nixFloatingText::SetColor(color);
    }
    uint32_t GetColor() const { return nixFloatingText::GetColor(); }
};
