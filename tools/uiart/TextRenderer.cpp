/*
 * Turns UTF-8 text into coverage masks, one glyph at a time, through a single FreeType face.
 * Layout runs in unscaled font units, so measure() does not depend on the pixel size currently set
 * on the face. mask() calls measure() to find the left edge, then sets the face size and the
 * stroker before it renders. The face, its glyph slot and the stroker are shared state that even
 * const methods change, so calls on one renderer must not overlap in time.
 */
#include "TextRenderer.h"

#include FT_ADVANCES_H
#include FT_GLYPH_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "Canvas.h"

namespace uiart {

namespace {

std::vector<uint32_t> decodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many bytes follow, and each adds six bits. C3 A9 gives 3, then 3 <<
    // 6 | 0x29 = 0xE9. The input is expected to be valid UTF-8, and a sequence cut off by the end
    // of the text simply stops there.
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    uint32_t cp = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
    ++i;
    for (; extra > 0 && i < s.size(); --extra, ++i) cp = cp << 6 | (static_cast<unsigned char>(s[i]) & 0x3F);
    out.push_back(cp);
  }
  return out;
}

std::vector<uint8_t> loadTable(FT_Face face, FT_ULong tag) {
  FT_ULong length = 0;
  // With no buffer and a zero length, FreeType only reports the table's size. A font without the
  // table yields an empty vector.
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0) return {};
  std::vector<uint8_t> bytes(length);
  if (FT_Load_Sfnt_Table(face, tag, 0, bytes.data(), &length) != 0) return {};
  return bytes;
}

}  // namespace

TextRenderer::TextRenderer(const std::string& fontPath) {
  if (FT_Init_FreeType(&library_) != 0) return;
  // On failure face_ stays null, which ok() reports and which measure(), capHeight() and mask()
  // test before using it.
  if (FT_New_Face(library_, fontPath.c_str(), 0, &face_) != 0) {
    face_ = nullptr;
    return;
  }
  FT_Stroker_New(library_, &stroker_);
  kerning_ = fontbake::GposKerning(loadTable(face_, FT_MAKE_TAG('G', 'P', 'O', 'S')));
}

TextRenderer::~TextRenderer() {
  // The library goes last because the stroker and the face were created from it.
  if (stroker_) FT_Stroker_Done(stroker_);
  if (face_) FT_Done_Face(face_);
  if (library_) FT_Done_FreeType(library_);
}

void TextRenderer::setSize(float px) const {
  // FreeType takes sizes in 1/64 point, and at 72 dpi a point is one pixel: 32 px becomes 2048.
  FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(std::lround(px * 64)), 72, 72);
}

float TextRenderer::measure(std::string_view text, float size, float tracking) const {
  if (!face_) return 0;
  const float unitsPerEm = face_->units_per_EM;
  float width = 0;
  uint32_t prev = 0;
  const std::vector<uint32_t> cps = decodeUtf8(text);
  for (size_t i = 0; i < cps.size(); ++i) {
    const FT_UInt gi = FT_Get_Char_Index(face_, cps[i]);
    FT_Fixed advance = 0;
    FT_Get_Advance(face_, gi, FT_LOAD_NO_SCALE, &advance);
    // Glyph index 0 doubles as "no previous glyph", so there is no kerning at the start or after a
    // character the font lacks.
    if (prev) width += kerning_.pair(static_cast<uint16_t>(prev), static_cast<uint16_t>(gi)) * size / unitsPerEm;
    width += advance * size / unitsPerEm;
    // Tracking goes between glyphs only, so text of n characters gets it n - 1 times. mask()
    // follows the same rule, or aligned text would drift.
    if (i + 1 < cps.size()) width += tracking;
    prev = gi;
  }
  return width;
}

float TextRenderer::capHeight(float size) const {
  if (!face_) return size * 0.7f;
  const FT_UInt gi = FT_Get_Char_Index(face_, 'H');
  if (FT_Load_Glyph(face_, gi, FT_LOAD_NO_SCALE) != 0) return size * 0.7f;
  FT_BBox box;
  FT_Outline_Get_CBox(&face_->glyph->outline, &box);
  // The outline was loaded unscaled, so a top of 700 in a 1000 unit em at size 20 gives 14.
  return box.yMax * size / face_->units_per_EM;
}

float TextRenderer::fit(std::string_view text, float size, float maxWidth, float tracking) const {
  const float w = measure(text, size, tracking);
  // Without tracking the width is proportional to the size, so one division is enough: 120 wide at
  // size 30 with a limit of 80 gives 20.
  return w > maxWidth && w > 0 ? size * maxWidth / w : size;
}

Mask TextRenderer::mask(const Canvas& canvas, std::string_view text, float x, float baseline, float size, Align align,
                        float tracking, float stroke) const {
  Mask out(canvas.pixelWidth(), canvas.pixelHeight());
  if (!face_) return out;
  const float density = canvas.density();
  const float width = measure(text, size, tracking);
  float left = align == Align::Left ? x : align == Align::Center ? x - width / 2 : x - width;
  setSize(size * density);
  if (stroke > 0) {
    FT_Stroker_Set(stroker_, static_cast<FT_Fixed>(std::lround(stroke * density * 64)), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
  }
  const float unitsPerEm = face_->units_per_EM;
  float pen = left;
  uint32_t prev = 0;
  const std::vector<uint32_t> cps = decodeUtf8(text);
  for (size_t i = 0; i < cps.size(); ++i) {
    const FT_UInt gi = FT_Get_Char_Index(face_, cps[i]);
    if (prev) pen += kerning_.pair(static_cast<uint16_t>(prev), static_cast<uint16_t>(gi)) * size / unitsPerEm;
    prev = gi;
    FT_Fixed advance = 0;
    FT_Get_Advance(face_, gi, FT_LOAD_NO_SCALE, &advance);
    const float step = advance * size / unitsPerEm + (i + 1 < cps.size() ? tracking : 0);
    // A space has no outline, and a glyph may fail to load; both still move the pen so that later
    // glyphs keep their places.
    if (FT_Load_Glyph(face_, gi, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 || face_->glyph->outline.n_points == 0) {
      pen += step;
      continue;
    }
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face_->glyph, &glyph) != 0) {
      pen += step;
      continue;
    }
    // Takes the outer border only, and the last argument frees the unstroked glyph and puts the
    // new one in its place.
    if (stroke > 0) FT_Glyph_StrokeBorder(&glyph, stroker_, 0, 1);
    // Place the glyph at the pen with its sub-pixel remainder.
    const float penPx = pen * density, basePx = baseline * density;
    const float fx = std::floor(penPx), fy = std::floor(basePx);
    // A pen at 10.25 px gives whole pixel 10 and a remainder of 16/64. The vertical remainder is
    // negated because FreeType's y axis points up and the canvas's points down.
    FT_Vector origin{static_cast<FT_Pos>(std::lround((penPx - fx) * 64)),
                     static_cast<FT_Pos>(-std::lround((basePx - fy) * 64))};
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, &origin, 1) == 0) {
      auto* bm = reinterpret_cast<FT_BitmapGlyph>(glyph);
      const int ox = static_cast<int>(fx) + bm->left, oy = static_cast<int>(fy) - bm->top;
      for (unsigned row = 0; row < bm->bitmap.rows; ++row) {
        for (unsigned col = 0; col < bm->bitmap.width; ++col) {
          const int px = ox + static_cast<int>(col), py = oy + static_cast<int>(row);
          if (px < 0 || py < 0 || px >= out.width() || py >= out.height()) continue;
          const float v = bm->bitmap.buffer[row * bm->bitmap.pitch + col] / 255.0f;
          // Taking the maximum keeps coverage within 1 where neighbouring glyphs or their strokes
          // overlap.
          out(px, py) = std::max(out(px, py), v);
        }
      }
    }
    FT_Done_Glyph(glyph);
    pen += step;
  }
  return out;
}

}  // namespace uiart
