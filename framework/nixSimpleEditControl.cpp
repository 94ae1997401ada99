/*
 * Passes text, focus, typed characters and key presses on to one owned text editor, which holds
 * the text. The editor is allocated without throwing and may be null, so the methods check for it
 * and then do nothing or answer null.
 */
#include "framework/nixSimpleEditControl.h"

#include <cctype>
#include <new>

#include "platform/PlatformMessages.h"

nixSimpleEditControl::nixSimpleEditControl(const char* text)
    : nixControl(text), mEditor(new (std::nothrow) nixTextEditor) {}

void nixSimpleEditControl::SetText(const char* text) {
    if (mEditor) mEditor->SetText(text);
}

const char* nixSimpleEditControl::GetText() const { return mEditor ? mEditor->GetText() : nullptr; }

void nixSimpleEditControl::KillFocus() {
    if (mEditor) mEditor->ReleaseFocus();
}

void nixSimpleEditControl::SetFocus() {
    if (mEditor) mEditor->SetFocus();
}

void nixSimpleEditControl::OnChar(char c) {
    if (!mEditor) return;
    // The character tests take the byte as unsigned: a typed byte above 127 is not a negative index.
    unsigned char byte = static_cast<unsigned char>(c);
    // With the filter on, '-' is dropped while Enter (13) and Tab (9) pass as white space.
    if (mFilter && !std::isalnum(byte) && !std::isspace(byte)) return;
    mEditor->HandleMessage(WM_CHAR, byte, 0);
}

void nixSimpleEditControl::OnKeyDown(uint32_t virtualKey) {
    if (mEditor) mEditor->HandleMessage(WM_KEYDOWN, virtualKey, 0);
}

void nixSimpleEditControl::Render(float, float) {
    if (!mEditor) return;
    // The look is copied before every draw, so changes to the control show in the next frame.
    mEditor->SetPosition(mLeft, mTop);
    mEditor->SetColor(mColor);
    mEditor->SetFont(mFont);
    mEditor->Draw();
}
