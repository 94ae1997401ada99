#pragma once
// The field of a key binding: the key's name in green straight on what lies beneath, or, while its
// window waits for the key to bind, an opaque white box with the name in blue.

#include <cstdint>
#include <vector>

#include "framework/nixControl.h"
#include "framework/nixScratchImage.h"
#include "platform/NiImage.h"

class KeyEntryBox : public nixControl, public nixScratchImage {
public:
    static constexpr uint32_t BACKGROUND_COLOR = 0xDFDFDF;
    static constexpr uint32_t CAPTURE_TEXT_COLOR = 0xE45B00;
    static constexpr uint32_t TEXT_COLOR = 0x007F0C;

    explicit KeyEntryBox(const char* text);

    // A press takes the focus and the capture; the release activates the box.
    bool OnMouseDown(int, int, float, float) override { return true; }
    int OnMouseUp(int, int, float, float) override { return CONTROL_ACTIVATE; }
    bool OnMouseOver(int, int, float, float) override { return false; }
    void Render(float t, float dt) override;
    int Process(nixSimpleWindow* owner, float dt) override;
    bool CanFocus() const override { return true; }

    void SetCapturing(bool on) { mCapturing = on; }
    bool IsCapturing() const { return mCapturing; }

private:
    bool mCapturing = false;
    // The drawing surface, made at the size of the first Render; the picture follows the rectangle
    // and takes what both have in common.
    std::vector<uint8_t> mSurface;
    int mSurfaceWidth = 0, mSurfaceHeight = 0;
};
