/*
 * Hands on the platform's millisecond reading unchanged, keeping no state.
 */
#include "framework/TimerMilliseconds.h"

#include "platform/PlatformClock.h"

uint64_t TimerMilliseconds() { return PlatformMilliseconds(); }
