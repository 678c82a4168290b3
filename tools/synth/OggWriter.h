// Encodes 16-bit samples as Ogg Vorbis. The stream serial number comes from
// the title, so the same samples always give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

class OggWriter {
 public:
  // Throws std::runtime_error when the encoder refuses the settings or the
  // file cannot be written.
  static void write(const std::string& path, const std::vector<int16_t>& interleaved, int channels, int sampleRate,
                    double quality, const std::string& title);
};

}  // namespace synth
