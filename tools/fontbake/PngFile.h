#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fontbake {

// Writes and reads 8-bit RGBA PNG files. Writing stores no time stamp or text,
// so the same pixels always give the same bytes.
class PngFile {
 public:
  static bool write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                    std::string* error = nullptr);
  static bool read(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);
};

}  // namespace fontbake
