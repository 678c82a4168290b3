#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/render/PixelBuffer.h"

namespace platform {

// A picture that can be drawn. It keeps its pixels in memory so that any
// render back end (the window, or the off-screen one used for screenshots)
// can upload it when it first draws it.
class Texture {
 public:
  Texture(PixelBuffer pixels, bool smooth = false);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  static std::shared_ptr<Texture> create(PixelBuffer pixels, bool smooth = false);

  int width() const { return pixels_.width; }
  int height() const { return pixels_.height; }
  bool smooth() const { return smooth_; }
  const PixelBuffer& pixels() const { return pixels_; }
  // Unique for the life of the program; back ends key their uploads by it.
  uint64_t serial() const { return serial_; }

  // Back ends that upload textures listen here to free their copy when the
  // texture goes away. Returns an id for removeReleaseListener.
  static int addReleaseListener(std::function<void(uint64_t serial)> listener);
  static void removeReleaseListener(int id);

 private:
  PixelBuffer pixels_;
  bool smooth_;
  uint64_t serial_;
};

}  // namespace platform
