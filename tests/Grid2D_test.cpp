/*
 * Exercises Grid2D through its public calls: cells are filled by walk() or set() and read back
 * through get() and flat(), so visiting order, addressing and flat layout have to agree with one
 * another. Coordinates beyond the bounds and cells that were not set yet are covered as well.
 */
#include "world/Grid2D.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

TEST(Grid2D, WalkAndFlatGoRowByRowWithTheColumnFastest) {
  Grid2D<std::string> grid(3, 2);
  std::vector<std::pair<int, int>> visited;
  grid.walk([&](int x, int y, std::string& cell) {
    visited.emplace_back(x, y);
    cell = std::to_string(x) + std::to_string(y);
  });

  const std::vector<std::pair<int, int>> rowOrder = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
  EXPECT_EQ(visited, rowOrder);
  // The values written by the walk are where get() looks for them ...
  EXPECT_EQ(grid.get(2, 0), "20");
  EXPECT_EQ(grid.get(0, 1), "01");
  // ... and the flat copy lists them in the walk's order.
  EXPECT_EQ(grid.flat(), (std::vector<std::string>{"00", "10", "20", "01", "11", "21"}));
}

TEST(Grid2D, WalkSeesValuesSetBeforeAndCanReadThem) {
  Grid2D<int> grid(2, 2, 7);
  grid.set(1, 1, 3);
  int sum = 0;
  grid.walk([&](int, int, int& cell) {
    sum += cell;
    // The cell arrives by reference, so doubling it changes the grid itself: 7 becomes 14 and 3
    // becomes 6.
    cell *= 2;
  });
  EXPECT_EQ(sum, 7 + 7 + 7 + 3);
  EXPECT_EQ(grid.flat(), (std::vector<int>{14, 14, 14, 6}));
}

TEST(Grid2D, OutsideTheGridReadsNothingAndWritesAreDropped) {
  Grid2D<std::shared_ptr<int>> grid(4, 3);
  // The value encodes the position, so cell (3, 2) holds 10 * 2 + 3 = 23. No real value is
  // negative, which makes a stray -1 from the loop below stand out.
  grid.walk([](int x, int y, std::shared_ptr<int>& cell) { cell = std::make_shared<int>(10 * y + x); });

  for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {4, 3}, {-5, 99}}) {
    SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
    EXPECT_EQ(grid.get(x, y), nullptr);
    grid.set(x, y, std::make_shared<int>(-1));
    EXPECT_EQ(grid.get(x, y), nullptr);
  }
  // The edge cells inside are real cells, and the dropped writes touched none.
  ASSERT_NE(grid.get(3, 2), nullptr);
  EXPECT_EQ(*grid.get(3, 2), 23);
  for (const auto& cell : grid.flat()) EXPECT_GE(*cell, 0);
  EXPECT_EQ(grid.width(), 4);
  EXPECT_EQ(grid.height(), 3);
}

TEST(Grid2D, EmptyCellsHoldNothingUntilSet) {
  Grid2D<std::shared_ptr<int>> grid(2, 2);
  EXPECT_EQ(grid.get(1, 1), nullptr);
  grid.set(1, 1, std::make_shared<int>(5));
  grid.set(1, 1, nullptr);
  EXPECT_EQ(grid.get(1, 1), nullptr);
}
