#pragma once

// A tile position: x the column from the left, y the row from the top.
struct Cell {
  int x = 0;
  int y = 0;

  bool operator==(const Cell&) const = default;
};
