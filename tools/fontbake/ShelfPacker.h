#pragma once
#include <vector>

namespace fontbake {

// Packs rectangles into one page, row by row (tallest first), with `spacing`
// empty pixels between neighbours. Several page widths are tried and the one
// with the smallest area wins, so the page comes out tight and about square.
class ShelfPacker {
 public:
  struct Size {
    int width = 0, height = 0;
  };
  struct Result {
    int width = 0, height = 0;
    std::vector<Size> positions;  // top-left corner of each input, same order
  };

  static Result pack(const std::vector<Size>& sizes, int spacing);

 private:
  // Packs at a fixed page width; the height follows.
  static Result packAt(const std::vector<Size>& sizes, const std::vector<int>& order, int width, int spacing);
};

}  // namespace fontbake
