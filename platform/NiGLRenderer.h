#pragma once
// The renderer over OpenGL 3.3 core. Everything is drawn into one 640x480 framebuffer object that keeps
// its pixels between frames; Present scales it, letterboxed, into the window.
//
// Scene rules the game relies on:
// - properties are inherited down the tree; a child's property of a kind replaces its parent's;
// - lights anywhere in the tree that holds the rendered subtree light it (so a layer node rendered on
//   its own is lit by the lights hung on the scene root); a tree without lights is drawn unlit, in the
//   material's diffuse colour, or its vertex colours when the vertex-colour property uses them;
// - a triangle is drawn from its front only, where its corners run counter-clockwise as seen, unless
//   a double-sided property is on for it; screen polygons and blits are drawn whichever way they run;
// - opaque shapes are drawn front to back, then blended shapes back to front;
// - textures are uploaded once, and again only when the image's change counter moves.

#include <memory>

#include "platform/NiRenderer.h"

struct SDL_Window;

class NiGLRenderer : public NiRenderer {
    NI_DECLARE_RTTI
public:
    // Makes a 3.3 core context on the window (which must have been created for OpenGL) and the back
    // buffer. Null when either fails; the reason goes to standard error.
    static NiGLRenderer* Create(SDL_Window* window);
    ~NiGLRenderer() override;

    void SetBackgroundColor(const NiColor& color) override { mBackground = color; }
    NiColor GetBackgroundColor() const override { return mBackground; }
    void ClearViewport(const NiCamera* camera) override;
    void RenderScene(const NiCamera* camera, NiAVObject* scene) override;
    void Blit(NiImage* image, int left, int right, int top, int bottom, int x, int y, int flag) override;
    void FillRect(int left, int top, int right, int bottom, uint8_t r, uint8_t g, uint8_t b) override;
    void Present() override;
    bool PresentWaitsForRefresh() const override { return mWaitsForRefresh; }
    // Asks the driver to make Present wait for the display's refresh (the default) or not
    // (benchmarks). A driver without the wait (a virtual X server) leaves PresentWaitsForRefresh false.
    void SetWaitForRefresh(bool wait);
    bool ReadBackBuffer(std::vector<uint8_t>& rgb) override;
    uint32_t GetVideoMemory() const override { return mVideoMemory; }
    void SetTextureFilter(int mode) override;
    void PurgeAllTextures(bool) override;
    void Prepare(NiAVObject* tree) override;
    void PrepareImage(NiImage* image) override;
    int GetTextureFilter() const { return mTextureFilter; }

    // How many frames reached the window: a frame that draws the same picture as the one shown
    // (the same commands from a clear or fill or opaque blit of the whole back buffer, no scene) is
    // not shown again, except now and then.
    int GetPresentedFrameCount() const;
    // How many clears, fills, blits and scenes reached the driver since creation. A frame of 2-D
    // commands from a clear or fill or opaque blit of the whole back buffer is kept until Present,
    // and not drawn at all when it is the picture already shown.
    int GetDrawCommandCount() const;
    // How many times the lights of a tree were gathered: once while the trees stay as they are,
    // however many scenes of that tree are rendered.
    int GetLightGatheringCount() const;
    // How many picture rows keyed blits have looked at for where they draw: a picture's rows once,
    // then after each change the rows of the changed area alone when the change said where it was.
    int GetKeyRowsScanned() const;
    // How many shader programs the scene looks have needed so far (each is built once, when first
    // needed: by Prepare or by a draw).
    int GetSceneProgramCount() const;
    // How many times textures were uploaded since creation (tests watch re-uploads).
    int GetTextureUploadCount() const;
    // True when the whole of the image's present pixels is in video memory (made ready or drawn).
    bool HasTextureOf(const NiImage* image) const;
    // Waits until the GPU has finished every command (benchmarks).
    void Finish();

    struct Impl;

private:
    NiGLRenderer() = default;
    std::unique_ptr<Impl> mImpl;
    NiColor mBackground;
    uint32_t mVideoMemory = 64u << 20;
    int mTextureFilter = 2;
    bool mWaitsForRefresh = false;
};
