/*
 * Parses a GPOS table once, in the constructor, into byte offsets of usable pair subtables grouped
 * by lookup; the bytes are kept and walked again for each query. A query tries the subtables of
 * each lookup in order: coverage decides whether the left glyph belongs, then a pair list or a
 * class matrix gives the value. Values of different lookups add up. Multi-byte fields go through a
 * reader that gives 0 past the end, so counts and offsets lost to truncation turn into zeros.
 */
#include "GposKerning.h"

#include <algorithm>
#include <bit>
#include <set>

namespace fontbake {

namespace {
constexpr uint16_t kPairAdjustment = 2;
constexpr uint16_t kExtension = 9;
constexpr uint16_t kXAdvanceBit = 0x0004;
}  // namespace

// Big-endian read. `at` is widened before the addition so that, with a 64-bit size_t, an offset
// near 2^32 does not wrap past the check.
uint16_t GposKerning::u16(uint32_t at) const {
  if (static_cast<size_t>(at) + 2 > data_.size()) return 0;
  return static_cast<uint16_t>(data_[at] << 8 | data_[at + 1]);
}

uint32_t GposKerning::u32(uint32_t at) const { return static_cast<uint32_t>(u16(at)) << 16 | u16(at + 2); }

GposKerning::GposKerning(std::vector<uint8_t> table) : data_(std::move(table)) {
  // Ten bytes cover the version and three offsets. The script list offset at byte 4 goes unread,
  // so features count for every script and language.
  if (data_.size() < 10 || u16(0) != 1) return;
  const uint32_t featureList = u16(6);
  const uint32_t lookupList = u16(8);
  if (featureList == 0 || lookupList == 0) return;

  // Lookups named by any 'kern' feature, in lookup-list order.
  std::set<uint16_t> lookups;
  const uint16_t featureCount = u16(featureList);
  for (uint16_t i = 0; i < featureCount; ++i) {
    const uint32_t record = featureList + 2 + 6u * i;
    // The tag bytes below are indexed directly, not through u16(), so the whole record must lie
    // inside the table.
    if (record + 6 > data_.size()) break;
    if (data_[record] != 'k' || data_[record + 1] != 'e' || data_[record + 2] != 'r' || data_[record + 3] != 'n') {
      continue;
    }
    const uint32_t feature = featureList + u16(record + 4);
    const uint16_t count = u16(feature + 2);
    // The set keeps a lookup shared by several 'kern' features from being added twice in pair().
    for (uint16_t k = 0; k < count; ++k) lookups.insert(u16(feature + 4 + 2u * k));
  }

  const uint16_t lookupCount = u16(lookupList);
  for (uint16_t index : lookups) {
    if (index >= lookupCount) continue;
    const uint32_t lookup = lookupList + u16(lookupList + 2 + 2u * index);
    const uint16_t type = u16(lookup);
    const uint16_t subCount = u16(lookup + 4);
    Lookup entry;
    for (uint16_t s = 0; s < subCount; ++s) {
      uint32_t sub = lookup + u16(lookup + 6 + 2u * s);
      uint16_t subType = type;
      // An extension names the real type at +2 and holds a 32-bit offset counted from its own
      // start.
      if (type == kExtension) {
        subType = u16(sub + 2);
        sub += u32(sub + 4);
      }
      if (subType == kPairAdjustment && sub < data_.size()) entry.subtables.push_back(sub);
    }
    if (!entry.subtables.empty()) subtables_.push_back(std::move(entry));
  }
}

// Position of the glyph in the coverage table, or -1 when absent. A format 2 range 30-35 with
// start index 4 gives glyph 32 the index 6.
int GposKerning::coverageIndex(uint32_t coverage, uint16_t glyph) const {
  const uint16_t format = u16(coverage);
  const uint16_t count = u16(coverage + 2);
  if (format == 1) {
    for (uint16_t i = 0; i < count; ++i) {
      if (u16(coverage + 4 + 2u * i) == glyph) return i;
    }
  } else if (format == 2) {
    for (uint16_t i = 0; i < count; ++i) {
      const uint32_t range = coverage + 4 + 6u * i;
      const uint16_t first = u16(range), last = u16(range + 2);
      if (glyph >= first && glyph <= last) return u16(range + 4) + (glyph - first);
    }
  }
  return -1;
}

// Glyphs the table does not list fall into class 0, which is a real class with its own matrix row
// or column.
uint16_t GposKerning::glyphClass(uint32_t classDef, uint16_t glyph) const {
  const uint16_t format = u16(classDef);
  if (format == 1) {
    const uint16_t start = u16(classDef + 2), count = u16(classDef + 4);
    if (glyph >= start && glyph < start + count) return u16(classDef + 6 + 2u * (glyph - start));
  } else if (format == 2) {
    const uint16_t count = u16(classDef + 2);
    for (uint16_t i = 0; i < count; ++i) {
      const uint32_t range = classDef + 4 + 6u * i;
      if (glyph >= u16(range) && glyph <= u16(range + 2)) return u16(range + 4);
    }
  }
  return 0;
}

// Two bytes per set bit: format 0x0005 takes 4.
int GposKerning::valueSize(uint16_t format) { return 2 * std::popcount(format); }

int16_t GposKerning::xAdvance(uint32_t record, uint16_t format) const {
  if (!(format & kXAdvanceBit)) return 0;
  // XPlacement and YPlacement come before XAdvance when present.
  const int before = std::popcount(static_cast<uint16_t>(format & 0x0003));
  return static_cast<int16_t>(u16(record + 2u * before));
}

bool GposKerning::subtablePair(uint32_t sub, uint16_t left, uint16_t right, int& out) const {
  const uint16_t format = u16(sub);
  const int coverage = coverageIndex(sub + u16(sub + 2), left);
  if (coverage < 0) return false;
  const uint16_t format1 = u16(sub + 4), format2 = u16(sub + 6);
  const int size1 = valueSize(format1), size2 = valueSize(format2);
  if (format == 1) {
    const uint16_t setCount = u16(sub + 8);
    if (coverage >= setCount) return false;
    const uint32_t set = sub + u16(sub + 10 + 2u * coverage);
    const uint16_t pairs = u16(set);
    const uint32_t stride = 2 + size1 + size2;
    for (uint16_t i = 0; i < pairs; ++i) {
      const uint32_t record = set + 2 + stride * i;
      if (u16(record) == right) {
        out = xAdvance(record + 2, format1);
        return true;
      }
    }
    return false;
  }
  if (format == 2) {
    const uint32_t classDef1 = sub + u16(sub + 8), classDef2 = sub + u16(sub + 10);
    const uint16_t class1Count = u16(sub + 12), class2Count = u16(sub + 14);
    const uint16_t c1 = glyphClass(classDef1, left), c2 = glyphClass(classDef2, right);
    if (c1 >= class1Count || c2 >= class2Count) return false;
    // Rows are first classes, columns second classes. With two second classes and 4-byte cells, c1
    // = 1 and c2 = 0 land 8 bytes into the matrix.
    const uint32_t record =
        sub + 16 + (static_cast<uint32_t>(c1) * class2Count + c2) * static_cast<uint32_t>(size1 + size2);
    out = xAdvance(record, format1);
    // True even for a zero value, so a covered left glyph with valid classes ends the search in
    // this lookup.
    return true;
  }
  return false;
}

int GposKerning::pair(uint16_t left, uint16_t right) const {
  int total = 0;
  for (const Lookup& lookup : subtables_) {
    for (uint32_t sub : lookup.subtables) {
      int value = 0;
      if (subtablePair(sub, left, right, value)) {
        total += value;
        break;  // the first subtable of a lookup that applies is the only one used
      }
    }
  }
  return total;
}

}  // namespace fontbake
