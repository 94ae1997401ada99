#include "platform/PlatformClock.h"

#include <ctime>

static PlatformClockSource sClockSource = nullptr;

uint64_t PlatformMilliseconds() {
    if (sClockSource) return sClockSource();
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

void PlatformSetClockSource(PlatformClockSource source) { sClockSource = source; }
