/*
 * Saves and loads RGBA pixel buffers through libpng. Writing uses the row-by-row interface with
 * setjmp error handling, so the libpng structs are destroyed by hand on the failure paths; reading
 * uses the simplified png_image interface, which converts to RGBA. Both report failure by
 * returning false.
 */
#include "PngFile.h"

#include <cstdio>
#include <memory>

#include <png.h>

namespace fontbake {

namespace {
struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
}  // namespace

bool PngFile::write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                    std::string* error) {
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + path;
    return false;
  };
  // The row loop indexes `rgba` from these dimensions without further checks.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    return fail("bad picture size");
  }
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return fail("cannot open for writing");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return fail("libpng write struct");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return fail("libpng info struct");
  }
  // libpng reports errors by jumping back here from the calls below. `file` was built before this
  // point, so it is still closed on return.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return fail("libpng error while writing");
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * width * 4]));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool PngFile::read(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  // Four bytes per pixel; the row stride of 0 passed below means tightly packed rows.
  rgba.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  // Set only on success; `rgba` may already have been resized when a read fails.
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

}  // namespace fontbake
