#pragma once
#include <cstddef>
#include <vector>

namespace uiart {

// Coverage from 0 to 1 for every pixel of a canvas.
class Mask {
 public:
  Mask() = default;
  Mask(int width, int height) : width_(width), height_(height), a_(static_cast<size_t>(width) * height, 0) {}

  int width() const { return width_; }
  int height() const { return height_; }
  float at(int x, int y) const {
    return x < 0 || y < 0 || x >= width_ || y >= height_ ? 0 : a_[static_cast<size_t>(y) * width_ + x];
  }
  float& operator()(int x, int y) { return a_[static_cast<size_t>(y) * width_ + x]; }

  // Approximate gaussian blur (three box passes) with the given radius in pixels.
  Mask blurred(float radius) const;
  Mask shifted(int dx, int dy) const;
  // Pixelwise combinations.
  Mask minus(const Mask& o) const;   // this without o
  Mask times(const Mask& o) const;   // this inside o
  Mask united(const Mask& o) const;  // this or o
  Mask scaled(float k) const;        // coverage times k, clamped

 private:
  void boxPass(std::vector<float>& src, std::vector<float>& dst, int radius, bool horizontal) const;

  int width_ = 0, height_ = 0;
  std::vector<float> a_;
};

}  // namespace uiart
