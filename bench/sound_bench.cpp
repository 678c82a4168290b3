// What the sounds cost on a sound device (SDL's dummy one): loading every
// track and effect at start, and an effect's first play, which decodes it.
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/app/Resources.h"
#include "platform/audio/AudioSystem.h"
#include "services/SoundManager.h"

namespace {

struct Device {
  platform::AudioSystem audio;
  Device() {
    // Must come before init(), since SDL reads the variable when its audio starts. The final 0
    // leaves a driver already set in the environment in place.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    audio.init(true);
  }
};

void BM_LoadAllSounds(benchmark::State& state) {
  Device device;
  // An error raised before the loop makes the loop below run zero rounds.
  if (!device.audio.hasDevice()) state.SkipWithError("no sound device");
  for (auto _ : state) {
    for (const char* track : SoundManager::kTracks) {
      // The name is built and the bytes are fetched inside the loop, so both count towards the
      // time along with the load.
      const std::string file = std::string("music/") + track + ".ogg";
      benchmark::DoNotOptimize(device.audio.load(file, platform::Resources::get(file)));
    }
    for (const char* effect : SoundManager::kEffects) {
      const std::string file = std::string("sfx/") + effect + ".ogg";
      benchmark::DoNotOptimize(device.audio.load(file, platform::Resources::get(file)));
    }
  }
}
BENCHMARK(BM_LoadAllSounds)->Unit(benchmark::kMillisecond);

void BM_FirstPlayOfAnEffect(benchmark::State& state) {
  Device device;
  if (!device.audio.hasDevice()) state.SkipWithError("no sound device");
  const auto bytes = platform::Resources::get("sfx/hit1.ogg");
  for (auto _ : state) {
    // A sound is loaded anew each round, because a second play of the same one would no longer be
    // a first play.
    auto sound = device.audio.load("hit1", bytes);
    auto channel = device.audio.play(sound, 0, 0);
    benchmark::DoNotOptimize(channel);
    // Ends the playback before the next round starts another; the stop is timed too.
    channel->stop();
  }
}
BENCHMARK(BM_FirstPlayOfAnEffect)->Unit(benchmark::kMillisecond);

}  // namespace
