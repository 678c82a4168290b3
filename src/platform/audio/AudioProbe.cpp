/*
 * Finds how long a recording plays by walking its container, with the first four bytes choosing
 * between the WAV and the Ogg reader. Each reader steps from one chunk or page to the next and
 * checks that a piece lies within the bytes before reading it. What it gathers on the way, a rate
 * and an amount of data or samples, is divided at the end. A missing header or a rate of zero
 * gives no length.
 */
#include "platform/audio/AudioProbe.h"

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// Both formats store numbers lowest byte first. Putting them together byte by byte works at any
// address and on any processor.
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint64_t le64(const unsigned char* p) { return uint64_t(le32(p)) | (uint64_t(le32(p + 4)) << 32); }

bool tagIs(const unsigned char* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

}  // namespace

std::optional<double> AudioProbe::lengthMs(std::span<const unsigned char> bytes) {
  if (bytes.size() >= 4 && tagIs(bytes.data(), "RIFF")) return wavLengthMs(bytes);
  if (bytes.size() >= 4 && tagIs(bytes.data(), "OggS")) return oggLengthMs(bytes);
  return std::nullopt;
}

std::optional<double> AudioProbe::wavLengthMs(std::span<const unsigned char> bytes) {
  const unsigned char* p = bytes.data();
  const size_t size = bytes.size();
  if (size < 12 || !tagIs(p, "RIFF") || !tagIs(p + 8, "WAVE")) return std::nullopt;

  bool haveFormat = false, haveData = false, haveFact = false;
  uint16_t formatTag = 0;
  uint32_t sampleRate = 0, byteRate = 0, factFrames = 0;
  uint16_t blockAlign = 0;
  uint64_t dataBytes = 0;

  size_t pos = 12;
  while (pos + 8 <= size) {
    const unsigned char* chunk = p + pos;
    // Held in 64 bits so that adding the header and padding to a size near the 32-bit limit cannot
    // wrap round and send the walk backwards.
    const uint64_t chunkSize = le32(chunk + 4);
    const uint64_t available = size - (pos + 8);
    if (tagIs(chunk, "fmt ") && chunkSize >= 16 && available >= 16) {
      // A chunk's content starts after its 8-byte header, so chunk + 8 is the first field of the
      // format.
      formatTag = le16(chunk + 8);
      sampleRate = le32(chunk + 12);
      byteRate = le32(chunk + 16);
      blockAlign = le16(chunk + 20);
      haveFormat = true;
    } else if (tagIs(chunk, "data")) {
      // Writers that stream may leave the size unset or too large.
      dataBytes = chunkSize < available ? chunkSize : available;
      haveData = true;
    } else if (tagIs(chunk, "fact") && chunkSize >= 4 && available >= 4) {
      factFrames = le32(chunk + 8);
      haveFact = true;
    }
    // Chunks are padded to an even size.
    const uint64_t next = uint64_t(pos) + 8 + chunkSize + (chunkSize & 1);
    // A chunk that claims to run past the end finishes the walk, but what was read from it above
    // is kept.
    if (next > size) break;
    pos = size_t(next);
  }
  if (!haveFormat || !haveData) return std::nullopt;

  const bool plain = formatTag == 1 || formatTag == 3 || formatTag == 0xFFFE;  // PCM, float, extensible
  // For compressed formats the frame count is the better measure: 88200 frames at 44100 a second
  // are 2000 ms.
  if (!plain && haveFact && sampleRate > 0) return double(factFrames) * 1000.0 / sampleRate;
  // With no byte rate given, it follows from the frames per second and the bytes per frame: 44100
  // * 4 = 176400, so 352800 bytes of data last 2000 ms.
  if (byteRate == 0) byteRate = sampleRate * blockAlign;
  if (byteRate == 0) return std::nullopt;
  return double(dataBytes) * 1000.0 / byteRate;
}

std::optional<double> AudioProbe::oggLengthMs(std::span<const unsigned char> bytes) {
  const unsigned char* p = bytes.data();
  const size_t size = bytes.size();

  bool haveStream = false;
  uint32_t serial = 0, sampleRate = 0;
  uint64_t lastGranule = 0;

  size_t pos = 0;
  // 27 bytes is the fixed part of a page header, and the byte after the tag is the format version,
  // 0.
  while (pos + 27 <= size && tagIs(p + pos, "OggS") && p[pos + 4] == 0) {
    const unsigned char* page = p + pos;
    const size_t segments = page[26];
    if (pos + 27 + segments > size) break;
    size_t bodySize = 0;
    // The table after the header holds the length of each segment, up to 255 bytes, and their sum
    // is the page's content: 255 + 255 + 10 gives 520.
    for (size_t i = 0; i < segments; ++i) bodySize += page[27 + i];
    const size_t bodyAt = pos + 27 + segments;
    if (bodyAt + bodySize > size) break;  // a cut-off last page does not count
    const unsigned char* body = p + bodyAt;
    const uint32_t pageSerial = le32(page + 14);
    const bool beginsStream = (page[5] & 0x02) != 0;

    // The first Vorbis stream found is the one measured; pages with another serial number are
    // stepped over. The sample rate sits at byte 12, after the packet type, the word "vorbis", a
    // four-byte version and the channel count.
    if (!haveStream && beginsStream && bodySize >= 16 && body[0] == 1 && std::memcmp(body + 1, "vorbis", 6) == 0) {
      serial = pageSerial;
      sampleRate = le32(body + 12);
      haveStream = true;
    } else if (haveStream && pageSerial == serial) {
      const uint64_t granule = le64(page + 6);
      if (granule != ~uint64_t(0)) lastGranule = granule;  // -1: no packet ends on this page
    }
    pos = bodyAt + bodySize;
  }
  if (!haveStream || sampleRate == 0) return std::nullopt;
  // A last position of 132300 at 44100 samples a second gives 3000 ms; a stream with no later page
  // gives 0.
  return double(lastGranule) * 1000.0 / sampleRate;
}

}  // namespace platform
