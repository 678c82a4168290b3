// Decoding the pictures the game shows from their embedded PNG files.
#include <benchmark/benchmark.h>

#include "platform/app/Resources.h"
#include "platform/render/ImageCodec.h"

namespace {

void BM_DecodePicture(benchmark::State& state, const char* name) {
  // The bytes are fetched once, before the loop, so the time covers decoding and the release of
  // the pixels at the end of each round.
  const auto bytes = platform::Resources::get(name);
  for (auto _ : state) {
    auto pixels = platform::ImageCodec::decode(bytes);
    if (!pixels) state.SkipWithError("the picture does not decode");
    // Keeps the result in use, so the compiler cannot drop the decode.
    benchmark::DoNotOptimize(pixels);
  }
}

BENCHMARK_CAPTURE(BM_DecodePicture, atlas, "atlas.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodePicture, bg, "bg.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodePicture, bgr, "bgr.png")->Unit(benchmark::kMillisecond);

}  // namespace
