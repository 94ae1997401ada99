#pragma once
// The renderer every screen draws through: one persistent 640x480 back buffer that keeps its pixels
// between frames, scenes rendered into it through a camera, 2-D blits, and present.

#include <cstdint>
#include <vector>

#include "platform/NiCamera.h"
#include "platform/NiImage.h"
#include "platform/NiMath.h"
#include "platform/NiObject.h"

class NiAVObject;

class NiRenderer : public NiObject {
    NI_DECLARE_RTTI
public:
    static constexpr int BACK_BUFFER_WIDTH = 640;
    static constexpr int BACK_BUFFER_HEIGHT = 480;

    virtual void SetBackgroundColor(const NiColor& color) = 0;
    virtual NiColor GetBackgroundColor() const = 0;
    // Clears the colour and depth of the camera's viewport to the background colour.
    virtual void ClearViewport(const NiCamera* camera) = 0;
    // Draws the subtree as seen by the camera (world transforms must be current).
    virtual void RenderScene(const NiCamera* camera, NiAVObject* scene) = 0;
    // Copies the source rectangle (left, right exclusive, top, bottom exclusive) of the image to (x, y)
    // of the back buffer, clipped to it. flag 1 leaves the image's pure black pixels out; 0 copies it whole.
    virtual void Blit(NiImage* image, int left, int right, int top, int bottom, int x, int y, int flag) = 0;
    // Fills a back-buffer rectangle with one colour.
    virtual void FillRect(int left, int top, int right, int bottom, uint8_t r, uint8_t g, uint8_t b) = 0;
    // Shows the back buffer.
    virtual void Present() = 0;
    // True when Present waits for the display's refresh, so that a frame loop needs no pacing of its own.
    virtual bool PresentWaitsForRefresh() const { return false; }
    // The back buffer's pixels, RGB 3 bytes a pixel, top row first.
    virtual bool ReadBackBuffer(std::vector<uint8_t>& rgb) = 0;
    // Video memory in bytes, as the game's texture-resolution choice reads it.
    virtual uint32_t GetVideoMemory() const = 0;
    // Texture filtering for newly drawn textures: 0 nearest, 1 bilinear, 2 trilinear.
    virtual void SetTextureFilter(int mode) {}
    // Lets go of every texture held in video memory; each is made again from its image when next
    // drawn. The argument is the engine kit's and changes nothing here.
    virtual void PurgeAllTextures(bool) {}
    // Makes ready now what drawing the subtree will need (its textures, with every image of a
    // flip-book, and the shaders of its looks, the parts hidden for the moment too), so that a part
    // shown later costs no upload and no shader build.
    virtual void Prepare(NiAVObject* tree) {}
    // Makes the whole picture ready now for blits, so that its first blit uploads nothing.
    virtual void PrepareImage(NiImage* image) {}
};
