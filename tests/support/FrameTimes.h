#pragma once
// Frame times of a frame benchmark: warm-up frames left out, then the spread that pacing cares about
// (median, 95th and 99th percentile) reported as counters.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

class FrameTimes {
public:
    // The first frames fault pages in and upload every texture and mesh: they are not timed.
    static constexpr int WARM_UP_FRAMES = 30;
    // Enough frames that the 99th percentile stands on several of them.
    static constexpr int TIMED_FRAMES = 600;

    template <class Frame>
    static void WarmUp(Frame&& frame) {
        for (int i = 0; i < WARM_UP_FRAMES; ++i) frame();
    }

    template <class Frame>
    void Time(Frame&& frame) {
        auto start = std::chrono::steady_clock::now();
        frame();
        mMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }

    void Report(benchmark::State& state) {
        if (mMs.empty()) return;
        std::sort(mMs.begin(), mMs.end());
        auto at = [this](size_t percent) { return mMs[std::min(mMs.size() - 1, mMs.size() * percent / 100)]; };
        state.counters["median_ms"] = at(50);
        state.counters["p95_ms"] = at(95);
        state.counters["p99_ms"] = at(99);
    }

private:
    std::vector<double> mMs;
};
