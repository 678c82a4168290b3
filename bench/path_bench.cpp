// Path searches on dungeon-like 30 x 30 floors: the game's Pathfinder beside a
// plain textbook breadth-first search of the same grid with the same rules
// (four neighbours, walls block, a blocked goal is reached, the result runs
// from the start to the cell next to the goal).
//
// PathCompare times both on the same queries, one search of each in turn so
// that both see the same state of the machine, and reports their ratio
// (Pathfinder time / textbook time: below 1 the game's search is the faster)
// in the "ratio" counter, over repetitions with their median and slowest.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <queue>
#include <random>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "world/Cell.h"
#include "world/Pathfinder.h"
#include "world/WorldConstants.h"

namespace {

using Map = Pathfinder::Map;
using world::kMapCells;
using world::kMapHeight;
using world::kMapWidth;

constexpr int kMaps = 16;
constexpr int kPairsPerMap = 64;

struct Query {
  int map;
  Cell start;
  Cell goal;
};

// A floor of solid rock with a few rectangular rooms, each joined to the next
// by an L-shaped corridor. map[x][y]: 1 rock, 0 floor. With `sealLast` the last
// room gets no corridor, so (unless it overlaps another room) it is cut off.
Map makeDungeon(std::mt19937& rng, bool sealLast) {
  Map map(kMapWidth, std::vector<int>(kMapHeight, 1));
  auto between = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int rooms = between(5, 8);
  std::vector<Cell> centres;
  for (int r = 0; r < rooms; ++r) {
    const int w = between(3, 7);
    const int h = between(3, 7);
    const int x0 = between(1, kMapWidth - 1 - w);
    const int y0 = between(1, kMapHeight - 1 - h);
    for (int x = x0; x < x0 + w; ++x) {
      for (int y = y0; y < y0 + h; ++y) map[static_cast<size_t>(x)][static_cast<size_t>(y)] = 0;
    }
    centres.push_back({x0 + w / 2, y0 + h / 2});
  }
  const size_t joined = sealLast ? centres.size() - 1 : centres.size();
  for (size_t i = 1; i < joined; ++i) {
    Cell a = centres[i - 1];
    const Cell b = centres[i];
    const bool horizontalFirst = between(0, 1) == 1;
    auto carve = [&map](Cell c) { map[static_cast<size_t>(c.x)][static_cast<size_t>(c.y)] = 0; };
    auto runX = [&] {
      while (a.x != b.x) {
        a.x += a.x < b.x ? 1 : -1;
        carve(a);
      }
    };
    auto runY = [&] {
      while (a.y != b.y) {
        a.y += a.y < b.y ? 1 : -1;
        carve(a);
      }
    };
    if (horizontalFirst) {
      runX();
      runY();
    } else {
      runY();
      runX();
    }
  }
  return map;
}

bool rock(const Map& map, int x, int y) {
  if (x < 0 || y < 0 || x >= kMapWidth || y >= kMapHeight) return true;
  return map[static_cast<size_t>(x)][static_cast<size_t>(y)] == 1;
}

// The floor cells connected to `from` (which must be floor).
std::vector<Cell> regionOf(const Map& map, Cell from) {
  std::vector<bool> seen(kMapCells, false);
  std::vector<Cell> region{from};
  seen[static_cast<size_t>(from.y * kMapWidth + from.x)] = true;
  for (size_t i = 0; i < region.size(); ++i) {
    const Cell c = region[i];
    for (Cell n : {Cell{c.x - 1, c.y}, Cell{c.x, c.y - 1}, Cell{c.x + 1, c.y}, Cell{c.x, c.y + 1}}) {
      if (rock(map, n.x, n.y) || seen[static_cast<size_t>(n.y * kMapWidth + n.x)]) continue;
      seen[static_cast<size_t>(n.y * kMapWidth + n.x)] = true;
      region.push_back(n);
    }
  }
  return region;
}

struct Floors {
  std::vector<Map> maps;
  std::vector<Query> reachable;    // random floor-to-floor pairs on joined floors
  std::vector<Query> unreachable;  // the start in the main part, the goal in the sealed room
};

const Floors& floors() {
  static const Floors built = [] {
    Floors f;
    std::mt19937 rng(20240611);
    auto pick = [&rng](const std::vector<Cell>& cells) {
      return cells[std::uniform_int_distribution<size_t>(0, cells.size() - 1)(rng)];
    };
    std::vector<Cell> floor;
    for (int m = 0; m < kMaps; ++m) {
      f.maps.push_back(makeDungeon(rng, false));
      const Map& map = f.maps.back();
      floor.clear();
      for (int x = 0; x < kMapWidth; ++x) {
        for (int y = 0; y < kMapHeight; ++y) {
          if (!rock(map, x, y)) floor.push_back({x, y});
        }
      }
      for (int p = 0; p < kPairsPerMap; ++p) {
        const Cell start = pick(floor);
        Cell goal = pick(floor);
        while (goal == start) goal = pick(floor);
        f.reachable.push_back({m, start, goal});
      }
    }
    // Floors whose sealed room happens to touch the rest are drawn again.
    for (int sealed = 0; sealed < kMaps;) {
      Map map = makeDungeon(rng, true);
      std::vector<Cell> main;
      floor.clear();
      for (int x = 0; x < kMapWidth && main.empty(); ++x) {
        for (int y = 0; y < kMapHeight && main.empty(); ++y) {
          if (!rock(map, x, y)) main = regionOf(map, {x, y});
        }
      }
      std::vector<bool> inMain(kMapCells, false);
      for (Cell c : main) inMain[static_cast<size_t>(c.y * kMapWidth + c.x)] = true;
      for (int x = 0; x < kMapWidth; ++x) {
        for (int y = 0; y < kMapHeight; ++y) {
          if (!rock(map, x, y) && !inMain[static_cast<size_t>(y * kMapWidth + x)]) floor.push_back({x, y});
        }
      }
      if (floor.empty()) continue;
      // Start from the larger part, so the wave has the most ground to cover.
      if (floor.size() > main.size()) std::swap(floor, main);
      const int m = static_cast<int>(f.maps.size());
      f.maps.push_back(std::move(map));
      for (int p = 0; p < kPairsPerMap; ++p) f.unreachable.push_back({m, pick(main), pick(floor)});
      ++sealed;
    }
    return f;
  }();
  return built;
}

// The textbook version: fresh visited and parent arrays and a std::queue per
// search, stop when a neighbour is the goal, then follow the parents back.
std::vector<Cell> textbookPath(const Map& map, Cell start, Cell goal) {
  const int cells = kMapCells;
  std::vector<bool> visited(cells, false);
  std::vector<int> parent(cells, -1);
  std::queue<int> open;
  const int first = start.y * kMapWidth + start.x;
  const int target = goal.y * kMapWidth + goal.x;
  visited[static_cast<size_t>(first)] = true;
  open.push(first);
  const int dx[4] = {-1, 0, 1, 0};
  const int dy[4] = {0, -1, 0, 1};
  while (!open.empty()) {
    const int here = open.front();
    open.pop();
    const int x = here % kMapWidth;
    const int y = here / kMapWidth;
    for (int k = 0; k < 4; ++k) {
      const int nx = x + dx[k];
      const int ny = y + dy[k];
      if (nx < 0 || ny < 0 || nx >= kMapWidth || ny >= kMapHeight) continue;
      const int there = ny * kMapWidth + nx;
      if (there == target) {
        std::vector<Cell> path;
        for (int c = here; c != -1; c = parent[static_cast<size_t>(c)]) path.push_back({c % kMapWidth, c / kMapWidth});
        std::reverse(path.begin(), path.end());
        return path;
      }
      if (visited[static_cast<size_t>(there)] || map[static_cast<size_t>(nx)][static_cast<size_t>(ny)] == 1) continue;
      visited[static_cast<size_t>(there)] = true;
      parent[static_cast<size_t>(there)] = here;
      open.push(there);
    }
  }
  return {};
}

std::vector<Cell> gamePath(Pathfinder& finder, const Floors& f, const Query& q) {
  finder.loadMap(f.maps[static_cast<size_t>(q.map)], kMapWidth + 1, kMapHeight + 1);
  return finder.getPath(q.start, q.goal);
}

// Both searches must agree on every query's length before any timing counts.
bool sameLengths(const Floors& f, const std::vector<Query>& queries) {
  Pathfinder finder;
  for (const Query& q : queries) {
    if (gamePath(finder, f, q).size() != textbookPath(f.maps[static_cast<size_t>(q.map)], q.start, q.goal).size()) {
      return false;
    }
  }
  return true;
}

const std::vector<Query>& queriesFor(int which) { return which == 0 ? floors().reachable : floors().unreachable; }

void BM_Pathfinder(benchmark::State& state) {
  const Floors& f = floors();
  const std::vector<Query>& queries = queriesFor(static_cast<int>(state.range(0)));
  Pathfinder finder;
  size_t i = 0;
  for (auto _ : state) {
    auto path = gamePath(finder, f, queries[i]);
    benchmark::DoNotOptimize(path.data());
    if (++i == queries.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_TextbookBfs(benchmark::State& state) {
  const Floors& f = floors();
  const std::vector<Query>& queries = queriesFor(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    auto path = textbookPath(f.maps[static_cast<size_t>(queries[i].map)], queries[i].start, queries[i].goal);
    benchmark::DoNotOptimize(path.data());
    if (++i == queries.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

// Each iteration runs every query once through each search, the two searches
// taking turns query by query and each timed on its own; the counters give
// nanoseconds per search and the ratio.
void BM_PathCompare(benchmark::State& state) {
  const Floors& f = floors();
  const std::vector<Query>& queries = queriesFor(static_cast<int>(state.range(0)));
  if (!sameLengths(f, queries)) {
    state.SkipWithError("the two searches disagree on a path length");
    return;
  }
  using Clock = std::chrono::steady_clock;
  Pathfinder finder;
  Clock::duration game{};
  Clock::duration textbook{};
  for (auto _ : state) {
    for (const Query& q : queries) {
      const auto t0 = Clock::now();
      auto path = gamePath(finder, f, q);
      const auto t1 = Clock::now();
      auto plain = textbookPath(f.maps[static_cast<size_t>(q.map)], q.start, q.goal);
      const auto t2 = Clock::now();
      benchmark::DoNotOptimize(path.data());
      benchmark::DoNotOptimize(plain.data());
      game += t1 - t0;
      textbook += t2 - t1;
    }
  }
  const double searches = static_cast<double>(state.iterations()) * static_cast<double>(queries.size());
  const double gameNs = std::chrono::duration<double, std::nano>(game).count() / searches;
  const double textbookNs = std::chrono::duration<double, std::nano>(textbook).count() / searches;
  state.counters["pathfinder_ns"] = gameNs;
  state.counters["textbook_ns"] = textbookNs;
  state.counters["ratio"] = gameNs / textbookNs;
}

double slowest(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

}  // namespace

// Argument 0: random floor-to-floor pairs; 1: goals in a room with no way in,
// so the wave covers the start's whole part of the floor and finds nothing.
BENCHMARK(BM_Pathfinder)->Arg(0)->Arg(1)->ArgName("unreachable");
BENCHMARK(BM_TextbookBfs)->Arg(0)->Arg(1)->ArgName("unreachable");
BENCHMARK(BM_PathCompare)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("unreachable")
    ->Repetitions(5)
    ->ComputeStatistics("max", slowest)
    ->ReportAggregatesOnly(true);
