#pragma once
// The millisecond clock all frame time comes from (monotonic; tests may replace its source through
// PlatformSetClockSource). Callers use the low 32 bits.

#include <cstdint>

uint64_t TimerMilliseconds();
