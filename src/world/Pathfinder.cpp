#include "world/Pathfinder.h"

#include <algorithm>
#include <cstddef>

namespace {

// Neighbour directions in search and read-back order: left, up, right, down,
// then the corners used only by diagonal searches.
constexpr int kDx[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
constexpr int kDy[8] = {0, -1, 0, 1, -1, -1, 1, 1};

// Marks of the work grid besides the wave numbers 1, 2 ...: 0 is a free cell
// not reached yet; kWall never takes part in the wave (blocked by the map,
// outside the walkable area, or padding).
constexpr int kGoal = -1;
constexpr int kWall = -2;

// Eight map values into marks. A fixed count and unaliased pointers let the
// compiler do this with a few vector instructions; it is most of the reset.
void marksFromMap(int* __restrict marks, const int* __restrict blocks) {
  for (int j = 0; j < 8; ++j) marks[j] = blocks[j] == 1 ? kWall : 0;
}

}  // namespace

void Pathfinder::loadMap(const Map& newMap, int dimX, int dimY, std::optional<uint64_t> version) {
  map = &newMap;
  version_ = version;
  spreadDone = false;
  dimensionX = dimX;
  dimensionY = dimY;
  prepare();
}

// Sizes the work buffers for the current dimensions. Nothing is allocated when
// the dimensions stay the same, which is the usual case: the AI loads a fresh
// map before most of its searches.
void Pathfinder::prepare() {
  if (preparedX == dimensionX && preparedY == dimensionY) return;
  preparedX = dimensionX;
  preparedY = dimensionY;
  if (dimensionX < 1 || dimensionY < 1) {
    tmpMap.clear();
    wave.clear();
    stride = 0;
    return;
  }
  stride = dimensionY + 2;
  tmpMap.assign(static_cast<size_t>(dimensionX + 2) * static_cast<size_t>(stride), kWall);
  // Each cell joins the wave at most once; the start may lie outside the
  // walkable area, hence the one extra place.
  wave.resize(static_cast<size_t>(dimensionX) * static_cast<size_t>(dimensionY) + 1);
  for (int k = 0; k < 8; ++k) offset[k] = kDx[k] * stride + kDy[k];
}

// Clears the marks of the whole work grid from the loaded map. The padding
// never changes, so it keeps the kWall it got in prepare().
void Pathfinder::reset() {
  const int walkX = dimensionX - 1;  // columns 0 .. dimensionX - 2 can be walked
  const int walkY = dimensionY - 1;
  const int mapColumns = static_cast<int>(map->size());
  for (int x = 0; x < dimensionX; ++x) {
    int* marks = tmpMap.data() + static_cast<size_t>(x + 1) * static_cast<size_t>(stride) + 1;
    if (x >= walkX) {
      std::fill(marks, marks + dimensionY, kWall);
      continue;
    }
    int y = 0;
    if (x < mapColumns) {
      const std::vector<int>& column = (*map)[static_cast<size_t>(x)];
      const int* blocks = column.data();
      const int known = std::min(walkY, static_cast<int>(column.size()));
      if (known >= 8) {
        // Whole blocks of eight, the last one overlapping the one before
        // where the count does not divide (writing a mark twice is harmless).
        for (; y + 8 < known; y += 8) marksFromMap(marks + y, blocks + y);
        marksFromMap(marks + known - 8, blocks + known - 8);
        y = known;
      }
      for (; y < known; ++y) marks[y] = blocks[y] == 1 ? kWall : 0;
    }
    std::fill(marks + y, marks + walkY, 0);
    marks[walkY] = kWall;
  }
}

std::vector<Cell> Pathfinder::getPath(Cell start, Cell goal, bool diagonal) {
  if (map == nullptr) return {};
  const auto inWorkGrid = [this](Cell c) { return c.x >= 0 && c.y >= 0 && c.x < dimensionX && c.y < dimensionY; };
  if (!inWorkGrid(start) || !inWorkGrid(goal)) return {};
  // The dimensions are public; follow them if someone changed them by hand.
  prepare();
  reset();
  spreadDone = false;
  const int from = spot(start);
  tmpMap[static_cast<size_t>(from)] = 1;
  tmpMap[static_cast<size_t>(spot(goal))] = kGoal;  // wins when start == goal

  if (diagonal) {
    const int steps = spread<8>(from);
    return steps > 0 ? readBack<8>(goal, steps) : std::vector<Cell>{};
  }
  const int steps = spread<4>(from);
  return steps > 0 ? readBack<4>(goal, steps) : std::vector<Cell>{};
}

void Pathfinder::spreadFrom(Cell start) {
  spreadDone = false;
  if (map == nullptr || start.x < 0 || start.y < 0 || start.x >= dimensionX || start.y >= dimensionY) return;
  prepare();
  spreadStart = start;
  // The wave is the same for the same start on the same map at one version.
  if (version_) {
    for (size_t i = 0; i < kKeptWaves; ++i) {
      const KeptWave& kept = keptWaves_[i];
      if (kept.map == map && kept.version == *version_ && kept.dimensionX == dimensionX &&
          kept.dimensionY == dimensionY && kept.start == start && !kept.marks.empty()) {
        spreadWave_ = i;
        spreadDone = true;
        return;
      }
    }
  }
  reset();
  const int from = spot(start);
  tmpMap[static_cast<size_t>(from)] = 1;
  // No cell is the goal, so the wave runs until it dies out.
  spread<4>(from);
  spreadWave_ = kKeptWaves;
  spreadDone = true;
  if (version_) {
    KeptWave& kept = keptWaves_[nextKept_];
    nextKept_ = (nextKept_ + 1) % kKeptWaves;
    kept.map = map;
    kept.version = *version_;
    kept.dimensionX = dimensionX;
    kept.dimensionY = dimensionY;
    kept.start = start;
    kept.marks.assign(tmpMap.begin(), tmpMap.end());
  }
}

// A search toward the goal stops in the wave step n in which a cell marked n
// touches the goal, and its path has n cells: the length is the smallest mark
// next to the goal. The goal itself never spreads the wave in such a search,
// but a shortest way to the goal's best neighbour never passes through the
// goal either, so the full wave's marks give the same number. A search from
// the start to itself reaches the start again from any free neighbour (marked
// 2), and keeps that one cell.
int Pathfinder::lengthTo(Cell goal) const {
  if (!spreadDone || goal.x < 0 || goal.y < 0 || goal.x >= dimensionX || goal.y >= dimensionY) return 0;
  const int* marks = spreadWave_ < kKeptWaves ? keptWaves_[spreadWave_].marks.data() : tmpMap.data();
  const int at = spot(goal);
  if (goal == spreadStart) {
    for (int k = 0; k < 4; ++k) {
      if (marks[at + offset[k]] == 2) return 1;
    }
    return 0;
  }
  int best = 0;
  for (int k = 0; k < 4; ++k) {
    const int mark = marks[at + offset[k]];
    if (mark >= 1 && (best == 0 || mark < best)) best = mark;
  }
  return best;
}

// Runs the wave from the start and returns the number n of the wave step in
// which a cell marked n touched the goal, or 0 when the goal is out of reach.
//
// The wave is one queue: wave step n takes the cells marked n (appended during
// the step before) and appends their unmarked free neighbours marked n + 1.
// Testing the neighbours for the goal while spreading finds it in the same
// step as testing them all first would; the marks written next to the goal
// are never read back.
//
// The neighbour test has no branch: whether a neighbour is fresh is close to
// random on a dungeon floor, and with a branch the search ran about a third
// slower in the path benchmark. Every neighbour is written (fresh ones get the
// new mark, others their own) and parked at the queue's end, where only a
// fresh one is kept. The queue never holds more than the walkable cells and
// the start, so the parking place is always inside it.
template <int Neighbours>
int Pathfinder::spread(int start) {
  int* marks = tmpMap.data();
  int* queue = wave.data();
  int step[Neighbours];  // a local copy the stores below cannot alias
  for (int k = 0; k < Neighbours; ++k) step[k] = offset[k];
  int head = 0;
  int tail = 0;
  queue[tail++] = start;
  const int bound = dimensionX * dimensionY;
  for (int n = 1; n <= bound; ++n) {
    const int end = tail;
    // A wave that died out can never touch the goal: the empty steps left up
    // to the bound would all end the same way.
    if (head == end) return 0;
    const int next = n + 1;
    for (; head < end; ++head) {
      const int here = queue[head];
      bool goal = false;
      for (int k = 0; k < Neighbours; ++k) {
        const int there = here + step[k];
        const int mark = marks[there];
        const bool fresh = mark == 0;
        goal |= mark == kGoal;
        marks[there] = fresh ? next : mark;
        queue[tail] = there;
        tail += fresh;
      }
      if (goal) return n;
    }
  }
  return 0;
}

// Walks back from the goal along the marks steps, steps - 1 ... 1, taking the
// first matching neighbour in direction order each time.
template <int Neighbours>
std::vector<Cell> Pathfinder::readBack(Cell goal, int steps) const {
  const int* marks = tmpMap.data();
  std::vector<Cell> path(static_cast<size_t>(steps));
  Cell at = goal;
  int here = spot(goal);
  for (int v = steps; v > 0; --v) {
    int k = 0;
    while (k < Neighbours && marks[here + offset[k]] != v) ++k;
    if (k == Neighbours) {
      // Only a search from the goal itself gets here (its start mark was
      // overwritten): keep what was found after the gap.
      if (v == steps) return {};
      path.erase(path.begin(), path.begin() + v);
      return path;
    }
    here += offset[k];
    at = {at.x + kDx[k], at.y + kDy[k]};
    path[static_cast<size_t>(v - 1)] = at;
  }
  return path;
}
