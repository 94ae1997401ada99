#pragma once
// A button drawn from three image files: normal, focused and pressed, with black keyed out. The keys
// are those of a text button.

#include "framework/nixControl.h"
#include "framework/nixScratchImage.h"
#include "platform/NiImage.h"

class uDBLoader;

class nixSimpleButton : public nixControl, public nixScratchImage {
public:
    // The text is kept, not drawn.
    explicit nixSimpleButton(const char* text) : nixControl(text) {}

    bool OnMouseDown(int x, int y, float t, float dt) override;
    int OnMouseUp(int x, int y, float t, float dt) override;
    void Render(float t, float dt) override;
    int Process(nixSimpleWindow* owner, float dt) override;
    bool CanFocus() const override { return true; }

    // A file that does not load leaves its state's image null: the button is invisible in it.
    void SetImages(const char* normalFile, const char* focusedFile, const char* pressedFile, uDBLoader* loader);
    // The normal image's size; (0, 0) without one.
    void GetImageSize(int& width, int& height) const;
    bool IsPressed() const { return mPressed; }
    NiImage* GetNormalImage() const { return mNormal; }
    NiImage* GetFocusedImage() const { return mFocusedImage; }
    NiImage* GetPressedImage() const { return mPressedImage; }

private:
    RefPtr<NiImage> mNormal, mFocusedImage, mPressedImage;
    bool mPressed = false;
};
