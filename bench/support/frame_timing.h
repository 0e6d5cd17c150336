// Frame timing for the headless frame benchmarks: time a run of frames on the engine's loop and
// print the figures beside the 8.33 ms budget of 120 frames per second.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "engine/core/app.h"

namespace Kelmir::Bench {

// Runs `frames` frames of `delta` seconds (1/120 unless told), calling `beforeFrame(i)` ahead of
// frame i; the frame times in milliseconds, sorted.
inline std::vector<double> TimeFrames(Engine::App& app, int frames,
                                      const std::function<void(int)>& beforeFrame,
                                      double delta = 1.0 / 120.0) {
    std::vector<double> times;
    times.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        if (beforeFrame) beforeFrame(i);
        auto t0 = std::chrono::steady_clock::now();
        app.RunFrame(delta);
        auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(times.begin(), times.end());
    return times;
}

// One line: mean, median, p95 and max of sorted frame times, and whether the mean fits the budget.
inline void ReportFrameTimes(const char* what, const std::vector<double>& sorted) {
    if (sorted.empty()) return;
    double sum = 0;
    for (double t : sorted) sum += t;
    const double mean = sum / static_cast<double>(sorted.size());
    std::printf("  %-28s mean %6.2f ms/frame  median %6.2f  p95 %6.2f  max %6.2f  (budget 8.33 ms: %s)\n",
                what, mean, sorted[sorted.size() / 2], sorted[sorted.size() * 95 / 100], sorted.back(),
                mean <= 1000.0 / 120 ? "within" : "over");
}

inline double Median(const std::vector<double>& sorted) {
    return sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
}

// One line: how many times the first run's median frame is the second's.
inline void ReportRatio(const char* what, const std::vector<double>& slower,
                        const std::vector<double>& faster) {
    const double fast = Median(faster);
    std::printf("  %-28s %.1f x (median %.3f ms against %.3f ms)\n", what,
                fast > 0 ? Median(slower) / fast : 0.0, Median(slower), fast);
}

}  // namespace Kelmir::Bench
