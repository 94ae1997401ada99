#pragma once
// Monotonic millisecond clock; tests may replace it.

#include <cstdint>

using PlatformClockSource = uint64_t (*)();

// Milliseconds since an arbitrary start (CLOCK_MONOTONIC), or the installed test source.
uint64_t PlatformMilliseconds();
// Installs a replacement clock source; null restores the real clock.
void PlatformSetClockSource(PlatformClockSource source);

using PlatformSleepFunction = void (*)(uint32_t milliseconds);

// Gives up the processor for about that many milliseconds, or calls the installed test sleeper
// (which may advance a test clock).
void PlatformSleep(uint32_t milliseconds);
// Installs a replacement sleeper; null restores the real one.
void PlatformSetSleepFunction(PlatformSleepFunction sleeper);
