#pragma once
#include <algorithm>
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

// Whether the box around a quad's four corners overlaps a target of width x height pixels.
inline bool quadReaches(const Vertex* q, float width, float height) {
  float minX = q[0].x, maxX = q[0].x, minY = q[0].y, maxY = q[0].y;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, q[i].x);
    maxX = std::max(maxX, q[i].x);
    minY = std::min(minY, q[i].y);
    maxY = std::max(maxY, q[i].y);
  }
  return maxX > 0 && maxY > 0 && minX < width && minY < height;
}

}  // namespace platform
