/*
 * Brings up SDL video, a hidden window and a renderer in that order, and stops at the first step
 * that fails with its reason in mWhy. A null Renderer() therefore covers every failure, even one
 * where the window itself was made. The destructor takes the same steps backwards and skips those
 * that were never reached.
 */
#include "tests/support/GLTestWindow.h"

#include <SDL.h>

#include <cstdlib>

GLTestWindow::GLTestWindow() {
    if (!std::getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // A stale DISPLAY: try the driver that needs no X server.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        mWhy = std::string("no video: ") + SDL_GetError();
        return;
    }
    // SDL reads these attributes when it creates the window, so they must be set before it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    mWindow = SDL_CreateWindow("revaraza test", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!mWindow) {
        mWhy = std::string("no GL window: ") + SDL_GetError();
        return;
    }
    mRenderer = NiGLRenderer::Create(mWindow);
    if (!mRenderer) {
        mWhy = "no GL context";
        return;
    }
    // Tests and benchmarks measure the drawing, not the display's refresh.
    mRenderer->SetWaitForRefresh(false);
    // This reference is the one the destructor gives back.
    mRenderer->IncRefCount();
}

GLTestWindow::~GLTestWindow() {
    if (mRenderer) mRenderer->DecRefCount();
    if (mWindow) SDL_DestroyWindow(mWindow);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
