#pragma once
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/render/PixelBuffer.h"
#include "platform/system/OutputFile.h"

namespace platform {

// PNG reading and writing (implemented on SDL_image). Decoding may run on
// several threads at once.
class ImageCodec {
 public:
  static std::optional<PixelBuffer> decode(std::span<const unsigned char> bytes, std::string* error = nullptr);
  static std::optional<std::vector<unsigned char>> encodePng(const PixelBuffer& pixels, std::string* error = nullptr);
  // Encodes the picture and writes it through OutputFile in that mode.
  static bool writePng(const PixelBuffer& pixels, const std::filesystem::path& path,
                       OutputFile::Mode mode = OutputFile::Mode::Replace, std::string* error = nullptr);
};

}  // namespace platform
