#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/render/PixelBuffer.h"

namespace platform {

// A picture that can be drawn. Any render back end (the window, or the
// off-screen one used for screenshots) reads its pixels when it first draws it.
// A texture made with a source lets the window drop that copy once uploaded
// (releasePixels); the pixels are made again from the source if a back end
// asks for them later. One without a source keeps its pixels.
class Texture {
 public:
  Texture(PixelBuffer pixels, bool smooth = false);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  static std::shared_ptr<Texture> create(PixelBuffer pixels, bool smooth = false);
  // The source makes the same pixels again (for instance by decoding the
  // picture's file once more).
  static std::shared_ptr<Texture> createWithSource(PixelBuffer pixels, std::function<PixelBuffer()> source,
                                                   bool smooth = false);

  int width() const { return width_; }
  int height() const { return height_; }
  bool smooth() const { return smooth_; }
  const PixelBuffer& pixels() const;
  // Frees the pixels when they can be made again; otherwise does nothing.
  void releasePixels() const;
  bool holdsPixels() const { return !source_ || !pixels_.empty(); }
  // Unique for the life of the program; back ends key their uploads by it.
  uint64_t serial() const { return serial_; }

  // Back ends that upload textures listen here to free their copy when the
  // texture goes away. Returns an id for removeReleaseListener.
  static int addReleaseListener(std::function<void(uint64_t serial)> listener);
  static void removeReleaseListener(int id);

 private:
  mutable PixelBuffer pixels_;
  std::function<PixelBuffer()> source_;
  int width_, height_;
  bool smooth_;
  uint64_t serial_;
};

}  // namespace platform
