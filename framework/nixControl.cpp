/*
 * Keeps a control's text, rectangle and click sounds; a separate flag tells null text from empty
 * text, so GetText can still answer null.
 */
#include "framework/nixControl.h"

#include "framework/nix3DSoundSet.h"

nixControl::nixControl(const char* text) { nixControl::SetText(text); }

void nixControl::SetText(const char* text) {
    mHasText = text != nullptr;
    mText = text ? text : "";
}

void nixControl::SetRect(int left, int top, int right, int bottom) {
    mLeft = left;
    mTop = top;
    mRight = right;
    mBottom = bottom;
}

void nixControl::PlayClick(int index) const {
    if (mClickSounds) mClickSounds->PlaySound(index);
}
