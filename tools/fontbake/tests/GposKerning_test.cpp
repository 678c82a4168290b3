// Pair kerning read from hand-built GPOS tables and from the shipped font.
#include "GposKerning.h"

#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "FontFace.h"

namespace {

using fontbake::GposKerning;

// Appends big-endian fields and fills in offsets once their targets exist.
class TableWriter {
 public:
  size_t size() const { return bytes_.size(); }
  // Keeps the low 16 bits, high byte first.
  void u16(uint32_t v) {
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
    bytes_.push_back(static_cast<uint8_t>(v));
  }
  void u32(uint32_t v) {
    u16(v >> 16);
    u16(v & 0xFFFF);
  }
  void tag(const char* t) { bytes_.insert(bytes_.end(), t, t + 4); }
  // Leaves room for a 16-bit offset and returns where it is.
  size_t hole16() {
    u16(0);
    return bytes_.size() - 2;
  }
  size_t hole32() {
    u32(0);
    return bytes_.size() - 4;
  }
  // Fills the hole with the distance from `base` to the current end.
  void here16(size_t hole, size_t base) { put16(hole, static_cast<uint32_t>(bytes_.size() - base)); }
  // Same for a 32-bit offset, written as two halves with the high one first.
  void here32(size_t hole, size_t base) {
    const uint32_t v = static_cast<uint32_t>(bytes_.size() - base);
    put16(hole, v >> 16);
    put16(hole + 2, v & 0xFFFF);
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  void put16(size_t at, uint32_t v) {
    bytes_[at] = static_cast<uint8_t>(v >> 8);
    bytes_[at + 1] = static_cast<uint8_t>(v);
  }
  std::vector<uint8_t> bytes_;
};

// A format 1 pair subtable: one first glyph and its (second, advance) pairs.
void pairFormat1(TableWriter& w, uint16_t first, const std::vector<std::pair<uint16_t, int16_t>>& pairs) {
  const size_t base = w.size();
  w.u16(1);
  // Coverage and pair set offsets count from the start of the subtable, hence `base`.
  const size_t coverage = w.hole16();
  w.u16(0x0004);  // XAdvance only
  w.u16(0);
  w.u16(1);
  const size_t set = w.hole16();
  w.here16(coverage, base);
  // Coverage format 1 with one glyph: `first` gets index 0 and so the only pair set.
  w.u16(1);
  w.u16(1);
  w.u16(first);
  w.here16(set, base);
  w.u16(static_cast<uint16_t>(pairs.size()));
  for (const auto& [second, advance] : pairs) {
    w.u16(second);
    // A negative advance is stored as two's complement: -50 becomes 0xFFCE.
    w.u16(static_cast<uint16_t>(advance));
  }
}

// The test font's table:
//  'kern' -> lookup 0: two format 1 subtables for glyph 10,
//            lookup 1: an extension holding a format 2 (class) subtable
//                      for glyphs 30-31 against glyphs 40-45;
//  'liga' -> lookup 2: a pair subtable that kerning must ignore.
std::vector<uint8_t> buildTable() {
  TableWriter w;
  w.u16(1);
  w.u16(0);
  const size_t scripts = w.hole16(), features = w.hole16(), lookups = w.hole16();
  w.here16(scripts, 0);
  // An empty script list; the parser does not read it.
  w.u16(0);

  const size_t featureList = w.size();
  w.here16(features, 0);
  w.u16(2);
  w.tag("kern");
  const size_t kern = w.hole16();
  w.tag("liga");
  const size_t liga = w.hole16();
  w.here16(kern, featureList);
  // Feature body: no parameters, two lookups, indices 0 and 1.
  w.u16(0);
  w.u16(2);
  w.u16(0);
  w.u16(1);
  w.here16(liga, featureList);
  w.u16(0);
  w.u16(1);
  w.u16(2);

  const size_t lookupList = w.size();
  w.here16(lookups, 0);
  w.u16(3);
  const size_t l0 = w.hole16(), l1 = w.hole16(), l2 = w.hole16();

  // The hole is filled just before `lookup` is taken, so both mark the same byte; subtable offsets
  // then count from `lookup`.
  w.here16(l0, lookupList);
  size_t lookup = w.size();
  w.u16(2);
  w.u16(0);
  w.u16(2);
  const size_t s0 = w.hole16(), s1 = w.hole16();
  w.here16(s0, lookup);
  pairFormat1(w, 10, {{20, -50}, {21, 30}});
  w.here16(s1, lookup);
  // Glyph 20 appears again with 77, a value that must never come out, while 22 exists only here.
  pairFormat1(w, 10, {{20, 77}, {22, 11}});

  w.here16(l1, lookupList);
  lookup = w.size();
  w.u16(9);
  w.u16(0);
  w.u16(1);
  const size_t ext = w.hole16();
  w.here16(ext, lookup);
  const size_t extension = w.size();
  // Extension format 1 wrapping type 2. The 32-bit offset counts from the extension's own start
  // and comes to 8 here.
  w.u16(1);
  w.u16(2);
  const size_t extOffset = w.hole32();
  w.here32(extOffset, extension);
  const size_t sub = w.size();
  w.u16(2);
  const size_t coverage = w.hole16();
  w.u16(0x0005);  // XPlacement then XAdvance: the advance is the second field
  w.u16(0);
  const size_t class1 = w.hole16(), class2 = w.hole16();
  // Two first classes and two second classes, so the matrix has four cells.
  w.u16(2);
  w.u16(2);
  // values[c1][c2] is {XPlacement, XAdvance}. Glyphs 30 and 40 pick {7, -20}, so reading the wrong
  // field would give 7.
  const int16_t values[2][2][2] = {{{0, 0}, {7, -20}}, {{0, 5}, {0, -40}}};
  for (auto& c1 : values) {
    for (auto& c2 : c1) {
      w.u16(static_cast<uint16_t>(c2[0]));
      w.u16(static_cast<uint16_t>(c2[1]));
    }
  }
  w.here16(coverage, sub);
  // Coverage format 2: one range, glyphs 30 to 31, start index 0.
  w.u16(2);
  w.u16(1);
  w.u16(30);
  w.u16(31);
  w.u16(0);
  w.here16(class1, sub);
  // Class format 1: from glyph 30 on, two classes, so 30 is class 0 and 31 is class 1.
  w.u16(1);
  w.u16(30);
  w.u16(2);
  w.u16(0);
  w.u16(1);
  w.here16(class2, sub);
  // Class format 2: one range puts glyphs 40 to 45 in class 1; the others stay in class 0.
  w.u16(2);
  w.u16(1);
  w.u16(40);
  w.u16(45);
  w.u16(1);

  w.here16(l2, lookupList);
  lookup = w.size();
  w.u16(2);
  w.u16(0);
  w.u16(1);
  const size_t s2 = w.hole16();
  w.here16(s2, lookup);
  // Only 'liga' names this lookup, so glyph 23 after 10 must give 0.
  pairFormat1(w, 10, {{23, 999}});
  return w.bytes();
}

TEST(GposKerning, ReadsPairsFromKernLookupsOnly) {
  const GposKerning kerning(buildTable());
  ASSERT_FALSE(kerning.empty());
  struct Case {
    uint16_t left, right;
    int expected;
    const char* why;
  };
  const Case cases[] = {
      {10, 20, -50, "first subtable that holds the pair wins over the second"},
      {10, 21, 30, "positive adjustment"},
      {10, 22, 11, "second subtable applies when the first lacks the pair"},
      {10, 23, 0, "pair only in a lookup of another feature"},
      {20, 10, 0, "pairs are ordered"},
      {30, 40, -20, "class pair, advance read after the placement"},
      {31, 45, -40, "class 1 against class 1"},
      {31, 50, 5, "second glyph outside the class table is class 0"},
      {30, 50, 0, "class 0 against class 0"},
      {32, 40, 0, "first glyph outside the coverage"},
  };
  for (const Case& c : cases) EXPECT_EQ(kerning.pair(c.left, c.right), c.expected) << c.why;
}

TEST(GposKerning, TruncatedOrForeignTablesGiveNoPairsAndNoCrash) {
  const std::vector<uint8_t> table = buildTable();
  // Cuts the table at every length. Results are dropped, as a long enough cut may still hold some
  // pairs; what counts is that the calls return.
  for (size_t n = 0; n < table.size(); ++n) {
    const GposKerning cut(std::vector<uint8_t>(table.begin(), table.begin() + static_cast<long>(n)));
    for (uint16_t a : {10, 30, 31}) {
      for (uint16_t b : {20, 40, 50}) cut.pair(a, b);  // must stay inside the bytes
    }
  }
  std::vector<uint8_t> wrongVersion = table;
  // Byte 1 is the low byte of the major version, turning 1 into 7.
  wrongVersion[1] = 7;
  EXPECT_TRUE(GposKerning(wrongVersion).empty());
  EXPECT_TRUE(GposKerning(std::vector<uint8_t>{}).empty());
}

TEST(GposKerning, ShippedFontKernsTheClassicPairs) {
  fontbake::FontFace face;
  ASSERT_TRUE(face.open(MD_UI_FONT));
  // No pixel size is set, because pair values are in font units. For A-V and T-o only the sign is
  // checked, so the test does not depend on the font's exact values.
  const GposKerning kerning(face.table("GPOS"));
  ASSERT_FALSE(kerning.empty());
  EXPECT_LT(kerning.pair(face.glyphIndex('A'), face.glyphIndex('V')), 0);
  EXPECT_LT(kerning.pair(face.glyphIndex('T'), face.glyphIndex('o')), 0);
  EXPECT_EQ(kerning.pair(face.glyphIndex('l'), face.glyphIndex('l')), 0);
}

}  // namespace
