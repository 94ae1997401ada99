/*
 * Adds up the milliseconds spent in each frame phase and counts file reads and redraws until Take
 * hands the totals over and clears them. One phase runs at a time: Mark closes it and opens the
 * next at the same instant, and End closes the last.
 */
#include "framework/nixFrameTrace.h"

#include <chrono>

bool nixFrameTrace::sOn = false;
int nixFrameTrace::sRunning = -1;
double nixFrameTrace::sStartedAt = 0.0;
nixFrameTrace::Totals nixFrameTrace::sTotals;

namespace {

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void nixFrameTrace::SetOn(bool on) {
    sOn = on;
    sRunning = -1;
    sTotals = {};
}

void nixFrameTrace::Mark(Phase phase) {
    if (!sOn) return;
    double now = NowMs();
    if (sRunning >= 0) sTotals.ms[sRunning] += now - sStartedAt;
    sRunning = phase;
    sStartedAt = now;
}

void nixFrameTrace::End() {
    if (!sOn || sRunning < 0) return;
    sTotals.ms[sRunning] += NowMs() - sStartedAt;
    sRunning = -1;
}

void nixFrameTrace::CountFileRead(const char* name) {
    ++sTotals.fileReads;
    if (sOn && name) sTotals.filesRead.emplace_back(name);
}

// A phase still running is missing from the result, and its whole time lands in the next totals;
// call End first.
nixFrameTrace::Totals nixFrameTrace::Take() {
    Totals t = sTotals;
    sTotals = {};
    return t;
}
