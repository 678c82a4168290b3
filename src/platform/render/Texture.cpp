#include "platform/render/Texture.h"

#include <atomic>
#include <vector>

namespace platform {

namespace {
std::atomic<uint64_t> nextSerial{1};

std::vector<std::pair<int, std::function<void(uint64_t)>>>& releaseListeners() {
  static std::vector<std::pair<int, std::function<void(uint64_t)>>> listeners;
  return listeners;
}
int nextListener = 1;
}  // namespace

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

Texture::Texture(PixelBuffer pixels, bool smooth)
    : pixels_(std::move(pixels)), smooth_(smooth), serial_(nextSerial++) {}

std::shared_ptr<Texture> Texture::create(PixelBuffer pixels, bool smooth) {
  return std::make_shared<Texture>(std::move(pixels), smooth);
}

}  // namespace platform
