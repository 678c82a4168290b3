/*
 * Loads a font with FreeType and bakes single glyphs into RGBA pictures with a white fill, an
 * outline and a shadow. open must succeed before the other methods are used, and setEmPixels must
 * come before bake, ascender and lineHeight, which depend on the size set in the face. bake loads
 * into the one glyph slot of the face, so each call replaces what the slot held.
 */
#include "FontFace.h"

#include FT_GLYPH_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

namespace fontbake {

namespace {

// Coverage of a rendered glyph bitmap at (x, y) in its own pixels, 0 outside.
float coverage(const FT_BitmapGlyph glyph, int x, int y) {
  // Rows are stepped by pitch because they can be wider than the visible pixels. Returning 0
  // outside lets bake ask with shifted coordinates and no checks of its own.
  const FT_Bitmap& bm = glyph->bitmap;
  if (x < 0 || y < 0 || x >= static_cast<int>(bm.width) || y >= static_cast<int>(bm.rows)) return 0;
  return bm.buffer[y * bm.pitch + x] / 255.0f;
}

// Renders a glyph object to an 8-bit coverage bitmap; the object is replaced.
bool render(FT_Glyph& glyph) { return FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0; }

}  // namespace

FontFace::FontFace() { FT_Init_FreeType(&library_); }

// The stroker and the face go before the library they were made from, because closing the library
// also frees its faces.
FontFace::~FontFace() {
  if (stroker_) FT_Stroker_Done(stroker_);
  if (face_) FT_Done_Face(face_);
  if (library_) FT_Done_FreeType(library_);
}

bool FontFace::open(const std::string& path, std::string* error) {
  if (!library_) {
    if (error) *error = "FreeType did not start";
    return false;
  }
  if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
    // Keeps the destructor from releasing a face that was never opened.
    face_ = nullptr;
    if (error) *error = "cannot open font " + path;
    return false;
  }
  FT_Stroker_New(library_, &stroker_);
  return true;
}

bool FontFace::setEmPixels(float px) {
  emPx_ = px;
  // FreeType takes sizes in 64ths of a point, and at 72 dpi a point is one pixel: 20.5 px becomes
  // 1312. The width of 0 means the same as the height.
  return FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(std::lround(px * 64)), 72, 72) == 0;
}

bool FontFace::hasGlyph(uint32_t codepoint) const { return glyphIndex(codepoint) != 0; }

// Index 0 is the font's "missing glyph", which is what hasGlyph tests for.
uint16_t FontFace::glyphIndex(uint32_t codepoint) const {
  return static_cast<uint16_t>(FT_Get_Char_Index(face_, codepoint));
}

// This is in the font's own design units and doesn't change with setEmPixels, unlike the two pixel
// metrics below.
int FontFace::unitsPerEm() const { return face_->units_per_EM; }

int FontFace::ascender() const { return static_cast<int>(std::lround(face_->size->metrics.ascender / 64.0)); }

int FontFace::lineHeight() const { return static_cast<int>(std::lround(face_->size->metrics.height / 64.0)); }

// Draws the glyph twice, as a fill and as a widened border shape, and blends the two into
// out.rgba. On false the contents of `out` are not a usable picture. A blank glyph returns true
// with an advance but no pixels.
bool FontFace::bake(uint32_t codepoint, const GlyphStyle& style, GlyphImage& out) const {
  out = GlyphImage{};
  out.codepoint = codepoint;
  const FT_UInt index = FT_Get_Char_Index(face_, codepoint);
  if (index == 0) return false;
  // Embedded bitmaps are skipped because the stroker needs an outline to widen.
  if (FT_Load_Glyph(face_, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return false;
  out.xAdvance = static_cast<int>(std::lround(face_->glyph->advance.x / 64.0));
  if (face_->glyph->outline.n_points == 0) return true;  // a blank glyph such as the space

  FT_Glyph fill = nullptr, border = nullptr;
  if (FT_Get_Glyph(face_->glyph, &fill) != 0) return false;
  FT_Glyph_Copy(fill, &border);
  // The radius is in 64ths of a pixel as well, so an outline of 1.5 px is passed as 96.
  FT_Stroker_Set(stroker_, static_cast<FT_Fixed>(std::lround(style.outlinePx * 64)), FT_STROKER_LINECAP_ROUND,
                 FT_STROKER_LINEJOIN_ROUND, 0);
  // The 0 picks the outer border, a solid shape that also covers the inside of the letter, so the
  // fill has to be painted over it. The 1 frees the copy that the new shape replaces.
  FT_Glyph_StrokeBorder(&border, stroker_, 0, 1);
  if (!render(fill) || !render(border)) {
    FT_Done_Glyph(fill);
    FT_Done_Glyph(border);
    return false;
  }
  // The casts hold only because render has turned both objects into bitmap glyphs.
  auto* f = reinterpret_cast<FT_BitmapGlyph>(fill);
  auto* b = reinterpret_cast<FT_BitmapGlyph>(border);

  // The picture covers the outline and the shadow under it.
  const int shadowDy = static_cast<int>(std::lround(style.shadowDy));
  const int left = b->left, top = b->top;
  out.width = static_cast<int>(b->bitmap.width);
  // The extra rows at the bottom make room for the shadow, which is the border shape moved down.
  out.height = static_cast<int>(b->bitmap.rows) + shadowDy;
  out.xOffset = left;
  // `top` counts upwards from the baseline and yOffset downwards from the top of the line: an
  // ascender of 20 and a top of 15 give 5.
  out.yOffset = ascender() - top;
  out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
  // The fill's position inside the larger border bitmap: with a border left of -1 and a fill left
  // of 1 it starts 2 pixels in.
  const int fillDx = f->left - left, fillDy = top - f->top;

  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      // Straight-alpha "over" of shadow, outline and fill, done premultiplied.
      float r = 0, g = 0, bl = 0, a = 0;
      // Puts a colour on top of what is there, so the calls must run from the bottom layer to the
      // top one. Two layers of alpha 0.5 give 0.5 + 0.5 * 0.5 = 0.75.
      auto over = [&](float cr, float cg, float cb, float ca) {
        r = cr * ca + r * (1 - ca);
        g = cg * ca + g * (1 - ca);
        bl = cb * ca + bl * (1 - ca);
        a = ca + a * (1 - ca);
      };
      const float oc[3] = {style.outlineRgb[0] / 255.0f, style.outlineRgb[1] / 255.0f, style.outlineRgb[2] / 255.0f};
      // Reads the border shape shadowDy rows higher: with a shift of 2, picture row 5 takes border
      // row 3. The shadow shares the outline's colour.
      const float shadow = coverage(b, x, y - shadowDy) * style.shadowAlpha;
      if (shadow > 0) over(oc[0], oc[1], oc[2], shadow);
      const float outline = coverage(b, x, y) * style.outlineAlpha;
      if (outline > 0) over(oc[0], oc[1], oc[2], outline);
      const float core = coverage(f, x - fillDx, y - fillDy);
      if (core > 0) over(1, 1, 1, core);
      uint8_t* px = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
      // Dividing by alpha turns the colour back to straight alpha. Pixels with alpha 0 are
      // skipped, which avoids a division by zero and leaves them 0,0,0,0.
      if (a > 0) {
        px[0] = static_cast<uint8_t>(std::lround(std::clamp(r / a, 0.0f, 1.0f) * 255));
        px[1] = static_cast<uint8_t>(std::lround(std::clamp(g / a, 0.0f, 1.0f) * 255));
        px[2] = static_cast<uint8_t>(std::lround(std::clamp(bl / a, 0.0f, 1.0f) * 255));
        px[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
      }
    }
  }
  FT_Done_Glyph(fill);
  FT_Done_Glyph(border);
  return true;
}

std::vector<uint8_t> FontFace::table(const char tag[4]) const {
  const FT_ULong t = FT_MAKE_TAG(tag[0], tag[1], tag[2], tag[3]);
  FT_ULong length = 0;
  // Called without a buffer, FreeType only reports the table's length; the second call copies the
  // bytes. A table the font lacks gives an empty vector.
  if (FT_Load_Sfnt_Table(face_, t, 0, nullptr, &length) != 0 || length == 0) return {};
  std::vector<uint8_t> bytes(length);
  if (FT_Load_Sfnt_Table(face_, t, 0, bytes.data(), &length) != 0) return {};
  return bytes;
}

// Takes glyph indexes, as glyphIndex returns them, and answers in design units, so the value has
// to be scaled by unitsPerEm to get pixels. No kerning data and a failed lookup both give 0.
int FontFace::legacyKerning(uint16_t left, uint16_t right) const {
  if (!FT_HAS_KERNING(face_)) return 0;
  FT_Vector delta{};
  if (FT_Get_Kerning(face_, left, right, FT_KERNING_UNSCALED, &delta) != 0) return 0;
  return static_cast<int>(delta.x);
}

}  // namespace fontbake
