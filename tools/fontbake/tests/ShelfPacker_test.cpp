// Glyph page packing: every rectangle inside the page, none overlapping.
#include "ShelfPacker.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using fontbake::ShelfPacker;

// Packs a few lists of sizes and checks the geometry of each result: one position per input,
// nothing past the page edges, and the spacing kept between rectangles that have an area.
// Positions are matched to sizes by index, so the packer has to answer in input order, whatever
// order it places things in. A last check limits how much of the page may be wasted.
TEST(ShelfPacker, PlacesEveryRectangleApartAndInsideATightPage) {
  struct Case {
    const char* name;
    std::vector<ShelfPacker::Size> sizes;
    int spacing;
  };
  std::vector<ShelfPacker::Size> glyphLike;
  // Widths run from 6 to 28 and heights from 10 to 40, with periods 23 and 31, so no pair repeats
  // within 140 entries.
  for (int i = 0; i < 140; ++i) glyphLike.push_back({6 + (i * 7) % 23, 10 + (i * 5) % 31});
  const Case cases[] = {
      {"glyph-like mix", glyphLike, 1},
      {"one wide among small", {{200, 10}, {5, 5}, {5, 6}, {7, 5}}, 1},
      {"blank glyphs take no room", {{0, 0}, {12, 12}, {0, 0}, {12, 12}}, 2},
      {"single", {{9, 4}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShelfPacker::Result r = ShelfPacker::pack(c.sizes, c.spacing);
    // The loop below indexes positions by i, so a wrong count has to end the test here.
    ASSERT_EQ(r.positions.size(), c.sizes.size());
    long long area = 0;
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      const auto& s = c.sizes[i];
      const auto& p = r.positions[i];
      area += static_cast<long long>(s.width) * s.height;
      EXPECT_GE(p.width, 0);
      EXPECT_GE(p.height, 0);
      EXPECT_LE(p.width + s.width, r.width);
      EXPECT_LE(p.height + s.height, r.height);
      if (s.width == 0 || s.height == 0) continue;
      for (size_t j = 0; j < i; ++j) {
        const auto& t = c.sizes[j];
        const auto& q = r.positions[j];
        if (t.width == 0 || t.height == 0) continue;
        // Apart by at least the spacing on one axis.
        const bool apart = p.width >= q.width + t.width + c.spacing || q.width >= p.width + s.width + c.spacing ||
                           p.height >= q.height + t.height + c.spacing || q.height >= p.height + s.height + c.spacing;
        EXPECT_TRUE(apart) << "rectangles " << j << " and " << i;
      }
    }
    // Tight: no more than twice the area of the rectangles themselves.
    if (area > 500) {
      // The blank and single cases add up to 288 and 36 and skip this; the wide one reaches 2090.
      EXPECT_LE(static_cast<long long>(r.width) * r.height, area * 2);
    }
  }
}

}  // namespace
