#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace atlaspack {

// A picture of 8-bit RGBA pixels, row by row from the top-left corner.
// Fully transparent pixels are always stored as 0,0,0,0 so that equal-looking
// pictures compare equal byte for byte.
class Image {
 public:
  struct Bounds {
    int x = 0, y = 0, w = 0, h = 0;
  };

  Image() = default;
  Image(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint8_t* pixel(int x, int y) { return &pixels_[(std::size_t(y) * width_ + x) * 4]; }
  const std::uint8_t* pixel(int x, int y) const { return &pixels_[(std::size_t(y) * width_ + x) * 4]; }
  const std::vector<std::uint8_t>& bytes() const { return pixels_; }

  // Reads a PNG of any colour type as 8-bit RGBA; false with a reason in `error`.
  bool loadPng(const std::string& path, std::string& error);
  // Writes an RGBA PNG with fixed settings, so equal pictures give equal files.
  bool savePng(const std::string& path, std::string& error) const;

  // Copies the area (sx, sy, w, h) of `src` to (dx, dy) of this picture, blending
  // it over what is already there ("source over"), as layers of a paper doll.
  void drawOver(const Image& src, int sx, int sy, int w, int h, int dx, int dy);
  // Copies the area (sx, sy, w, h) of `src` to (dx, dy), replacing the pixels.
  void blit(const Image& src, int sx, int sy, int w, int h, int dx, int dy);
  // The smallest rectangle holding every pixel with alpha above 0; w = h = 0
  // when there is none.
  Bounds opaqueBounds() const;
  Image crop(const Bounds& area) const;

 private:
  void clearTransparent();

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace atlaspack
