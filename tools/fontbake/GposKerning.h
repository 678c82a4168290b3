#pragma once
#include <cstdint>
#include <vector>

namespace fontbake {

// Pair kerning read from an OpenType GPOS table: the pair-adjustment lookups
// (type 2, also behind type 9 extensions) of every 'kern' feature. OpenType
// fonts with CFF outlines usually keep their kerning only there, where
// FreeType's FT_Get_Kerning does not look.
class GposKerning {
 public:
  GposKerning() = default;
  // `table` is the raw GPOS table; a missing or malformed table gives no pairs.
  explicit GposKerning(std::vector<uint8_t> table);

  bool empty() const { return subtables_.empty(); }
  // Horizontal advance adjustment of `left` when followed by `right`, in font
  // units; 0 when the font does not kern the pair.
  int pair(uint16_t left, uint16_t right) const;

 private:
  struct Lookup {
    std::vector<uint32_t> subtables;  // absolute offsets of PairPos subtables
  };

  uint16_t u16(uint32_t at) const;
  uint32_t u32(uint32_t at) const;
  int coverageIndex(uint32_t coverage, uint16_t glyph) const;
  uint16_t glyphClass(uint32_t classDef, uint16_t glyph) const;
  static int valueSize(uint16_t format);
  int16_t xAdvance(uint32_t record, uint16_t format) const;
  // Whether the subtable applies to the pair; if so, its adjustment goes to `out`.
  bool subtablePair(uint32_t subtable, uint16_t left, uint16_t right, int& out) const;

  std::vector<uint8_t> data_;
  std::vector<Lookup> subtables_;
};

}  // namespace fontbake
