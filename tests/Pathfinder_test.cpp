#include "world/Pathfinder.h"

#include <cstdlib>
#include <deque>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "world/PathHelper.h"

void PrintTo(const Cell& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ")"; }

namespace {

using Path = std::vector<Cell>;

// A free 30 x 30 floor, loaded the way the level manager loads it.
Pathfinder::Map openMap(int size = 30) {
  return Pathfinder::Map(static_cast<size_t>(size), std::vector<int>(static_cast<size_t>(size), 0));
}

// A map drawn row by row: '#' blocks, anything else is free. Returned [x][y].
Pathfinder::Map drawn(const std::vector<std::string>& rows) {
  Pathfinder::Map map(rows[0].size(), std::vector<int>(rows.size(), 0));
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) map[x][y] = rows[y][x] == '#' ? 1 : 0;
  }
  return map;
}

// Open ground round a ring of walls with one cell inside it, (2, 2).
Pathfinder::Map walledInCell() {
  return drawn({
      "......",
      ".###..",
      ".#.#..",
      ".###..",
      "......",
  });
}

// A w x h map where each cell blocks with that probability.
Pathfinder::Map randomMap(std::mt19937& rng, int w, int h, double density) {
  Pathfinder::Map map(static_cast<size_t>(w), std::vector<int>(static_cast<size_t>(h), 0));
  for (auto& column : map) {
    for (int& v : column) v = std::uniform_real_distribution<double>(0, 1)(rng) < density ? 1 : 0;
  }
  return map;
}

bool blocks(const Pathfinder::Map& map, Cell c) {
  return c.x < static_cast<int>(map.size()) && c.y < static_cast<int>(map[static_cast<size_t>(c.x)].size()) &&
         map[static_cast<size_t>(c.x)][static_cast<size_t>(c.y)] == 1;
}

bool touching(Cell a, Cell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1; }

// Steps from start to goal over free cells of the w x h area (the goal may be
// blocked), by a plain breadth-first search; -1 when there is no way.
int stepsBetween(const Pathfinder::Map& map, int w, int h, Cell start, Cell goal) {
  std::vector<int> dist(static_cast<size_t>(w * h), -1);
  std::deque<Cell> open{start};
  dist[static_cast<size_t>(start.y * w + start.x)] = 0;
  while (!open.empty()) {
    const Cell c = open.front();
    open.pop_front();
    const int d = dist[static_cast<size_t>(c.y * w + c.x)];
    for (Cell n : {Cell{c.x - 1, c.y}, Cell{c.x, c.y - 1}, Cell{c.x + 1, c.y}, Cell{c.x, c.y + 1}}) {
      if (n == goal) return d + 1;
      if (n.x < 0 || n.y < 0 || n.x >= w || n.y >= h || blocks(map, n)) continue;
      int& seen = dist[static_cast<size_t>(n.y * w + n.x)];
      if (seen >= 0) continue;
      seen = d + 1;
      open.push_back(n);
    }
  }
  return -1;
}

}  // namespace

TEST(Pathfinder, OpenFloorPathsFollowTheReadBackOrder) {
  const auto map = openMap();
  Pathfinder finder;
  finder.loadMap(map, 31, 31);

  struct Case {
    Cell start, goal;
    Path path;
  };
  const Case cases[] = {
      {{0, 0}, {2, 2}, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}},
      {{5, 5}, {2, 3}, {{5, 5}, {5, 4}, {5, 3}, {4, 3}, {3, 3}}},
      // From the goal back, left beats up, up beats right, right beats down.
      {{2, 0}, {0, 2}, {{2, 0}, {1, 0}, {0, 0}, {0, 1}}},
      {{0, 2}, {2, 0}, {{0, 2}, {0, 1}, {0, 0}, {1, 0}}},
      {{29, 29}, {27, 27}, {{29, 29}, {29, 28}, {29, 27}, {28, 27}}},
      // A goal next to the start: the start alone, one step.
      {{4, 4}, {5, 4}, {{4, 4}}},
      {{4, 4}, {4, 3}, {{4, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from (" << c.start.x << ", " << c.start.y << ") to (" << c.goal.x << ", "
                                    << c.goal.y << ")");
    EXPECT_EQ(finder.getPath(c.start, c.goal), c.path);
  }

  // Across the whole floor: a straight line, one cell per step.
  Path down;
  for (int y = 0; y < 29; ++y) down.push_back({0, y});
  EXPECT_EQ(finder.getPath({0, 0}, {0, 29}), down);
}

TEST(Pathfinder, WalksAroundWallsAndReachesABlockedGoal) {
  // A wall with a doorway; the door itself blocks, as doors do while closed.
  const auto map = drawn({
      ".....",
      ".....",
      "##D##",
      ".....",
      ".....",
  });
  auto doorBlocks = map;
  doorBlocks[2][2] = 1;
  auto doorOpen = map;
  doorOpen[2][2] = 0;
  Pathfinder finder;

  finder.loadMap(doorBlocks, 6, 6);
  // The blocked door is reached from a free cell touching it ...
  EXPECT_EQ(finder.getPath({0, 0}, {2, 2}), (Path{{0, 0}, {0, 1}, {1, 1}, {2, 1}}));
  // ... but never walked through.
  EXPECT_EQ(finder.getPath({0, 0}, {0, 4}), Path{});

  finder.loadMap(doorOpen, 6, 6);
  EXPECT_EQ(finder.getPath({0, 0}, {0, 4}), (Path{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 2}, {2, 3}, {1, 3}, {0, 3}}));
}

TEST(Pathfinder, UnreachableGoalsGiveNoPath) {
  const auto map = walledInCell();
  Pathfinder finder;
  finder.loadMap(map, 7, 6);
  // Into the walled-in cell, and out of it.
  EXPECT_EQ(finder.getPath({0, 0}, {2, 2}), Path{});
  EXPECT_EQ(finder.getPath({2, 2}, {5, 4}), Path{});
  // Goals outside the work grid.
  EXPECT_EQ(finder.getPath({0, 0}, {-1, 0}), Path{});
  EXPECT_EQ(finder.getPath({0, 0}, {7, 0}), Path{});
  EXPECT_EQ(finder.getPath({0, 0}, {0, 6}), Path{});
  // The walled cell stays unreachable from a start blocked by the map too.
  EXPECT_EQ(finder.getPath({1, 1}, {2, 2}), Path{});
}

TEST(Pathfinder, SameStartAndGoalGiveTheFirstFreeNeighbour) {
  const auto map = drawn({
      ".#.",
      "#..",
      "...",
      ".#.",
  });
  Pathfinder finder;
  finder.loadMap(map, 4, 5);
  struct Case {
    Cell at;
    Path path;
  };
  const Case cases[] = {
      {{1, 2}, {{0, 2}}},                      // left first
      {{2, 1}, {{1, 1}}}, {{1, 1}, {{2, 1}}},  // left and up blocked: right
      {{0, 2}, {{1, 2}}},                      // left outside, up blocked: right
      {{2, 3}, {{2, 2}}},                      // left blocked: up
      {{2, 0}, {{2, 1}}},                      // left blocked, up and right outside: down
      {{0, 0}, {}},                            // every neighbour blocked or outside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at (" << c.at.x << ", " << c.at.y << ")");
    EXPECT_EQ(finder.getPath(c.at, c.at), c.path);
  }
}

TEST(Pathfinder, NeverLeavesTheSearchableArea) {
  // A 40 x 40 map, free everywhere except a wall across row 15 that stops at
  // column 29: past the 30 x 30 area the way round would be open.
  auto map = openMap(40);
  for (int x = 0; x < 30; ++x) map[static_cast<size_t>(x)][15] = 1;
  Pathfinder finder;
  finder.loadMap(map, 31, 31);
  EXPECT_EQ(finder.getPath({5, 5}, {5, 25}), Path{});

  // A goal on the extra column and row of the work grid is still reached from
  // inside; one further out is not.
  EXPECT_EQ(finder.getPath({27, 3}, {30, 3}), (Path{{27, 3}, {28, 3}, {29, 3}}));
  EXPECT_EQ(finder.getPath({3, 27}, {3, 30}), (Path{{3, 27}, {3, 28}, {3, 29}}));
  EXPECT_EQ(finder.getPath({27, 3}, {31, 3}), Path{});

  // Smaller dimensions shrink the area even though the map is larger.
  finder.loadMap(map, 11, 11);
  const Path corner = finder.getPath({0, 0}, {9, 9});
  ASSERT_EQ(corner.size(), 18u);
  for (Cell c : corner) {
    EXPECT_LE(c.x, 9);
    EXPECT_LE(c.y, 9);
  }
  EXPECT_EQ(finder.getPath({0, 0}, {12, 0}), Path{});
}

TEST(Pathfinder, ReadsTheLoadedMapAtEachSearch) {
  auto map = openMap();
  Pathfinder finder;
  EXPECT_EQ(finder.getPath({0, 0}, {2, 0}), Path{});  // nothing loaded yet
  finder.loadMap(map, 31, 31);
  EXPECT_EQ(finder.getPath({0, 0}, {2, 0}), (Path{{0, 0}, {1, 0}}));
  // The map is held, not copied: a change in place shows in the next search.
  map[1][0] = 1;
  EXPECT_EQ(finder.getPath({0, 0}, {2, 0}), (Path{{0, 0}, {0, 1}, {1, 1}, {2, 1}}));
  // A map shorter than the area counts its missing cells as free.
  Pathfinder::Map stub(2, std::vector<int>(1, 1));
  finder.loadMap(stub, 31, 31);
  EXPECT_EQ(finder.getPath({0, 2}, {2, 0}), (Path{{0, 2}, {0, 1}, {1, 1}, {2, 1}}));
}

// A wave is kept only over a reload of the same map at the same version and
// a spread from the same start: anything else spreads it again.
TEST(Pathfinder, AKeptWaveIsReusedOnlyForTheSameVersionAndStart) {
  struct Case {
    const char* what;
    std::optional<uint64_t> before, after;
    bool block;     // map[1][0] blocked in place before the reload
    bool search;    // another search between the two spreads
    Cell start;     // of the second spread
    int length;     // to (2, 0) after the second spread
  } cases[] = {
      {"same version and start", 1, 1, false, false, {0, 0}, 2},
      {"a new version after a change", 1, 2, true, false, {0, 0}, 4},
      {"no version", std::nullopt, std::nullopt, true, false, {0, 0}, 4},
      {"a version no longer given", 1, std::nullopt, true, false, {0, 0}, 4},
      {"another start", 1, 1, false, false, {0, 3}, 5},
      {"a search in between", 1, 1, false, true, {0, 0}, 2},
  };
  for (const Case& c : cases) {
    auto map = openMap();
    Pathfinder finder;
    finder.loadMap(map, 31, 31, c.before);
    finder.spreadFrom({0, 0});
    ASSERT_EQ(finder.lengthTo({2, 0}), 2) << c.what;
    if (c.block) map[1][0] = 1;
    if (c.search) EXPECT_EQ(finder.getPath({10, 10}, {12, 10}).size(), 2u) << c.what;
    finder.loadMap(map, 31, 31, c.after);
    finder.spreadFrom(c.start);
    EXPECT_EQ(finder.lengthTo({2, 0}), c.length) << c.what;
  }
}

TEST(Pathfinder, PathsOnRandomMapsAreShortestAndWalkable) {
  // One pathfinder over many searches and maps, so marks left by an earlier
  // search would show up in a later one.
  std::mt19937 rng(1234);
  Pathfinder finder;
  for (int round = 0; round < 40; ++round) {
    const int w = 5 + static_cast<int>(rng() % 26);
    const int h = 5 + static_cast<int>(rng() % 26);
    const Pathfinder::Map map = randomMap(rng, w, h, (rng() % 40) / 100.0);
    finder.loadMap(map, w + 1, h + 1);
    for (int pair = 0; pair < 25; ++pair) {
      const Cell start{static_cast<int>(rng() % w), static_cast<int>(rng() % h)};
      const Cell goal{static_cast<int>(rng() % w), static_cast<int>(rng() % h)};
      if (start == goal) continue;
      SCOPED_TRACE(testing::Message() << "round " << round << " from (" << start.x << ", " << start.y << ") to ("
                                      << goal.x << ", " << goal.y << ")");
      const Path path = finder.getPath(start, goal);
      const int steps = stepsBetween(map, w, h, start, goal);
      if (steps < 0) {
        EXPECT_TRUE(path.empty());
        continue;
      }
      ASSERT_EQ(static_cast<int>(path.size()), steps);
      EXPECT_EQ(path.front(), start);
      EXPECT_TRUE(touching(path.back(), goal));
      for (size_t i = 1; i < path.size(); ++i) {
        EXPECT_TRUE(touching(path[i - 1], path[i]));
        EXPECT_FALSE(blocks(map, path[i]));
      }
    }
  }
}

TEST(Pathfinder, OneWaveGivesEverySearchsLength) {
  // Every goal of the work grid, the start itself, blocked cells, cells out of
  // reach and the edge column included: the length read from one wave is the
  // size of the path a search of its own finds. Searches in between must not
  // disturb the wave's answers once it is spread again.
  std::mt19937 rng(99);
  Pathfinder finder;
  const Pathfinder::Map walled = walledInCell();
  finder.loadMap(walled, 7, 6);
  finder.spreadFrom({2, 2});
  EXPECT_EQ(finder.lengthTo({2, 2}), 0) << "walled in: no free neighbour";
  EXPECT_EQ(finder.lengthTo({0, 0}), 0) << "out of reach";
  EXPECT_EQ(finder.lengthTo({2, 1}), 1) << "the wall next to the start";
  finder.getPath({0, 0}, {4, 4});
  EXPECT_EQ(finder.lengthTo({2, 1}), 0) << "another search ends the wave";
  for (int round = 0; round < 30; ++round) {
    const int w = 5 + static_cast<int>(rng() % 26);
    const int h = 5 + static_cast<int>(rng() % 26);
    const Pathfinder::Map map = randomMap(rng, w, h, (rng() % 45) / 100.0);
    finder.loadMap(map, w + 1, h + 1);
    for (int searcher = 0; searcher < 4; ++searcher) {
      const Cell start{static_cast<int>(rng() % w), static_cast<int>(rng() % h)};
      std::vector<int> expected;
      for (int x = 0; x <= w; ++x) {
        for (int y = 0; y <= h; ++y) expected.push_back(static_cast<int>(finder.getPath(start, {x, y}).size()));
      }
      finder.spreadFrom(start);
      size_t i = 0;
      for (int x = 0; x <= w; ++x) {
        for (int y = 0; y <= h; ++y) {
          ASSERT_EQ(finder.lengthTo({x, y}), expected[i++])
              << "round " << round << " from (" << start.x << ", " << start.y << ") to (" << x << ", " << y << ")";
        }
      }
      EXPECT_EQ(finder.lengthTo({-1, 0}), 0);
      EXPECT_EQ(finder.lengthTo({w + 1, 0}), 0);
    }
  }
}

TEST(Pathfinder, DiagonalStepsWhenAsked) {
  const auto map = openMap();
  Pathfinder finder;
  finder.loadMap(map, 31, 31);
  EXPECT_EQ(finder.getPath({0, 0}, {3, 3}, true), (Path{{0, 0}, {1, 1}, {2, 2}}));
  EXPECT_EQ(finder.getPath({0, 0}, {3, 3}).size(), 6u);
}

namespace {

// An actor's path helper on a small floor; `me` is where the actor stands.
class PathHelperTest : public ::testing::Test {
 protected:
  PathHelperTest() { finder.loadMap(map, 7, 6); }

  const Pathfinder::Map map = walledInCell();
  Pathfinder finder;
  Cell me{0, 0};
  PathHelper helper{&finder, [this] { return me; }};
};

}  // namespace

TEST_F(PathHelperTest, SetPathToStoresTheCellsToWalk) {
  EXPECT_FALSE(helper.path.has_value());  // none before the first path

  helper.update();
  EXPECT_TRUE(helper.setPathTo(0, 2));
  EXPECT_EQ(helper.path, (Path{{0, 1}, {0, 2}}));
  EXPECT_EQ(helper.pathAge, 0);

  // A neighbour: that cell alone.
  EXPECT_TRUE(helper.setPathTo(1, 0));
  EXPECT_EQ(helper.path, (Path{{1, 0}}));

  // A blocked destination is the last cell of the path.
  EXPECT_TRUE(helper.setPathTo(1, 2));
  EXPECT_EQ(helper.path, (Path{{0, 1}, {0, 2}, {1, 2}}));
}

TEST_F(PathHelperTest, SetPathToAnUnreachableCellStoresAnEmptyPath) {
  helper.setPathTo(5, 4);
  helper.update();
  helper.update();
  EXPECT_FALSE(helper.setPathTo(2, 2));
  ASSERT_TRUE(helper.path.has_value());
  EXPECT_TRUE(helper.path->empty());
  EXPECT_EQ(helper.pathAge, 0);
}

TEST_F(PathHelperTest, SetPathToTheOwnCellKeepsThePreviousPath) {
  helper.setPathTo(0, 2);
  helper.update();
  EXPECT_FALSE(helper.setPathTo(0, 0));
  EXPECT_EQ(helper.path, (Path{{0, 1}, {0, 2}}));
  EXPECT_EQ(helper.pathAge, 1);

  // setTarget on the own cell reports the path that is still there.
  EXPECT_TRUE(helper.setTarget(Cell{0, 0}));
  EXPECT_EQ(helper.pathAge, 1);
}

TEST_F(PathHelperTest, SetTargetWithAndWithoutATarget) {
  EXPECT_FALSE(helper.setTarget(std::nullopt));  // no path at all
  EXPECT_FALSE(helper.path.has_value());

  EXPECT_TRUE(helper.setTarget(Cell{2, 0}));
  EXPECT_EQ(helper.path, (Path{{1, 0}, {2, 0}}));
  // Without a target the stored path stays and is reported.
  EXPECT_TRUE(helper.setTarget(std::nullopt));
  EXPECT_EQ(helper.path, (Path{{1, 0}, {2, 0}}));

  EXPECT_FALSE(helper.setTarget(Cell{2, 2}));
  EXPECT_FALSE(helper.setTarget(std::nullopt));
}

TEST_F(PathHelperTest, TriesChangeNothing) {
  helper.setPathTo(0, 1);
  helper.update();

  EXPECT_EQ(helper.tryPathTo(2, 0), (Path{{1, 0}, {2, 0}}));
  EXPECT_EQ(helper.tryPathTo(2, 2), Path{});
  // The own cell: the search gives the first free neighbour, which the
  // destination replaces.
  EXPECT_EQ(helper.tryPathTo(0, 0), (Path{{0, 0}}));
  EXPECT_EQ(helper.tryTarget(Cell{0, 4}), (Path{{0, 1}, {0, 2}, {0, 3}, {0, 4}}));
  EXPECT_EQ(helper.tryTarget(std::nullopt), Path{});

  EXPECT_EQ(helper.path, (Path{{0, 1}}));
  EXPECT_EQ(helper.pathAge, 1);
}

TEST_F(PathHelperTest, TryPathToTheOwnCellWithNoFreeNeighbourIsEmpty) {
  me = {2, 2};
  EXPECT_EQ(helper.tryPathTo(2, 2), Path{});
}

TEST_F(PathHelperTest, ClearLeavesAnEmptyPathAndUpdateAgesIt) {
  helper.setPathTo(5, 4);
  helper.update();
  helper.update();
  EXPECT_EQ(helper.pathAge, 2);
  helper.clear();
  ASSERT_TRUE(helper.path.has_value());
  EXPECT_TRUE(helper.path->empty());
  EXPECT_EQ(helper.pathAge, 0);
}
