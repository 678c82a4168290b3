#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_STROKER_H

#include "GlyphImage.h"

namespace fontbake {

// How a glyph is dressed: white fill, a dark outline stroked around it and a
// soft drop shadow under that, so white text reads on any background.
struct GlyphStyle {
  float outlinePx = 1.5f;  // stroke radius
  float outlineAlpha = 0.85f;
  uint8_t outlineRgb[3] = {18, 12, 16};
  float shadowDy = 1.0f;  // shadow offset down, whole pixels
  float shadowAlpha = 0.35f;
};

// A FreeType face at one pixel size that bakes glyphs into RGBA pictures.
class FontFace {
 public:
  FontFace();
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  bool open(const std::string& path, std::string* error = nullptr);
  // Sets the em size in pixels (fractions allowed).
  bool setEmPixels(float px);

  bool hasGlyph(uint32_t codepoint) const;
  uint16_t glyphIndex(uint32_t codepoint) const;
  int unitsPerEm() const;
  float emPixels() const { return emPx_; }
  // Line metrics in whole pixels at the current size.
  int ascender() const;
  int lineHeight() const;

  // Renders one glyph with the style; its yOffset is measured from the top of a
  // line whose baseline lies `ascender()` pixels down.
  bool bake(uint32_t codepoint, const GlyphStyle& style, GlyphImage& out) const;
  // The raw bytes of an sfnt table, empty when the font has none.
  std::vector<uint8_t> table(const char tag[4]) const;
  // Kerning from the legacy 'kern' table through FreeType, in font units.
  int legacyKerning(uint16_t left, uint16_t right) const;

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  FT_Stroker stroker_ = nullptr;
  float emPx_ = 0;
};

}  // namespace fontbake
