#pragma once
// The shared off-screen image that all 2-D text and drawing goes through: draw into it through a
// borrowed drawing context, then blit the drawn area onto the back buffer with the 2-D renderer.

#include "platform/NiImage.h"
#include "platform/NiRenderer.h"
#include "platform/PlatformDC.h"

class nixScratchImage {
public:
    virtual ~nixScratchImage() = default;

    // The renderer of every 2-D blit (not counted); set when the application makes its renderer.
    static void SetRenderer(NiRenderer* renderer);
    static NiRenderer* GetRenderer() { return sRenderer; }
    // Drops the shared image and forgets the renderer and the size; drawing is inert until SetRenderer.
    static void ReleaseSurface();
    // Makes the image anew at exactly (width, height) when either is larger than the current image.
    static void EnsureImage(int width, int height);
    // The shared image, at least (width, height) when it can be made; null without a renderer.
    static NiImage* GetSurface(int width, int height);
    // Lends a drawing context on the shared image (fresh state: no font, opaque white background, black
    // text); while one is out the same context is answered whatever the size. Null without a renderer.
    static PlatformDC* GetDC(int width, int height);
    // Returns the context; the image's change counter moves so that the renderer takes the new pixels.
    static void ReleaseDC();
    // Fills (0, 0, width, height) of the back buffer black through the shared image.
    static void ClearScreen(int width, int height);

    static NiImage* GetImage() { return sImage; }
    static int GetImageWidth() { return sWidth; }
    static int GetImageHeight() { return sHeight; }

private:
    static NiRenderer* sRenderer;
    static RefPtr<NiImage> sImage;
    static int sWidth, sHeight;
    static NiImage* sHeldSurface;
    static PlatformDC* sHeldDC;
};

// Lists the files that match a pattern such as "saves\\*.sav" (any letter case; '\\' or '/' between
// folders). The callback gets each file's name without its folder, in name order; a false answer stops
// the listing and makes the result false. No match, or the end of the matches, answers true.
using nixFileCallback = bool (*)(const char* name, void* user);
bool ForEachFile(const char* pattern, nixFileCallback callback, void* user);
