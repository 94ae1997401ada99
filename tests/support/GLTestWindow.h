#pragma once
// A hidden 640x480 OpenGL window with the GL renderer on it, for tests and benchmarks. Under xvfb-run
// it uses the X server; without DISPLAY it falls back to SDL's offscreen (EGL) driver.

#include <string>

#include "platform/NiGLRenderer.h"

struct SDL_Window;

class GLTestWindow {
public:
    GLTestWindow();
    ~GLTestWindow();
    GLTestWindow(const GLTestWindow&) = delete;
    GLTestWindow& operator=(const GLTestWindow&) = delete;

    // Null when no GL display could be had; Why() then says why.
    NiGLRenderer* Renderer() const { return mRenderer; }
    SDL_Window* Window() const { return mWindow; }
    const std::string& Why() const { return mWhy; }

private:
    SDL_Window* mWindow = nullptr;
    NiGLRenderer* mRenderer = nullptr;
    std::string mWhy;
};
