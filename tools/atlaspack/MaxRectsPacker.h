#pragma once
#include <optional>
#include <vector>

namespace atlaspack {

// Places rectangles in a bin with the "maximal rectangles" method: it keeps
// every largest free rectangle and puts each new rectangle at the lowest, then
// leftmost, free spot where it fits (bottom-left rule, y growing downwards), so
// the used height stays small.
class MaxRectsPacker {
 public:
  struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
  };

  MaxRectsPacker(int width, int height);

  // Position of a new w x h rectangle, or nothing when it fits nowhere.
  std::optional<Rect> insert(int w, int h);
  // Bottom edge of the lowest rectangle placed so far.
  int usedHeight() const { return usedHeight_; }

 private:
  void splitFreeRects(const Rect& used);
  void pruneFreeRects();

  int width_;
  int height_;
  int usedHeight_ = 0;
  std::vector<Rect> free_;
};

}  // namespace atlaspack
