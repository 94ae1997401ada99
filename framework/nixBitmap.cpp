/*
 * Loads its picture once, at construction, and copies it unscaled each frame; without an image,
 * application or renderer, drawing quietly does nothing.
 */
#include "framework/nixBitmap.h"

#include "framework/nixBaseApp.h"
#include "framework/nixTextureCache.h"

nixBitmap::nixBitmap(const char* fileName, uDBLoader* loader) : nixControl(fileName) {
    if (fileName) mImage = LoadImageFile(fileName, 2, loader);
}

void nixBitmap::Render(float, float) {
    if (!mImage || !theApp) return;
    RefPtr<NiRenderer> renderer = theApp->GetRenderer();
    if (renderer) renderer->Blit(mImage, 0, mImage->GetWidth(), 0, mImage->GetHeight(), mLeft, mTop, mBlitFlag);
}
