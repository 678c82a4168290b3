/*
 * Tries a range of page widths, lays the rectangles out in rows at each one and keeps the smallest
 * page. The sort order is computed once and shared by the attempts, while positions are stored by
 * input index, so callers can match them to their own list.
 */
#include "ShelfPacker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace fontbake {

ShelfPacker::Result ShelfPacker::packAt(const std::vector<Size>& sizes, const std::vector<int>& order, int width,
                                        int spacing) {
  Result result;
  result.positions.assign(sizes.size(), Size{});
  int x = 0, y = 0, rowHeight = 0, usedWidth = 0;
  for (int i : order) {
    const Size s = sizes[i];
    if (s.width == 0 || s.height == 0) continue;  // takes no room; stays at (0, 0)
    // The x > 0 test keeps a rectangle wider than the page from leaving an empty row above it.
    if (x > 0 && x + s.width > width) {
      y += rowHeight + spacing;
      x = 0;
      rowHeight = 0;
    }
    // A Size serves as a point here: width holds x, height holds y.
    result.positions[i] = Size{x, y};
    usedWidth = std::max(usedWidth, x + s.width);
    rowHeight = std::max(rowHeight, s.height);
    x += s.width + spacing;
  }
  result.width = std::max(usedWidth, 1);
  result.height = std::max(y + rowHeight, 1);
  return result;
}

ShelfPacker::Result ShelfPacker::pack(const std::vector<Size>& sizes, int spacing) {
  std::vector<int> order(sizes.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (sizes[a].height != sizes[b].height) return sizes[a].height > sizes[b].height;
    return sizes[a].width > sizes[b].width;
  });
  long long area = 0;
  int widest = 1;
  for (const Size& s : sizes) {
    area += static_cast<long long>(s.width + spacing) * (s.height + spacing);
    widest = std::max(widest, s.width);
  }
  const int side = std::max(widest, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area)))));
  Result best;
  long long bestArea = -1;
  // Starts no higher than `side`, so at least one layout is made. For side = 640 and narrow
  // rectangles the widths run from 480 to 1280 in steps of 10.
  for (int w = std::max(widest, side * 3 / 4); w <= side * 2; w += std::max(1, side / 64)) {
    Result r = packAt(sizes, order, w, spacing);
    const long long a = static_cast<long long>(r.width) * r.height;
    const bool squarer = std::max(r.width, r.height) < std::max(best.width, best.height);
    if (bestArea < 0 || a < bestArea || (a == bestArea && squarer)) {
      best = std::move(r);
      bestArea = a;
    }
  }
  return best;
}

}  // namespace fontbake
