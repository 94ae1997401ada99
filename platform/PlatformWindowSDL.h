#pragma once
// Inside the platform layer only: the SDL side of the main window.

#include <cstdint>
#include <vector>

#include "platform/PlatformMessages.h"

union SDL_Event;
struct SDL_Window;

// The SDL window behind a platform window (null for null).
SDL_Window* PlatformGetSDLWindow(PlatformWindow* window);
// Turns one SDL event into the messages the application handles, for the given window. Key presses
// that produce a control character (Backspace, Tab, Return, Escape) add its WM_CHAR after the
// WM_KEYDOWN, as the window system's message translation does.
void PlatformTranslateEvent(const SDL_Event& event, HWND window, std::vector<PlatformMessage>& out);
// The virtual-key code of an SDL key code; 0 when the key has none.
uint32_t PlatformVirtualKeyFromSDL(int sdlKeycode);
// Counts the times a window was exposed, resized, shown or restored: its contents must be drawn
// again even when the picture did not change.
uint32_t PlatformWindowExposures();
// Keeps every library loaded now (the GL driver and what it brought in) loaded until the process
// ends: unloading them at exit gains nothing, and their one-time allocations would then reach the
// leak checker without a library name to tell them from ours.
void PlatformKeepLoadedLibrariesUntilExit();
