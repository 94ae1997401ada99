/*
 * Reads the monotonic system clock and sleeps the calling thread, unless a replacement function is
 * installed; the call then goes to the replacement alone.
 */
#include "platform/PlatformClock.h"

#include <ctime>

static PlatformClockSource sClockSource = nullptr;
static PlatformSleepFunction sSleeper = nullptr;

uint64_t PlatformMilliseconds() {
    if (sClockSource) return sClockSource();
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

void PlatformSetClockSource(PlatformClockSource source) { sClockSource = source; }

void PlatformSleep(uint32_t milliseconds) {
    if (sSleeper) {
        sSleeper(milliseconds);
        return;
    }
    timespec ts{time_t(milliseconds / 1000u), long(milliseconds % 1000u) * 1000000L};
    // A signal can cut the sleep short; nanosleep then leaves the remaining time in ts, and the
    // loop sleeps that off.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

void PlatformSetSleepFunction(PlatformSleepFunction sleeper) { sSleeper = sleeper; }
