#pragma once
// A renderer without a display: it keeps a back buffer in memory, does the 2-D work for real (fills
// and blits, so tests can read pixels back), and records every call so that logic tests can check
// what a screen asked to draw.

#include <string>
#include <vector>

#include "platform/NiRenderer.h"

class NiTriBasedGeom;

class NiHeadlessRenderer : public NiRenderer {
    NI_DECLARE_RTTI
public:
    struct Call {
        std::string what;          // "clear", "scene", "blit", "fill", "present"
        const void* object = nullptr;  // the camera, scene root or image
        int x = 0, y = 0, w = 0, h = 0, flag = 0;
    };

    NiHeadlessRenderer();

    void SetBackgroundColor(const NiColor& color) override { mBackground = color; }
    NiColor GetBackgroundColor() const override { return mBackground; }
    void ClearViewport(const NiCamera* camera) override;
    void RenderScene(const NiCamera* camera, NiAVObject* scene) override;
    void Blit(NiImage* image, int left, int right, int top, int bottom, int x, int y, int flag) override;
    void FillRect(int left, int top, int right, int bottom, uint8_t r, uint8_t g, uint8_t b) override;
    void Present() override;
    bool ReadBackBuffer(std::vector<uint8_t>& rgb) override;
    uint32_t GetVideoMemory() const override { return mVideoMemory; }

    void SetVideoMemory(uint32_t bytes) { mVideoMemory = bytes; }
    const std::vector<Call>& GetCalls() const { return mCalls; }
    void ClearCalls() { mCalls.clear(); }
    int GetPresentCount() const { return mPresents; }
    // The shapes the last RenderScene would have drawn, in traversal order (drawing hooks applied).
    const std::vector<const NiTriBasedGeom*>& GetDrawnGeometry() const { return mDrawn; }

private:
    NiColor mBackground;
    std::vector<uint8_t> mBackBuffer;  // RGB
    std::vector<Call> mCalls;
    std::vector<const NiTriBasedGeom*> mDrawn;
    uint32_t mVideoMemory = 64u << 20;
    int mPresents = 0;
};
