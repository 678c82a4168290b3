#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// An RGBA picture in memory, row by row from the top; each pixel is four bytes
// R, G, B, A.
struct PixelBuffer {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0; }
  uint8_t* at(int px, int py) { return &rgba[(static_cast<size_t>(py) * width + px) * 4]; }
  const uint8_t* at(int px, int py) const { return &rgba[(static_cast<size_t>(py) * width + px) * 4]; }
};

}  // namespace platform
