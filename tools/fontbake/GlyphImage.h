#pragma once
#include <cstdint>
#include <vector>

namespace fontbake {

// One baked glyph: its straight-alpha RGBA pixels and where it sits against the
// pen position, all in page pixels.
struct GlyphImage {
  uint32_t codepoint = 0;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  int xOffset = 0;   // from the pen to the left edge of the pixels
  int yOffset = 0;   // from the top of the line to the top edge of the pixels
  int xAdvance = 0;  // pen step to the next glyph
  // Place in the page, set by the packer.
  int x = 0, y = 0;
};

}  // namespace fontbake
