#pragma once
// Per-iteration timings of a benchmark whose iterations each replay a fixed
// seed (the iteration's number), so that every run times the same work. The
// report gives the median, the 90th percentile and the slowest iteration in
// microseconds, and the median as a share of a 60 Hz frame.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include <benchmark/benchmark.h>

#include "FrameBudget.h"

class Samples {
 public:
  using Clock = std::chrono::steady_clock;

  void start() { begun_ = Clock::now(); }
  // Ends the timing begun by start() and tells the benchmark its length.
  void stop(benchmark::State& state) {
    const double seconds = std::chrono::duration<double>(Clock::now() - begun_).count();
    state.SetIterationTime(seconds);
    micros_.push_back(seconds * 1e6);
  }

  void report(benchmark::State& state) {
    if (micros_.empty()) return;
    std::vector<double> sorted = micros_;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p90_us"] = at(0.9);
    state.counters["max_us"] = sorted.back();
    state.counters["frame_share"] = at(0.5) / (kFrameBudget * 1e6);
  }

 private:
  Clock::time_point begun_;
  std::vector<double> micros_;
};
