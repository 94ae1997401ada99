#pragma once
// The display settings and the making of the renderer for a window.

#include <cstdint>

#include "platform/NiRenderer.h"
#include "platform/PlatformMessages.h"

// What the renderer is asked for, word by word: window, 0, flags (9, or 11 with the renderer
// option), width, height, full screen, 0, 0. Windowed, width, height and full screen are 0: the
// renderer takes the window's size.
struct nixRendererParams {
    HWND window = nullptr;
    uint32_t reserved0 = 0;
    uint32_t flags = 9;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fullscreen = 0;
    uint32_t reserved1 = 0;
    uint32_t reserved2 = 0;
};

// Makes a renderer from the parameters; null when it cannot.
using nixRendererFactory = NiRenderer* (*)(const nixRendererParams& params);

class nixDisplayMode {
public:
    static constexpr uint32_t OPTION_FLAG = 2;

    bool mFullscreen = true;
    bool mOption = true;
    int mWidth = 640;
    int mHeight = 480;

    nixRendererParams BuildParams(HWND window) const;
    // The renderer for the window, or null (nothing of a failed attempt is left running).
    NiRenderer* CreateRenderer(HWND window);
    void ShutdownRenderer();

    // Replaces the way renderers are made (tests); null restores the window's own renderer.
    static void SetRendererFactory(nixRendererFactory factory);
};
