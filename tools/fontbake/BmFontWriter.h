#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GlyphImage.h"

namespace fontbake {

// Everything a font description file states about one baked font.
struct FontDescription {
  std::string face;              // the font's name, also its atlas page name after "fonts/"
  int nominalSize = 0;           // in units
  int lineHeight = 0, base = 0;  // page pixels
  int pageWidth = 0, pageHeight = 0;
  std::string pageFile;  // the atlas picture name of the glyph page
  int outline = 0;
  std::vector<GlyphImage> glyphs;  // packed: x and y set
  struct Kerning {
    uint32_t first = 0, second = 0;
    int amount = 0;
  };
  std::vector<Kerning> kernings;
};

// Formats a font description in the AngelCode BMFont text format.
class BmFontWriter {
 public:
  static std::string format(const FontDescription& font);
};

}  // namespace fontbake
