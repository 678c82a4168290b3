#include "platform/system/RandomStream.h"

#include <chrono>
#include <random>
#include <utility>

namespace platform {

void RandomStream::seed(uint64_t value) {
  uint64_t x = value;
  for (uint64_t& word : s_) word = splitmix64(x);
  seeded_ = true;
}

uint64_t RandomStream::next() {
  if (!seeded_) seed(entropy());
  const uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

double RandomStream::uniform() {
  if (source_) return source_();
  // The top 53 bits give every double k / 2^53 in [0, 1) with equal chance.
  return double(next() >> 11) * 0x1.0p-53;
}

void RandomStream::setSource(std::function<double()> source) { source_ = std::move(source); }

RandomStream& RandomStream::cosmetic() {
  static RandomStream stream;
  return stream;
}

uint64_t RandomStream::splitmix64(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

uint64_t RandomStream::entropy() {
  try {
    std::random_device device;
    return (uint64_t(device()) << 32) ^ uint64_t(device());
  } catch (...) {
    // No entropy device on this system: the clock is good enough for a game.
    return uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  }
}

}  // namespace platform
