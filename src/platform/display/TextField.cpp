/*
 * Lays text out as positioned bitmap-font glyphs and draws them. Setters that affect positions
 * only mark the layout dirty; the next measurement or render runs layout(), which decodes the
 * UTF-8, breaks it into lines, aligns them in the box and fills glyphs_ with source and
 * destination rectangles. Drawing replays that list for the outline, the text and the bold pass,
 * so changes of colour, outline or bold need no new layout.
 */
#include "platform/display/TextField.h"

#include <algorithm>

#include "platform/display/BitmapFont.h"
#include "platform/render/RenderContext.h"

namespace platform {

namespace {

// Turns UTF-8 bytes into code points. A byte that starts no sequence, or whose sequence is cut off
// by the end of the string, becomes '?' and decoding resumes at the next byte.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = '?';
    int len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6 && i + 1 < s.size()) {
      // The bytes C3 A9 give (3 << 6) | 0x29 = 233, which is é.
      cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
      len = 2;
    } else if ((c >> 4) == 0xE && i + 2 < s.size()) {
      cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
      len = 3;
    } else if ((c >> 3) == 0x1E && i + 3 < s.size()) {
      cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
      len = 4;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

}  // namespace

TextField::TextField(float width, float height, std::string text, std::string fontName, float fontSize,
                     uint32_t textColor)
    : text_(std::move(text)),
      fontName_(std::move(fontName)),
      fontSize_(fontSize),
      boxWidth_(width),
      boxHeight_(height) {
  // The text colour is the inherited tint, which render() reads on each draw, so it can be changed
  // directly without a setter.
  color = textColor;
}

std::shared_ptr<TextField> TextField::create(float width, float height, std::string text, std::string fontName,
                                             float fontSize, uint32_t textColor) {
  return std::make_shared<TextField>(width, height, std::move(text), std::move(fontName), fontSize, textColor);
}

void TextField::setText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  dirty_ = true;
}
void TextField::setFontName(const std::string& name) {
  if (name == fontName_) return;
  fontName_ = name;
  dirty_ = true;
}
void TextField::setFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  dirty_ = true;
}
// Bold only adds a draw pass and leaves the advances alone, so the layout stays valid.
void TextField::setBold(bool bold) { bold_ = bold; }
void TextField::setOutline(uint32_t colour, float width) {
  outlineColor_ = colour;
  outlineWidth_ = std::max(0.0f, width);
}
void TextField::setHAlign(HAlign a) {
  if (a == hAlign_) return;
  hAlign_ = a;
  dirty_ = true;
}
void TextField::setVAlign(VAlign a) {
  if (a == vAlign_) return;
  vAlign_ = a;
  dirty_ = true;
}
void TextField::setWordWrap(bool wrap) {
  if (wrap == wordWrap_) return;
  wordWrap_ = wrap;
  dirty_ = true;
}
void TextField::setBoxSize(float width, float height) {
  if (width == boxWidth_ && height == boxHeight_) return;
  boxWidth_ = width;
  boxHeight_ = height;
  dirty_ = true;
}

Rect TextField::textBounds() {
  // Layout is lazy, so it has to run here before the stored bounds can be trusted to match the
  // current text.
  layout();
  return textBounds_;
}

int TextField::lineCount() {
  layout();
  return lines_;
}

void TextField::layout() {
  if (!dirty_) return;
  dirty_ = false;
  glyphs_.clear();
  lines_ = 0;
  textBounds_ = {};
  font_ = BitmapFont::find(fontName_);
  // Without a usable font the field keeps no glyphs, no lines and empty bounds; the lookup is
  // repeated only after a setter marks the layout dirty again.
  if (!font_ || !font_->ok()) return;
  const float density = font_->page().scale;
  // Font size 24, nominal size 24 and density 2 give k = 0.5, so a glyph 20 page pixels wide
  // covers 10 units.
  const float k = fontSize_ / font_->nominalSize() / density;  // page pixels -> units
  const float lineH = font_->lineHeight() * k;
  const std::vector<uint32_t> cps = decodeUtf8(text_);
  const std::vector<Line> lines = breakLines(cps, k);
  lines_ = static_cast<int>(lines.size());
  float totalH = lineH * lines_;
  // Text taller than the box spills over its top unless top-aligned: 60 units of text in a box of
  // 40 start at -10 when centred and at -20 when bottom-aligned.
  float y0 = vAlign_ == VAlign::Top ? 0 : vAlign_ == VAlign::Center ? (boxHeight_ - totalH) / 2 : boxHeight_ - totalH;
  float minX = boxWidth_, maxX = 0;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    float x = hAlign_ == HAlign::Left     ? 0
              : hAlign_ == HAlign::Center ? (boxWidth_ - line.width) / 2
                                          : boxWidth_ - line.width;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x + line.width);
    placeLine(cps, line, k, x, y0 + lineH * li);
  }
  if (lines_ > 0) textBounds_ = {minX, y0, std::max(0.0f, maxX - minX), totalH};
}

// Uses the same '?' fallback and kerning as placeLine(); change both together, or alignment and
// wrapping drift away from what is drawn.
float TextField::advance(uint32_t cp, uint32_t prev, float k) const {
  const BitmapFont::Glyph* g = font_->glyph(cp);
  if (!g) g = font_->glyph('?');
  float kern = prev ? font_->kerning(prev, cp) : 0;
  return ((g ? g->xAdvance : 0) + kern) * k;
}

// Explicit newlines break lines, and so do spaces when wrapping.
std::vector<TextField::Line> TextField::breakLines(const std::vector<uint32_t>& cps, float k) const {
  std::vector<Line> lines;
  size_t start = 0;
  // The comparison includes the end so that empty text yields one empty line and "a\n" yields two.
  while (start <= cps.size()) {
    float w = 0;
    size_t i = start, lastSpace = std::string::npos;
    float widthAtSpace = 0;
    bool broke = false;
    while (i < cps.size() && cps[i] != '\n') {
      float adv = advance(cps[i], i > start ? cps[i - 1] : 0, k);
      // The first code point of a line is accepted even when wider than the box; without the `i >
      // start` test a narrow box would never advance.
      if (wordWrap_ && w + adv > boxWidth_ && i > start) {
        if (cps[i] == ' ') {
          // The space itself overflows: break here and drop it.
          lines.push_back({start, i, w});
          start = i + 1;
        } else if (lastSpace != std::string::npos) {
          // Goes back to the last space, drops it and measures the rest again on the next line.
          // With 10 units a character and a box of 50, "abc defg" overflows at 'e', so the first
          // line is "abc", 30 wide, and the next starts at 'd'.
          lines.push_back({start, lastSpace, widthAtSpace});
          start = lastSpace + 1;
        } else {
          // No space to go back to, so the word is cut here and its remainder starts the next
          // line.
          lines.push_back({start, i, w});
          start = i;
        }
        broke = true;
        break;
      }
      if (cps[i] == ' ') {
        lastSpace = i;
        widthAtSpace = w;
      }
      w += adv;
      ++i;
    }
    if (broke) continue;
    lines.push_back({start, i, w});
    if (i >= cps.size()) break;
    start = i + 1;  // skip the newline
  }
  return lines;
}

void TextField::placeLine(const std::vector<uint32_t>& cps, const Line& line, float k, float x, float y) {
  for (size_t i = line.begin; i < line.end; ++i) {
    uint32_t cp = cps[i];
    const BitmapFont::Glyph* g = font_->glyph(cp);
    if (!g) g = font_->glyph('?');
    if (!g) continue;
    if (i > line.begin) x += font_->kerning(cps[i - 1], cp) * k;
    // A glyph without pixels adds nothing to draw but still moves x along.
    if (g->width > 0 && g->height > 0) {
      glyphs_.push_back(
          {{g->x, g->y, g->width, g->height}, {x + g->xOffset * k, y + g->yOffset * k, g->width * k, g->height * k}});
    }
    x += g->xAdvance * k;
  }
}

void TextField::render(RenderContext& context, const Matrix& toTarget, float parentAlpha) {
  // Must come before glyphs_ is read, since a setter may have left the list out of date.
  layout();
  if (!font_ || glyphs_.empty()) return;
  float a = parentAlpha * alpha;
  // The outline: the glyphs in its colour, moved around them in eight directions.
  if (outlineWidth_ > 0) {
    // Keeps the diagonal copies as far out as the straight ones: a width of 2 moves them by about
    // 1.41 on both axes, a distance of 2.
    constexpr float kDiagonal = 0.70710678f;
    const float w = outlineWidth_, d = outlineWidth_ * kDiagonal;
    const float steps[8][2] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
    for (const auto& s : steps) drawGlyphs(context, toTarget, a, outlineColor_, s[0], s[1]);
  }
  // Fake bold: a second pass a fraction of a unit to the right.
  for (int pass = 0; pass < (bold_ ? 2 : 1); ++pass) drawGlyphs(context, toTarget, a, color, pass * 0.6f, 0);
}

void TextField::drawGlyphs(RenderContext& context, const Matrix& toTarget, float alpha, uint32_t tint, float dx,
                           float dy) {
  const TextureRegion& page = font_->page();
  for (const PlacedGlyph& g : glyphs_) {
    // Shifts a glyph's page coordinates to where the page region sits in its texture: rect.x 100,
    // frameX 4 and glyph x 10 give 106.
    Rect src{page.rect.x - page.frameX + g.src.x, page.rect.y - page.frameY + g.src.y, g.src.width, g.src.height};
    Rect dst = g.dst;
    dst.x += dx;
    dst.y += dy;
    context.drawTextureRect(page.texture, src, dst, toTarget, alpha, tint, blendMode);
  }
}

}  // namespace platform
