#pragma once
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/render/PixelBuffer.h"

namespace platform {

// PNG reading and writing (implemented on SDL_image).
class ImageCodec {
 public:
  static std::optional<PixelBuffer> decode(std::span<const unsigned char> bytes, std::string* error = nullptr);
  static bool writePng(const PixelBuffer& pixels, const std::filesystem::path& path, std::string* error = nullptr);
};

}  // namespace platform
