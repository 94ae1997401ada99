/*
 * Tracks a pressed flag from the mouse and blits the image for the current state at the control's
 * corner, through the application's renderer. SetImages must have loaded a state's image before
 * that state can be seen.
 */
#include "framework/nixSimpleButton.h"

#include "framework/nixBaseApp.h"
#include "framework/nixTextButton.h"
#include "framework/nixTextureCache.h"

bool nixSimpleButton::OnMouseDown(int, int, float, float) {
    mPressed = true;
    return true;
}

// Activates on release wherever the pointer is, as the coordinates are not looked at.
int nixSimpleButton::OnMouseUp(int, int, float, float) {
    mPressed = false;
    return CONTROL_ACTIVATE;
}

int nixSimpleButton::Process(nixSimpleWindow*, float) { return nixTextButton::ButtonKeys(mKeyClaims); }

void nixSimpleButton::SetImages(const char* normalFile, const char* focusedFile, const char* pressedFile,
                                uDBLoader* loader) {
    // A null file name clears that state's image, so each call replaces all three.
    mNormal = normalFile ? LoadImageFile(normalFile, 2, loader) : nullptr;
    mFocusedImage = focusedFile ? LoadImageFile(focusedFile, 2, loader) : nullptr;
    mPressedImage = pressedFile ? LoadImageFile(pressedFile, 2, loader) : nullptr;
}

void nixSimpleButton::GetImageSize(int& width, int& height) const {
    width = mNormal ? mNormal->GetWidth() : 0;
    height = mNormal ? mNormal->GetHeight() : 0;
}

void nixSimpleButton::Render(float, float) {
    // Pressed wins over focused, and focused over normal. A state without an image does not fall
    // back to the normal one; nothing is drawn.
    NiImage* image = mPressed ? mPressedImage.Get() : mFocused ? mFocusedImage.Get() : mNormal.Get();
    if (!image || !theApp) return;
    RefPtr<NiRenderer> renderer = theApp->GetRenderer();
    if (renderer) renderer->Blit(image, 0, image->GetWidth(), 0, image->GetHeight(), mLeft, mTop, 1);
}
