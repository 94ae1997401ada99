#pragma once
// Monotonic millisecond clock; tests may replace it.

#include <cstdint>

using PlatformClockSource = uint64_t (*)();

// Milliseconds since an arbitrary start (CLOCK_MONOTONIC), or the installed test source.
uint64_t PlatformMilliseconds();
// Installs a replacement clock source; null restores the real clock.
void PlatformSetClockSource(PlatformClockSource source);
