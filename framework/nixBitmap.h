#pragma once
// A picture from an image file, drawn whole at the control's top-left corner. Never takes the focus.

#include "framework/nixControl.h"
#include "framework/nixScratchImage.h"
#include "platform/NiImage.h"

class uDBLoader;

class nixBitmap : public nixControl, public nixScratchImage {
public:
    // The text is the file name; a file that cannot be loaded leaves the bitmap empty.
    nixBitmap(const char* fileName, uDBLoader* loader);

    void Render(float t, float dt) override;
    int Process(nixSimpleWindow* owner, float dt) override { return CONTROL_NONE; }
    bool CanFocus() const override { return false; }

    NiImage* GetImage() const { return mImage; }
    // 0 copies the picture whole, 1 leaves its black pixels out.
    void SetBlitFlag(int flag) { mBlitFlag = flag; }

private:
    RefPtr<NiImage> mImage;
    int mBlitFlag = 0;
};
