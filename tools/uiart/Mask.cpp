/*
 * Blurs, moves and combines coverage masks, each operation returning a new mask and leaving its
 * operands unchanged. The blur alternates horizontal and vertical box passes between two buffers.
 */
#include "Mask.h"

#include <algorithm>
#include <cmath>

namespace uiart {

// Keeps a running sum over 2r + 1 pixels, so the cost per pixel does not depend on r. Pixels
// beyond the ends count as 0, so coverage fades at the canvas border. src and dst must differ,
// since the sum still reads pixels behind the current one.
void Mask::boxPass(std::vector<float>& src, std::vector<float>& dst, int r, bool horizontal) const {
  const int lines = horizontal ? height_ : width_;
  const int len = horizontal ? width_ : height_;
  const float norm = 1.0f / (2 * r + 1);
  for (int l = 0; l < lines; ++l) {
    auto idx = [&](int i) {
      return horizontal ? static_cast<size_t>(l) * width_ + i : static_cast<size_t>(i) * width_ + l;
    };
    auto get = [&](int i) { return i < 0 || i >= len ? 0.0f : src[idx(i)]; };
    float sum = 0;
    for (int i = -r; i <= r; ++i) sum += get(i);
    for (int i = 0; i < len; ++i) {
      dst[idx(i)] = sum * norm;
      // Moves the window one pixel on: with r = 2 at i = 5 it adds pixel 8 and drops pixel 3.
      sum += get(i + r + 1) - get(i - r);
    }
  }
}

Mask Mask::blurred(float radius) const {
  Mask out = *this;
  if (radius <= 0) return out;
  // Three box passes of this size approximate a gaussian of sigma ~ radius / 2.
  const int r = std::max(1, static_cast<int>(std::lround(radius / 1.5f)));
  std::vector<float> tmp(a_.size());
  for (int pass = 0; pass < 3; ++pass) {
    boxPass(out.a_, tmp, r, true);
    boxPass(tmp, out.a_, r, false);
  }
  return out;
}

Mask Mask::shifted(int dx, int dy) const {
  Mask out(width_, height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) out(x, y) = at(x - dx, y - dy);
  }
  return out;
}

// Both masks must have the same size, as they are matched by index; this holds for times() and
// united() too.
Mask Mask::minus(const Mask& o) const {
  Mask out = *this;
  for (size_t i = 0; i < a_.size(); ++i) out.a_[i] = std::max(0.0f, a_[i] - o.a_[i]);
  return out;
}

Mask Mask::times(const Mask& o) const {
  Mask out = *this;
  for (size_t i = 0; i < a_.size(); ++i) out.a_[i] = a_[i] * o.a_[i];
  return out;
}

Mask Mask::united(const Mask& o) const {
  Mask out = *this;
  for (size_t i = 0; i < a_.size(); ++i) out.a_[i] = std::max(a_[i], o.a_[i]);
  return out;
}

Mask Mask::scaled(float k) const {
  Mask out = *this;
  for (float& v : out.a_) v = std::clamp(v * k, 0.0f, 1.0f);
  return out;
}

}  // namespace uiart
