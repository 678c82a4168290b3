/*
 * Keeps pictures as 8-bit RGBA with straight alpha, rows from top to bottom without padding, and
 * moves them between PNG files and other images. Loading converts the PNG layouts it accepts to
 * that one form, so the drawing code handles no other. A libpng error jumps from pngError back to
 * the setjmp in the load or save under way, which frees the libpng structs and returns false with
 * the message. The drawing methods do not clip, so callers must keep rectangles inside both
 * images.
 */
#include "Image.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>

#include <png.h>

namespace atlaspack {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports errors through this; the message is kept for the caller.
void pngError(png_structp png, png_const_charp message) {
  // This is the pngMessage string handed over when the struct was created.
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error) *error = message;
  // libpng does not allow an error handler to return, so it must leave by this jump.
  png_longjmp(png, 1);
}

// With this empty handler a warning neither prints to stderr nor stops the work.
void pngWarning(png_structp, png_const_charp) {}

}  // namespace

// The cast comes first so that the product is computed in size_t and not in int. Zero bytes make
// the image fully transparent.
Image::Image(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height * 4, 0) {}

// Hidden colours under zero alpha would make pictures that look the same differ in their bytes,
// and AtlasBuilder finds duplicates by comparing bytes.
void Image::clearTransparent() {
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    if (pixels_[i + 3] == 0) pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 0;
  }
}

bool Image::loadPng(const std::string& path, std::string& error) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  std::string pngMessage;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &pngMessage, pngError, pngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Covers both failed creations, as info is also null when png is. The destroy call accepts a
  // null struct.
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "out of memory reading " + path;
    return false;
  }
  // Declared before setjmp so that a longjmp out of libpng leaves them valid.
  std::vector<png_bytep> rows;
  // Gives 0 when first called; a later libpng error returns here a second time with 1.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = path + " is not a readable PNG (" + pngMessage + ")";
    return false;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info);
  png_uint_32 h = png_get_image_height(png, info);
  int colorType = png_get_color_type(png, info);
  int bitDepth = png_get_bit_depth(png, info);
  // From here the transforms lead to four 8-bit channels. A 1-bit grey picture, for example, is
  // widened to 8 bits, spread to RGB and given a filler alpha.
  if (bitDepth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  // A tRNS chunk has already been turned into alpha above, so opaque filler is added only where
  // neither source of alpha exists.
  if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The rows below point into a buffer of w * 4 bytes per line, so any other row size would make
  // libpng write past them. It is valid only after the update call.
  if (png_get_rowbytes(png, info) != std::size_t(w) * 4) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = path + ": unsupported PNG pixel layout";
    return false;
  }
  // Up to here the image keeps its old content; an error while reading the pixels leaves it with
  // the new size and partly filled.
  width_ = int(w);
  height_ = int(h);
  pixels_.assign(std::size_t(w) * h * 4, 0);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = &pixels_[std::size_t(y) * w * 4];
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  clearTransparent();
  return true;
}

bool Image::savePng(const std::string& path, std::string& error) const {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  std::string pngMessage;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &pngMessage, pngError, pngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory writing " + path;
    return false;
  }
  std::vector<png_bytep> rows(height_);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "writing " + path + " failed (" + pngMessage + ")";
    return false;
  }
  png_init_io(png, file.get());
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, width_, height_, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height_; ++y) {
    // libpng wants non-const rows but only reads them when writing.
    rows[y] = const_cast<png_bytep>(&pixels_[std::size_t(y) * width_ * 4]);
  }
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may fail to reach the disk only now, and FileCloser ignores the result of
  // fclose.
  if (std::fflush(file.get()) != 0) {
    error = "writing " + path + " failed";
    return false;
  }
  return true;
}

void Image::drawOver(const Image& src, int sx, int sy, int w, int h, int dx, int dy) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* s = src.pixel(sx + x, sy + y);
      std::uint8_t* d = pixel(dx + x, dy + y);
      unsigned sa = s[3];
      if (sa == 0) continue;
      // With an opaque source or a clear target, blending would give the source anyway, so it is
      // copied without rounding.
      if (sa == 255 || d[3] == 0) {
        d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = s[3];
        continue;
      }
      // Straight-alpha "source over", in whole numbers so every build agrees.
      unsigned da = d[3] * (255 - sa);  // scaled by 255
      unsigned outA = sa * 255 + da;    // scaled by 255
      for (int c = 0; c < 3; ++c) {
        // Half of outA is added to round to nearest. Colour 200 at alpha 128 over opaque 100: da =
        // 32385, outA = 65025, and the result is 150. The sums stay well within 32 bits.
        unsigned v = (s[c] * sa * 255 + d[c] * da + outA / 2) / outA;
        d[c] = std::uint8_t(v);
      }
      d[3] = std::uint8_t((outA + 127) / 255);
    }
  }
}

// Replaces the target pixels, alpha included, where drawOver would blend them.
void Image::blit(const Image& src, int sx, int sy, int w, int h, int dx, int dy) {
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* s = src.pixel(sx, sy + y);
    std::uint8_t* d = pixel(dx, dy + y);
    std::copy(s, s + std::size_t(w) * 4, d);
  }
}

Image::Bounds Image::opaqueBounds() const {
  // The limits start inverted, so the first visible pixel sets all four, and maxX still at -1
  // means there was none.
  int minX = width_, minY = height_, maxX = -1, maxY = -1;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (pixel(x, y)[3] == 0) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  if (maxX < 0) return {};
  // Both ends are inclusive, hence the 1: columns 4 to 23 make a width of 20.
  return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

Image Image::crop(const Bounds& area) const {
  Image out(area.w, area.h);
  out.blit(*this, area.x, area.y, area.w, area.h, 0, 0);
  return out;
}

}  // namespace atlaspack
