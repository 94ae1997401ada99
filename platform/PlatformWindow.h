#pragma once
// The game's one main window and the cursor, over SDL. The window is made hidden; Show shows it.
// Full screen is a borderless window over the whole desktop (the game's 640x480 back buffer is
// scaled into it, letterboxed); windowed is a framed window of the given client size.

#include <string>

#include "platform/PlatformMessages.h"

class NiRenderer;

class PlatformWindow {
public:
    // Null when SDL's video cannot start or the window cannot be made (the reason on standard error).
    static PlatformWindow* Create(const char* title, int width, int height, bool fullscreen, PlatformWindowProc proc);
    ~PlatformWindow();
    PlatformWindow(const PlatformWindow&) = delete;
    PlatformWindow& operator=(const PlatformWindow&) = delete;

    void Show();
    void Hide();
    bool IsVisible() const;
    bool IsMinimized() const;
    // Switches between the borderless desktop-sized form and a framed width x height window.
    void SetFullscreen(bool fullscreen, int width, int height);
    void Move(int x, int y);
    void GetPosition(int* x, int* y) const;
    // The window's size in its own pixels.
    void GetSize(int* width, int* height) const;
    const std::string& GetTitle() const { return mTitle; }
    void SetTitle(const char* title);
    PlatformWindowProc GetProc() const { return mProc; }
    // The renderer that draws into this window.
    NiRenderer* CreateRenderer();

    struct Impl;
    Impl* GetImpl() const { return mImpl; }

private:
    PlatformWindow() = default;
    Impl* mImpl = nullptr;
    std::string mTitle;
    PlatformWindowProc mProc = nullptr;
};

// The renderer for the window; without a window, the headless renderer. Null when none can be made.
NiRenderer* PlatformCreateWindowRenderer(PlatformWindow* window);
// The desktop's size in pixels; false when no display is available.
bool PlatformGetDesktopSize(int* width, int* height);
// The last known pointer position in the 640x480 back-buffer space of the main window.
void PlatformGetCursorPosition(int* x, int* y);
// Shows or hides the system's pointer over the window.
void PlatformShowSystemCursor(bool show);
// Maps a point of a window of winWidth x winHeight pixels into the 640x480 back buffer that is
// scaled into it keeping its shape (bars left and right, or above and below).
void PlatformWindowToBackBuffer(int windowX, int windowY, int winWidth, int winHeight, int* x, int* y);
