/*
 * Edits and draws a line of text for whichever editor the shared focus pointer names.
 * HandleMessage changes the string without checking the focus, so the caller routes messages to
 * the right editor.
 */
#include "framework/nixTextEditor.h"

#include "framework/nixBaseApp.h"
#include "platform/PlatformMessages.h"

nixTextEditor* nixTextEditor::sFocused = nullptr;

nixTextEditor::nixTextEditor() : mDrawer(std::make_unique<nixFloatingText>()) {}

// Giving up the focus here keeps the static pointer from outliving the editor.
nixTextEditor::~nixTextEditor() { ReleaseFocus(); }

void nixTextEditor::SetFocus() { sFocused = this; }

void nixTextEditor::ReleaseFocus() {
    if (sFocused == this) sFocused = nullptr;
}

void nixTextEditor::SetText(const char* text) { mText = text ? text : ""; }

void nixTextEditor::SetColor(uint32_t color) { mDrawer->SetColor(color); }

void nixTextEditor::HandleMessage(uint32_t message, uint32_t wParam, uint32_t) {
    if (message == WM_CHAR) {
        // Backspace also arrives as character 8; this range drops it, so one key press removes one
        // character.
        if (wParam < 32 || wParam > 126) return;
        if (mMaxLength != -1 && int(mText.size()) >= mMaxLength) return;
        mText.push_back(char(wParam));
    } else if (message == WM_KEYDOWN && (wParam == VK_BACK || wParam == VK_DELETE)) {
        if (!mText.empty()) mText.pop_back();
    }
}

void nixTextEditor::Draw() {
    mDrawer->SetFont(mFont);
    PlatformRect end;
    mDrawer->GetLineRect(mX, mY, end);
    mDrawer->DrawText(mX, mY, mText.c_str(), &end, 0);
    if (!HasFocus() || !theApp) return;
    NiImage* caret = theApp->GetCaretImage();
    NiRenderer* renderer = GetRenderer();
    if (!caret || !renderer) return;
    // The caret's left edge sits at the line's right end, its foot on the line's bottom.
    renderer->Blit(caret, 0, caret->GetWidth(), 0, caret->GetHeight(), end.right, end.bottom - caret->GetHeight(), 0);
}
