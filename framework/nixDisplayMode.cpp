#include "framework/nixDisplayMode.h"

#include "platform/PlatformWindow.h"

static nixRendererFactory sFactory = nullptr;

void nixDisplayMode::SetRendererFactory(nixRendererFactory factory) { sFactory = factory; }

nixRendererParams nixDisplayMode::BuildParams(HWND window) const {
    nixRendererParams p;
    p.window = window;
    p.flags = 9 | (mOption ? OPTION_FLAG : 0);
    if (mFullscreen) {
        p.width = uint32_t(mWidth);
        p.height = uint32_t(mHeight);
        p.fullscreen = 1;
    }
    return p;
}

static NiRenderer* WindowRenderer(const nixRendererParams& params) {
    // The window's renderer draws into one 640x480 back buffer whatever the mode; without a window
    // the headless renderer stands in.
    return PlatformCreateWindowRenderer(params.window);
}

NiRenderer* nixDisplayMode::CreateRenderer(HWND window) {
    nixRendererParams params = BuildParams(window);
    NiRenderer* renderer = sFactory ? sFactory(params) : WindowRenderer(params);
    if (!renderer) ShutdownRenderer();
    return renderer;
}

void nixDisplayMode::ShutdownRenderer() {
    // The renderer is an engine object released by its last holder; nothing process-wide remains.
}
