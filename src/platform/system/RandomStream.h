#pragma once
#include <cstdint>
#include <functional>

namespace platform {

// A stream of random numbers: xoshiro256** seeded through splitmix64, fast,
// small, and the same stream on every platform for a given seed. Unless
// seed() was called, it seeds itself from the system's entropy at its first
// draw.
class RandomStream {
 public:
  // Restarts the stream from a seed.
  void seed(uint64_t value);
  // The next 64 random bits.
  uint64_t next();
  // One uniform draw in [0, 1), or the next exact draw while a source is set.
  double uniform();
  // Replaces the uniform draws by exact ones (for tests); an empty function
  // restores the generator.
  void setSource(std::function<double()> source);

  // The program's one stream for what is only seen or heard: particles,
  // camera shake, floating-text flight, picture and sound variants, the
  // wording of what the heroes say. Nothing that changes how a game goes may
  // draw from it, so switching sound or shaking on or off never changes a run.
  static RandomStream& cosmetic();

 private:
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  static uint64_t splitmix64(uint64_t& x);
  static uint64_t entropy();

  uint64_t s_[4] = {};
  bool seeded_ = false;
  std::function<double()> source_;
};

}  // namespace platform
