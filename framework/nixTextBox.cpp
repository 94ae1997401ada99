/*
 * Lends the control's font to the text drawer before each draw, skipping empty text.
 */
#include "framework/nixTextBox.h"

void nixTextBox::Render(float, float) {
    if (!mHasText || mText.empty()) return;
    nixFloatingText::SetFont(nixControl::mFont);
    DrawTextInRect(mLeft, mTop, mRight, mBottom, mText.c_str(), nullptr, mAlignment);
}
