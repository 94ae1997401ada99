#pragma once
// Inside the platform layer only: pieces that need SDL's raw events (the input devices) observe them
// here. The window's event pump hands every event it takes from SDL's queue to the observers before
// translating it for the application.

union SDL_Event;

using PlatformRawEventObserver = void (*)(const SDL_Event& event, void* user);

void PlatformAddRawEventObserver(PlatformRawEventObserver observer, void* user);
void PlatformRemoveRawEventObserver(PlatformRawEventObserver observer, void* user);
void PlatformNotifyRawEvent(const SDL_Event& event);
