/*
 * Gives each texture a serial number and reports that number to the registered listeners when the
 * texture is destroyed. Pixel memory is a cache for textures that have a source: releasePixels()
 * empties it and the next pixels() call fills it again.
 */
#include "platform/render/Texture.h"

#include <atomic>
#include <vector>

namespace platform {

namespace {
std::atomic<uint64_t> nextSerial{1};

// A function-local static is built on first use, so a listener can be added while other globals
// are still being initialised.
std::vector<std::pair<int, std::function<void(uint64_t)>>>& releaseListeners() {
  static std::vector<std::pair<int, std::function<void(uint64_t)>>> listeners;
  return listeners;
}
int nextListener = 1;
}  // namespace

// The loop walks the live list, so a listener must not add or remove listeners from inside its
// callback.
Texture::~Texture() {
  for (auto& [id, fn] : releaseListeners()) fn(serial_);
}

int Texture::addReleaseListener(std::function<void(uint64_t)> listener) {
  releaseListeners().emplace_back(nextListener, std::move(listener));
  return nextListener++;
}

void Texture::removeReleaseListener(int id) {
  std::erase_if(releaseListeners(), [id](const auto& e) { return e.first == id; });
}

// The size is read from pixels_, as the parameter has already been moved from; this relies on
// pixels_ being declared before width_ and height_.
Texture::Texture(PixelBuffer pixels, bool smooth)
    : pixels_(std::move(pixels)),
      width_(pixels_.width),
      height_(pixels_.height),
      smooth_(smooth),
      serial_(nextSerial++) {}

std::shared_ptr<Texture> Texture::create(PixelBuffer pixels, bool smooth) {
  return std::make_shared<Texture>(std::move(pixels), smooth);
}

std::shared_ptr<Texture> Texture::createWithSource(PixelBuffer pixels, std::function<PixelBuffer()> source,
                                                   bool smooth) {
  auto texture = std::make_shared<Texture>(std::move(pixels), smooth);
  texture->source_ = std::move(source);
  return texture;
}

// After a mismatch the cache stays empty, so the next call runs the source again, while width()
// and height() keep the original size.
const PixelBuffer& Texture::pixels() const {
  if (!holdsPixels()) {
    pixels_ = source_();
    // A source that no longer gives the same picture gives none at all.
    if (pixels_.width != width_ || pixels_.height != height_) pixels_ = PixelBuffer{};
  }
  return pixels_;
}

void Texture::releasePixels() const {
  if (source_) pixels_ = PixelBuffer{};
}

}  // namespace platform
