#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "world/Cell.h"

// Shortest paths on the tile grid by a breadth-first wave. One instance serves
// the whole game and holds one map at a time: whoever needs a particular view
// of the grid builds a map, loads it and searches; the map stays loaded for
// every later search by anyone until the next load.
//
// The wave marks the start with 1 and each further ring with the next number
// until a marked cell touches the goal; the path is then read back from the
// goal along falling marks. Walking back, a step to the left is preferred to
// one upward, upward to rightward, rightward to downward, which decides between
// paths of equal length. On an open map (0, 0) -> (2, 2) gives (0, 0), (0, 1),
// (0, 2), (1, 2).
class Pathfinder {
 public:
  using Map = std::vector<std::vector<int>>;

  // Loads map[x][y] (1 blocks a cell, anything else lets it through) with the
  // dimensions of the work grid. Only the cells with x <= dimX - 2 and
  // y <= dimY - 2 can be walked, so a 30 x 30 floor is loaded as 31 x 31;
  // cells the map does not hold count as free.
  //
  // The map is not copied: the pathfinder keeps a pointer to it and reads it
  // at each search, so the caller must keep it alive (and may change it in
  // place) for as long as it stays loaded. Loading a temporary is refused.
  //
  // A caller that keeps its map may give it a version, a number it changes
  // whenever the map's contents change. The waves of spreadFrom on a map
  // with a version are kept (the last kKeptWaves of them), and a spreadFrom
  // from the same start on the same map at the same version takes its kept
  // wave instead of spreading it again. Without a version nothing is kept.
  void loadMap(const Map& map, int dimX, int dimY, std::optional<uint64_t> version = std::nullopt);
  void loadMap(Map&& map, int dimX, int dimY, std::optional<uint64_t> version = std::nullopt) = delete;

  // The shortest path from start toward goal: the start first, then each cell
  // in walking order, ending with the cell next to the goal (the goal itself
  // is left out), so its length is the number of steps. Empty when the goal
  // cannot be reached, when nothing is loaded, or when start or goal lies
  // outside the work grid. The goal is reached even when the map blocks it.
  //
  // When start and goal are the same cell the result is that cell's first
  // free neighbour (left, up, right, down) alone, or empty.
  //
  // With diagonal set the wave also spreads to the four corner neighbours
  // (after the straight ones: up-left, up-right, down-right, down-left). The
  // game itself always walks without diagonal steps.
  std::vector<Cell> getPath(Cell start, Cell goal, bool diagonal = false);

  // One wave from start over everything it can reach on the loaded map. Until
  // the next search or load, lengthTo(goal) is then getPath(start, goal).size()
  // for any goal: one wave gives every candidate's path length at once.
  void spreadFrom(Cell start);
  int lengthTo(Cell goal) const;

  const Map* map = nullptr;  // the loaded map, owned by whoever loaded it
  int dimensionX = 0;
  int dimensionY = 0;

 private:
  void prepare();
  void reset();
  int spot(Cell c) const { return (c.x + 1) * stride + (c.y + 1); }
  template <int Neighbours>
  int spread(int start);
  template <int Neighbours>
  std::vector<Cell> readBack(Cell goal, int steps) const;

  // The marks of the work grid, dimensionX x dimensionY (0 free and not yet
  // reached, -1 the goal, n reached in wave step n, below -1 never walked),
  // stored column by column with one never-walked cell of padding on every
  // side so that neighbours need no bounds tests.
  std::vector<int> tmpMap;
  // Every cell the wave reached, ring after ring (indices into tmpMap).
  std::vector<int> wave;
  int stride = 0;  // dimensionY + 2: the distance between two columns
  int preparedX = -1;
  int preparedY = -1;
  // The start of the last spreadFrom, whose marks tmpMap or a kept wave
  // holds; none after any other search.
  bool spreadDone = false;
  // The version the loaded map was given, if any.
  std::optional<uint64_t> version_;
  Cell spreadStart{};
  // A wave of spreadFrom with what it was spread on.
  struct KeptWave {
    const Map* map = nullptr;
    uint64_t version = 0;
    int dimensionX = 0, dimensionY = 0;
    Cell start{};
    std::vector<int> marks;
  };
  static constexpr size_t kKeptWaves = 32;
  std::array<KeptWave, kKeptWaves> keptWaves_;
  size_t nextKept_ = 0;  // the oldest, replaced next
  // The kept wave lengthTo reads, or kKeptWaves for tmpMap.
  size_t spreadWave_ = kKeptWaves;
  int offset[8] = {};  // neighbour index steps, in search order
};
