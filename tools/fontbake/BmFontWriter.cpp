/*
 * Builds the whole description in memory, in the order info, common, page, chars and kernings, and
 * leaves writing it to the caller.
 */
#include "BmFontWriter.h"

#include <sstream>

namespace fontbake {

std::string BmFontWriter::format(const FontDescription& font) {
  std::ostringstream out;
  out << "info face=\"" << font.face << "\" size=" << font.nominalSize
      << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1"
      << " outline=" << font.outline << "\n";
  // One page is declared, so each char line below has to name page 0.
  out << "common lineHeight=" << font.lineHeight << " base=" << font.base << " scaleW=" << font.pageWidth
      << " scaleH=" << font.pageHeight << " pages=1 packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n";
  out << "page id=0 file=\"" << font.pageFile << "\"\n";
  // The count and the lines after it come from the same vector and so agree.
  out << "chars count=" << font.glyphs.size() << "\n";
  for (const GlyphImage& g : font.glyphs) {
    out << "char id=" << g.codepoint << " x=" << g.x << " y=" << g.y << " width=" << g.width << " height=" << g.height
        << " xoffset=" << g.xOffset << " yoffset=" << g.yOffset << " xadvance=" << g.xAdvance << " page=0 chnl=15\n";
  }
  // A font without kerning pairs gets no kernings block at all. The format identifies a pair by
  // char ids, so codepoints belong here, not glyph indexes.
  if (!font.kernings.empty()) {
    out << "kernings count=" << font.kernings.size() << "\n";
    for (const FontDescription::Kerning& k : font.kernings) {
      out << "kerning first=" << k.first << " second=" << k.second << " amount=" << k.amount << "\n";
    }
  }
  return out.str();
}

}  // namespace fontbake
