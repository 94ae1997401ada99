/*
 * Picks the renderer by the window: headless without one, the GL renderer otherwise.
 */
#include "platform/PlatformRenderer.h"

#include "platform/NiGLRenderer.h"
#include "platform/NiHeadlessRenderer.h"

NiRenderer* PlatformCreateRenderer(SDL_Window* window) {
    if (!window) return new NiHeadlessRenderer;
    return NiGLRenderer::Create(window);
}
