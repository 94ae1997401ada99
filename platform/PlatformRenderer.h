#pragma once
// Creates the renderer for the game's window. Inside the platform layer only.

#include "platform/NiRenderer.h"

struct SDL_Window;

// The window's renderer, or null when none can be made (the reason goes to standard error).
// Without a window (tests) the headless renderer is made.
NiRenderer* PlatformCreateRenderer(SDL_Window* window);
