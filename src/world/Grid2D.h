#pragma once
#include <cstddef>
#include <utility>
#include <vector>

// A fixed-size board of width x height cells, each holding one value of T (a
// tile pointer, an item record ...). A default-constructed T means "nothing":
// null for pointers. Cells are addressed by (column, row).
//
// Everything that visits the cells (walk, flat) goes row by row with the
// column fastest: (0, 0), (1, 0) ... (width - 1, 0), (0, 1) ... The inventory's
// layout and saved order depend on this order.
template <typename T>
class Grid2D {
 public:
  // Negative sizes give an empty grid.
  Grid2D(int width, int height, const T& fill = T{})
      : width_(width > 0 && height > 0 ? width : 0),
        height_(width > 0 && height > 0 ? height : 0),
        cells_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

  int width() const { return width_; }
  int height() const { return height_; }

  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // The value at (x, y); outside the grid, nothing.
  const T& get(int x, int y) const {
    if (!inside(x, y)) return nothing();
    return cells_[index(x, y)];
  }

  // Outside the grid the value is dropped.
  void set(int x, int y, T value) {
    if (inside(x, y)) cells_[index(x, y)] = std::move(value);
  }

  // Calls fn(x, y, cell) for every cell in row order; fn may read the cell and
  // assign a new value to it.
  template <typename Fn>
  void walk(Fn&& fn) {
    size_t i = 0;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) fn(x, y, cells_[i++]);
    }
  }

  // A copy of every cell in row order.
  std::vector<T> flat() const { return cells_; }

 private:
  static const T& nothing() {
    static const T empty{};
    return empty;
  }

  size_t index(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }

  int width_;
  int height_;
  std::vector<T> cells_;  // row by row, column fastest
};
