#pragma once
#include <cstdint>

namespace uiart {

// Deterministic value noise: the same seed always gives the same field.
class Noise {
 public:
  explicit Noise(uint32_t seed) : seed_(seed) {}

  // A hash of a lattice point in [0, 1).
  float hash(int x, int y) const;
  // Smoothly interpolated noise in [0, 1) with features about one unit apart.
  float value(float x, float y) const;
  // Sum of `octaves` layers, each twice as fine and half as strong; in [0, 1).
  float fractal(float x, float y, int octaves) const;

 private:
  uint32_t seed_;
};

}  // namespace uiart
