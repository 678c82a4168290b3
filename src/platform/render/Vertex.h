#pragma once
#include <cstdint>

namespace platform {

// One corner of a textured triangle: position in target pixels, colour with
// alpha, texture coordinates in [0, 1]. The layout matches SDL_Vertex so the
// SDL back end can hand batches over without copying.
struct Vertex {
  float x, y;
  uint8_t r, g, b, a;
  float u, v;
};

}  // namespace platform
