#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/TextureRegion.h"

namespace platform {

class TextureAtlas;

// A bitmap font in the AngelCode text format, its glyph page a picture of the
// atlas. Metrics in the description are page pixels; the page's pixel density
// and the font's nominal size turn them into units.
class BitmapFont {
 public:
  struct Glyph {
    float x = 0, y = 0, width = 0, height = 0;  // in the page, pixels
    float xOffset = 0, yOffset = 0, xAdvance = 0;
  };

  // Parses the description; the page is looked up in the atlas by the name in
  // its `page file="..."` line. ok() tells whether it worked.
  BitmapFont(std::string_view description, const TextureAtlas& atlas);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& face() const { return face_; }
  float nominalSize() const { return size_; }
  float lineHeight() const { return lineHeight_; }  // pixels
  float base() const { return base_; }
  const TextureRegion& page() const { return page_; }
  const Glyph* glyph(uint32_t codepoint) const;
  float kerning(uint32_t first, uint32_t second) const;

  static void registerFont(const std::string& name, std::shared_ptr<BitmapFont> font);
  static std::shared_ptr<BitmapFont> find(const std::string& name);
  static void clearRegistry();

 private:
  std::string error_;
  std::string face_;
  float size_ = 16, lineHeight_ = 16, base_ = 12;
  TextureRegion page_;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  std::map<std::pair<uint32_t, uint32_t>, float> kernings_;
};

}  // namespace platform
