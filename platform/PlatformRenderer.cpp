#include "platform/PlatformRenderer.h"

#include "platform/NiHeadlessRenderer.h"

NiRenderer* PlatformCreateRenderer(SDL_Window* window) {
    // The OpenGL renderer takes the window's place here once it exists.
    return new NiHeadlessRenderer;
}
