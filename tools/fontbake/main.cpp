// Bakes the game's bitmap fonts: one glyph page (PNG) and one AngelCode text
// description (.fnt) per font, plus the list of pages for the atlas packer.
//
//   fontbake --font FILE --out DIR [--density D] NAME=SIZE...
//
// SIZE is the nominal size in units; glyphs are rasterised at SIZE * D pixels
// per em and every metric in the description is in page pixels.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BmFontWriter.h"
#include "FontFace.h"
#include "GposKerning.h"
#include "PngFile.h"
#include "ShelfPacker.h"

using namespace fontbake;

namespace {

// Printable ASCII and the Latin-1 letters and signs that names and messages use.
std::vector<uint32_t> characterSet() {
  std::vector<uint32_t> set;
  for (uint32_t c = 32; c <= 126; ++c) set.push_back(c);
  const uint32_t extra[] = {0xA1, 0xA9, 0xAE, 0xB0, 0xB1, 0xB7, 0xBF, 0xD7, 0xF7,  // ¡ © ® ° ± · ¿ × ÷
                            0xC0, 0xC1, 0xC4, 0xC7, 0xC8, 0xC9, 0xCD, 0xD1, 0xD3,   0xD6,   0xDA,  0xDC,
                            0xDF, 0xE0, 0xE1, 0xE2, 0xE4, 0xE7, 0xE8, 0xE9, 0xEA,   0xEB,   0xED,  0xEE,
                            0xEF, 0xF1, 0xF3, 0xF4, 0xF6, 0xFA, 0xFB, 0xFC, 0x2026, 0x20AC, 0x2122};  // … € ™
  set.insert(set.end(), std::begin(extra), std::end(extra));
  return set;
}

// Outline and shadow grow with the em size. At 80 pixels the outline is 2.2 and the shadow offset
// 2; below 20 the offset would round to 0, so the floor of 1 holds.
GlyphStyle styleFor(float emPx) {
  GlyphStyle style;
  style.outlinePx = 1.0f + emPx * 0.015f;
  style.shadowDy = std::max(1.0f, std::round(emPx / 40.0f));
  return style;
}

bool writeText(const std::filesystem::path& path, const std::string& text) {
  // Binary mode keeps line ends as written on every platform.
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

struct FontRequest {
  std::string name;
  int size = 0;
};

int usage() {
  std::fprintf(stderr, "usage: fontbake --font FILE --out DIR [--density D] NAME=SIZE...\n");
  // Exit code 2 marks a bad command line, 1 a run that failed.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string fontPath, outDir;
  float density = 1.6f;
  std::vector<FontRequest> requests;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given last, without its value, matches no branch and ends in usage().
    if (arg == "--font" && i + 1 < argc) {
      fontPath = argv[++i];
    } else if (arg == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else if (arg == "--density" && i + 1 < argc) {
      // Text that is no number gives 0, which the check after the loop rejects.
      density = std::strtof(argv[++i], nullptr);
    } else if (const size_t eq = arg.find('='); eq != std::string::npos && eq > 0) {
      // A size that is no number becomes 0 here and is refused in the font loop.
      requests.push_back({arg.substr(0, eq), std::atoi(arg.c_str() + eq + 1)});
    } else {
      return usage();
    }
  }
  if (fontPath.empty() || outDir.empty() || requests.empty() || density <= 0) return usage();

  FontFace face;
  std::string error;
  if (!face.open(fontPath, &error)) {
    std::fprintf(stderr, "fontbake: %s\n", error.c_str());
    return 1;
  }
  // Read once for all sizes, since GPOS values are in font units.
  const GposKerning gpos(face.table("GPOS"));
  // The atlas list records page paths built from this, so they must not depend on the working
  // directory.
  const std::filesystem::path dir = std::filesystem::absolute(outDir);
  std::filesystem::create_directories(dir);
  std::string atlasList;

  for (const FontRequest& request : requests) {
    // Size 24 at density 1.6 is rasterised at 38.4 pixels per em. The line metrics and glyphs
    // taken from `face` below depend on this call.
    if (request.size <= 0 || !face.setEmPixels(request.size * density)) {
      std::fprintf(stderr, "fontbake: bad size for %s\n", request.name.c_str());
      return 1;
    }
    const GlyphStyle style = styleFor(face.emPixels());
    FontDescription font;
    font.face = request.name;
    font.nominalSize = request.size;
    font.lineHeight = face.lineHeight();
    font.base = face.ascender();
    font.pageFile = "fonts/" + request.name;
    font.outline = static_cast<int>(std::lround(style.outlinePx));

    for (uint32_t c : characterSet()) {
      GlyphImage glyph;
      // A glyph that cannot be baked is left out, and so gets no kerning either.
      if (face.bake(c, style, glyph)) font.glyphs.push_back(std::move(glyph));
    }
    std::vector<ShelfPacker::Size> sizes;
    for (const GlyphImage& g : font.glyphs) sizes.push_back({g.width, g.height});
    // `sizes` follows the order of font.glyphs, so positions[i] belongs to glyphs[i].
    const ShelfPacker::Result packed = ShelfPacker::pack(sizes, 1);
    font.pageWidth = packed.width;
    font.pageHeight = packed.height;
    // Zeroed, so pixels between glyphs stay fully transparent.
    std::vector<uint8_t> page(static_cast<size_t>(packed.width) * packed.height * 4, 0);
    for (size_t i = 0; i < font.glyphs.size(); ++i) {
      GlyphImage& g = font.glyphs[i];
      g.x = packed.positions[i].width;
      g.y = packed.positions[i].height;
      for (int y = 0; y < g.height; ++y) {
        // Source rows are g.width pixels apart, page rows packed.width.
        std::copy_n(&g.rgba[static_cast<size_t>(y) * g.width * 4], g.width * 4,
                    &page[(static_cast<size_t>(g.y + y) * packed.width + g.x) * 4]);
      }
    }

    // At 38.4 pixels per em and 1000 units per em, -50 units become -1.92 and round to -2.
    const double unitsToPx = face.emPixels() / face.unitsPerEm();
    for (const GlyphImage& left : font.glyphs) {
      for (const GlyphImage& right : font.glyphs) {
        const uint16_t l = face.glyphIndex(left.codepoint), r = face.glyphIndex(right.codepoint);
        // The legacy table is a fallback for fonts without usable GPOS kerning; the two are never
        // added together.
        const int units = gpos.empty() ? face.legacyKerning(l, r) : gpos.pair(l, r);
        const int px = static_cast<int>(std::lround(units * unitsToPx));
        // Pairs that round to 0 are dropped.
        if (px != 0) font.kernings.push_back({left.codepoint, right.codepoint, px});
      }
    }

    const std::filesystem::path png = dir / (request.name + ".png");
    // The description is written only after its page succeeded.
    if (!PngFile::write(png.string(), packed.width, packed.height, page, &error) ||
        !writeText(dir / (request.name + ".fnt"), BmFontWriter::format(font))) {
      std::fprintf(stderr, "fontbake: cannot write %s (%s)\n", request.name.c_str(), error.c_str());
      return 1;
    }
    char densityText[32];
    std::snprintf(densityText, sizeof densityText, "%g", density);
    // One row per font: page name, absolute image path and density, split by tabs.
    atlasList += "fonts/" + request.name + "\t" + png.string() + "\t" + densityText + "\n";
    std::printf("fontbake: %s %d units, %zu glyphs, %zu kerning pairs, page %dx%d px\n", request.name.c_str(),
                request.size, font.glyphs.size(), font.kernings.size(), packed.width, packed.height);
  }
  // Reached only when every font was written, so a run that fails earlier leaves no new list.
  if (!writeText(dir / "atlas-list.txt", atlasList)) {
    std::fprintf(stderr, "fontbake: cannot write the atlas list\n");
    return 1;
  }
  return 0;
}
