#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace atlaspack {

// SHA-256 message digest (FIPS 180-4), fed in pieces.
class Sha256 {
 public:
  Sha256();
  void update(const void* data, std::size_t size);
  // Finishes the digest and returns it as 64 lower-case hex digits.
  std::string hexDigest();

  static std::string ofString(const std::string& text);
  // Digest of a whole file, or nothing when the file cannot be read.
  static std::optional<std::string> ofFile(const std::string& path);

 private:
  void compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t totalBytes_ = 0;
};

}  // namespace atlaspack
