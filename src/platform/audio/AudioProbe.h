#pragma once
#include <optional>
#include <span>

namespace platform {

// Reads the play length of a recording from its headers, without decoding it.
// Knows WAV (RIFF) files and Ogg Vorbis streams.
class AudioProbe {
 public:
  // Length in milliseconds; nothing when the bytes are neither a readable WAV
  // nor an Ogg Vorbis stream.
  static std::optional<double> lengthMs(std::span<const unsigned char> bytes);

  // From the "fmt " and "data" chunks (or "fact" for compressed formats).
  static std::optional<double> wavLengthMs(std::span<const unsigned char> bytes);
  // From the identification header's sample rate and the granule position
  // (the sample count) of the stream's last complete page.
  static std::optional<double> oggLengthMs(std::span<const unsigned char> bytes);
};

}  // namespace platform
