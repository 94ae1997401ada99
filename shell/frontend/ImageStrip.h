#pragma once
// One picture out of a set (a volume meter with one picture per step), drawn opaque. Takes neither
// the focus nor the mouse.

#include <cstdint>
#include <vector>

#include "framework/nixControl.h"
#include "framework/nixScratchImage.h"
#include "platform/NiImage.h"

class ImageStrip : public nixControl, public nixScratchImage {
public:
    enum Placement { TOP_LEFT = 0, CENTRED = 1, TOP_RIGHT = 2 };

    explicit ImageStrip(const char* text);

    bool OnMouseDown(int, int, float, float) override { return false; }
    int OnMouseUp(int, int, float, float) override { return CONTROL_NONE; }
    bool OnMouseOver(int, int, float, float) override { return false; }
    void Render(float t, float dt) override;
    int Process(nixSimpleWindow*, float) override { return CONTROL_NONE; }
    // The placement of the picture in the rectangle, not a text alignment.
    void SetAlignment(int mode) override { mPlacement = mode; }
    bool CanFocus() const override { return false; }

    // n empty slots; called once, right after construction.
    void SetCount(int32_t n);
    // Slots outside the strip are ignored.
    void SetImage(NiImage* image, int32_t i);
    // Only a slot that holds a picture becomes current; otherwise the current picture stays.
    void SetCurrent(int32_t i);
    int32_t GetCurrent() const { return mCurrent; }
    int32_t GetCount() const { return int32_t(mSlots.size()); }
    int GetPlacement() const { return mPlacement; }

private:
    bool mTransparent = false;
    int mPlacement = TOP_LEFT;
    int32_t mCurrent = -1;
    std::vector<RefPtr<NiImage>> mSlots;
};
