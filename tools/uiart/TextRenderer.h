#pragma once
#include <string>
#include <string_view>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_STROKER_H

#include "GposKerning.h"
#include "Mask.h"

namespace uiart {

class Canvas;

enum class Align { Left, Center, Right };

// Lays out and rasterises UTF-8 text with FreeType into canvas masks. Sizes
// are in units (the em size), positions in units on the canvas.
class TextRenderer {
 public:
  explicit TextRenderer(const std::string& fontPath);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  bool ok() const { return face_ != nullptr; }
  // Advance width of the text in units.
  float measure(std::string_view text, float size, float tracking = 0) const;
  // Height of the capital letters in units.
  float capHeight(float size) const;
  // The largest size not above `size` at which the text is at most `maxWidth` wide.
  float fit(std::string_view text, float size, float maxWidth, float tracking = 0) const;
  // Coverage of the text with its baseline at `baseline`; `x` is its left edge,
  // centre or right edge by `align`. A positive `stroke` (units) grows every
  // glyph by that much, for outlines.
  Mask mask(const Canvas& canvas, std::string_view text, float x, float baseline, float size, Align align,
            float tracking = 0, float stroke = 0) const;

 private:
  void setSize(float px) const;

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  FT_Stroker stroker_ = nullptr;
  fontbake::GposKerning kerning_;
};

}  // namespace uiart
