#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

class BitmapFont;

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Center, Bottom };

// Text in a bitmap font, laid out in a box of width x height units with
// alignment and word wrap. The layout is recomputed only when a property
// changes.
class TextField : public DisplayObject {
 public:
  TextField(float width, float height, std::string text = "", std::string fontName = "AlwaysTogether24",
            float fontSize = 24, uint32_t textColor = 0xFFFFFF);
  static std::shared_ptr<TextField> create(float width, float height, std::string text = "",
                                           std::string fontName = "AlwaysTogether24", float fontSize = 24,
                                           uint32_t textColor = 0xFFFFFF);

  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  const std::string& fontName() const { return fontName_; }
  void setFontName(const std::string& name);
  float fontSize() const { return fontSize_; }
  void setFontSize(float size);
  bool bold() const { return bold_; }
  void setBold(bool bold);
  // A ring of `width` units around the glyphs in `colour`, drawn under them
  // (beyond the outline baked into the font); a width of 0 draws none.
  void setOutline(uint32_t colour, float width);
  float outlineWidth() const { return outlineWidth_; }
  uint32_t outlineColor() const { return outlineColor_; }
  HAlign hAlign() const { return hAlign_; }
  void setHAlign(HAlign a);
  VAlign vAlign() const { return vAlign_; }
  void setVAlign(VAlign a);
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool wrap);
  float boxWidth() const { return boxWidth_; }
  float boxHeight() const { return boxHeight_; }
  void setBoxSize(float width, float height);

  // Bounds of the laid-out glyphs, in local units.
  Rect textBounds();
  int lineCount();

  Rect localBounds() const override { return {0, 0, boxWidth_, boxHeight_}; }
  void render(RenderContext& context, const Matrix& toTarget, float parentAlpha) override;

 private:
  struct PlacedGlyph {
    Rect src;  // page pixels
    Rect dst;  // local units
  };
  // A run of code points laid out on one line, and its width in units.
  struct Line {
    size_t begin, end;
    float width;
  };
  void layout();
  // The width in units of code point `cp` after `prev` (0 at a line's start), at `k` units a page pixel.
  float advance(uint32_t cp, uint32_t prev, float k) const;
  std::vector<Line> breakLines(const std::vector<uint32_t>& cps, float k) const;
  // The glyphs of one line from (x, y) into glyphs_.
  void placeLine(const std::vector<uint32_t>& cps, const Line& line, float k, float x, float y);
  // Every glyph once, moved by (dx, dy) units and tinted.
  void drawGlyphs(RenderContext& context, const Matrix& toTarget, float alpha, uint32_t tint, float dx, float dy);
  std::string text_, fontName_;
  float fontSize_;
  float boxWidth_, boxHeight_;
  bool bold_ = false;
  uint32_t outlineColor_ = 0;
  float outlineWidth_ = 0;
  HAlign hAlign_ = HAlign::Center;
  VAlign vAlign_ = VAlign::Center;
  bool wordWrap_ = true;
  bool dirty_ = true;
  std::shared_ptr<BitmapFont> font_;
  std::vector<PlacedGlyph> glyphs_;
  Rect textBounds_;
  int lines_ = 0;
};

}  // namespace platform
