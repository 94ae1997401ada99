#pragma once
// A frame benchmark's spread of frame times as counters: the median and the 99th percentile, which
// matter for pacing as much as the mean does.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

inline void ReportFrameTimes(benchmark::State& state, std::vector<double> milliseconds) {
    if (milliseconds.empty()) return;
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["p99_ms"] = milliseconds[std::min(milliseconds.size() - 1, milliseconds.size() * 99 / 100)];
}
