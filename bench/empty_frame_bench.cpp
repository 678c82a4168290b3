// What a frame costs before the game draws anything: an empty stage cleared
// and presented in a real window (the floor under every real frame). Needs a
// display (run the binary under xvfb-run for the software renderer); without
// one the benchmark is skipped. Repetitions report their median and slowest.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/app/Application.h"

namespace {

void BM_EmptyFrameInAWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  platform::Application app;
  platform::AppConfig config;
  config.width = 1280;
  config.height = 720;
  std::string error;
  if (!app.init(config, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (int i = 0; i < 30; ++i) app.step(1.0 / 60);  // the window settles
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    app.step(1.0 / 60);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["draw_calls"] = app.lastDrawCalls();
}

double slowest(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

BENCHMARK(BM_EmptyFrameInAWindow)
    ->UseManualTime()
    ->Iterations(300)
    ->Repetitions(5)
    ->ComputeStatistics("max", slowest)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
