// PNG codec on SDL_image.
#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/render/ImageCodec.h"

namespace platform {

// Loads the bytes into an SDL surface, converts it to ABGR8888 if needed and copies the rows into
// a tightly packed buffer. Each failure returns nullopt and fills error when the caller passed
// one.
std::optional<PixelBuffer> ImageCodec::decode(std::span<const unsigned char> bytes, std::string* error) {
  if (bytes.empty()) {
    if (error) *error = "empty image data";
    return std::nullopt;
  }
  // Pictures decode on several threads at once: the PNG reader is set up once,
  // before any of them uses it.
  [[maybe_unused]] static const int pngReady = IMG_Init(IMG_INIT_PNG);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 hands rw over: SDL_image closes it on success and on failure, so it is not freed here.
  SDL_Surface* loaded = IMG_Load_RW(rw, 1);
  if (!loaded) {
    if (error) *error = IMG_GetError();
    return std::nullopt;
  }
  // A PNG with an alpha channel comes out in our byte order already.
  SDL_Surface* rgba = loaded;
  if (loaded->format->format != SDL_PIXELFORMAT_ABGR8888) {
    rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    // The loaded surface is done with even when the conversion failed; rgba is then null and is
    // caught below.
    SDL_FreeSurface(loaded);
  }
  if (!rgba) {
    if (error) *error = SDL_GetError();
    return std::nullopt;
  }
  PixelBuffer out;
  out.width = rgba->w;
  out.height = rgba->h;
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  SDL_LockSurface(rgba);
  for (int row = 0; row < out.height; ++row) {
    // Copied row by row because SDL may pad its rows: a picture 3 pixels wide needs 12 bytes a
    // row, but pitch can be larger.
    std::memcpy(out.at(0, row), static_cast<const uint8_t*>(rgba->pixels) + row * rgba->pitch,
                static_cast<size_t>(out.width) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

namespace {

// An SDL stream that appends everything written to it to a byte vector.
SDL_RWops* vectorWriter(std::vector<unsigned char>* out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  // The stream only borrows the vector, which must outlive it.
  rw->hidden.unknown.data1 = out;
  rw->size = [](SDL_RWops* ops) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::vector<unsigned char>*>(ops->hidden.unknown.data1)->size());
  };
  // Only telling the position (the end, as writes only append) is supported.
  rw->seek = [](SDL_RWops* ops, Sint64 offset, int whence) -> Sint64 {
    return offset == 0 && whence != RW_SEEK_SET ? SDL_RWsize(ops) : -1;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ops, const void* data, size_t size, size_t count) -> size_t {
    auto* bytes = static_cast<std::vector<unsigned char>*>(ops->hidden.unknown.data1);
    const auto* from = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), from, from + size * count);
    // SDL expects the number of whole items written, not bytes.
    return count;
  };
  rw->close = [](SDL_RWops* ops) -> int {
    // Frees the stream alone; the bytes stay with the caller's vector.
    SDL_FreeRW(ops);
    return 0;
  };
  return rw;
}

}  // namespace

std::optional<std::vector<unsigned char>> ImageCodec::encodePng(const PixelBuffer& pixels, std::string* error) {
  if (pixels.empty()) {
    if (error) *error = "empty picture";
    return std::nullopt;
  }
  // The surface uses the caller's pixels in place, without a copy, so they must stay alive until
  // it is freed. The const_cast is there because SDL takes a non-const pointer; saving only reads
  // them.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.rgba.data()), pixels.width,
                                                      pixels.height, 32, pixels.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!s) {
    if (error) *error = SDL_GetError();
    return std::nullopt;
  }
  std::vector<unsigned char> bytes;
  SDL_RWops* rw = vectorWriter(&bytes);
  // The 1 makes SDL_image close the stream. A stream that could not be made counts as -1 and
  // shares the failure path below.
  const int rc = rw ? IMG_SavePNG_RW(s, rw, 1) : -1;
  SDL_FreeSurface(s);
  if (rc != 0 || bytes.empty()) {
    if (error) *error = rw ? IMG_GetError() : SDL_GetError();
    return std::nullopt;
  }
  return bytes;
}

bool ImageCodec::writePng(const PixelBuffer& pixels, const std::filesystem::path& path, OutputFile::Mode mode,
                          std::string* error) {
  // The whole picture is encoded in memory first, so a failed encode leaves the path untouched.
  auto bytes = encodePng(pixels, error);
  if (!bytes) return false;
  return OutputFile::write(path, {reinterpret_cast<const char*>(bytes->data()), bytes->size()}, mode, error);
}

}  // namespace platform
