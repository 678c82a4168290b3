/*
 * Tracks the free space as a list of rectangles that may overlap each other, starting with the
 * whole bin. insert chooses a spot, cuts it out of the free rectangles it overlaps, then drops
 * those lying inside another. Placed rectangles never move, so the layout depends on the order of
 * the insertions.
 */
#include "MaxRectsPacker.h"

#include <algorithm>
#include <climits>

namespace atlaspack {

namespace {

bool contains(const MaxRectsPacker::Rect& outer, const MaxRectsPacker::Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// The comparisons are strict, so rectangles that only share an edge don't overlap: one ending at x
// = 10 leaves a neighbour starting at 10 whole.
bool overlaps(const MaxRectsPacker::Rect& a, const MaxRectsPacker::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

MaxRectsPacker::MaxRectsPacker(int width, int height) : width_(width), height_(height) {
  free_.push_back({0, 0, width, height});
}

std::optional<MaxRectsPacker::Rect> MaxRectsPacker::insert(int w, int h) {
  if (w <= 0 || h <= 0 || w > width_ || h > height_) return std::nullopt;
  int bestBottom = INT_MAX, bestX = INT_MAX;
  std::optional<Rect> best;
  for (const Rect& f : free_) {
    if (f.w < w || f.h < h) continue;
    int bottom = f.y + h;
    // The bottom edge is compared first and x only breaks ties. The new rectangle goes to the
    // top-left corner of the chosen free one.
    if (bottom < bestBottom || (bottom == bestBottom && f.x < bestX)) {
      bestBottom = bottom;
      bestX = f.x;
      best = Rect{f.x, f.y, w, h};
    }
  }
  if (!best) return std::nullopt;
  splitFreeRects(*best);
  pruneFreeRects();
  usedHeight_ = std::max(usedHeight_, best->y + best->h);
  return best;
}

// Placing 30x20 at the corner of an empty 100x100 bin leaves {30, 0, 70, 100} on the right and {0,
// 20, 100, 80} below. Both are as large as possible and share an area, so a later placement may
// cut several free rectangles.
void MaxRectsPacker::splitFreeRects(const Rect& used) {
  std::vector<Rect> next;
  next.reserve(free_.size() + 4);
  for (const Rect& f : free_) {
    if (!overlaps(f, used)) {
      next.push_back(f);
      continue;
    }
    // The parts of f left, right, above and below the used rectangle.
    if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.h});
    if (used.x + used.w < f.x + f.w) {
      next.push_back({used.x + used.w, f.y, f.x + f.w - (used.x + used.w), f.h});
    }
    if (used.y > f.y) next.push_back({f.x, f.y, f.w, used.y - f.y});
    if (used.y + used.h < f.y + f.h) {
      next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - (used.y + used.h)});
    }
  }
  free_ = std::move(next);
}

void MaxRectsPacker::pruneFreeRects() {
  std::vector<bool> dead(free_.size(), false);
  for (std::size_t i = 0; i < free_.size(); ++i) {
    if (dead[i]) continue;
    for (std::size_t j = 0; j < free_.size(); ++j) {
      // A dead rectangle can be skipped, because the one that contains it also contains whatever
      // it would have covered.
      if (i == j || dead[j]) continue;
      if (contains(free_[j], free_[i])) {
        // Of two equal rectangles keep the first, so the result never depends
        // on anything but the order of the insertions.
        if (contains(free_[i], free_[j]) && i < j) continue;
        dead[i] = true;
        break;
      }
    }
  }
  std::vector<Rect> kept;
  kept.reserve(free_.size());
  for (std::size_t i = 0; i < free_.size(); ++i) {
    if (!dead[i]) kept.push_back(free_[i]);
  }
  free_ = std::move(kept);
}

}  // namespace atlaspack
