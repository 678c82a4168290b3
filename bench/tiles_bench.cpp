// Building and clearing a full 30 x 30 grid of tiles, the way every floor
// change does (pictures come from and go back to the image pool).
#include <benchmark/benchmark.h>

#include "FrameBudget.h"
#include "flow/Director.h"
#include "platform/audio/AudioSystem.h"
#include "platform/system/TimerQueue.h"
#include "shell/Game.h"
#include "world/LevelManager.h"
#include "world/TileEntityManager.h"
#include "world/WorldConstants.h"

namespace {

struct World {
  platform::AudioSystem audio;
  platform::TimerQueue timers{[] { return uint64_t{0}; }};
  // Declared after audio and timers, so it is destroyed before them: the game is handed raw
  // pointers to both.
  std::shared_ptr<Game> game;
  World() {
    GameServices s;
    s.audio = &audio;
    s.timers = &timers;
    game = Game::create(s, false, false, 800, 450);
    auto& level = *game->director->levelManager;
    // Empties the floor first, so the first timed round starts on a bare grid like the later ones.
    level.clear();
    level.currentFloor = {{"name", "bog_green"}, {"variations", 4}};
    level.currentWall = {{"name", "brick_brown"}, {"variations", 8}};
  }
};

void BM_BuildAndClearFullGrid(benchmark::State& state) {
  World w;
  TileEntityManager& grid = *w.game->director->tileEntityManager;
  auto& level = *w.game->director->levelManager;
  for (auto _ : state) {
    for (int x = 0; x < world::kMapWidth; ++x) {
      // Cells whose x + y is a multiple of 5 become walls: (2, 3) is a wall, (2, 4) a floor. Each
      // column of 30 gets 6 walls.
      for (int y = 0; y < world::kMapHeight; ++y) grid.addTile((x + y) % 5 ? "floor" : "wall", x, y);
    }
    level.setShadows();
    grid.clear();
  }
  state.counters["tiles"] = world::kMapCells;
  // The rate is budget x rounds / time; inverted, it is the time of one round over the budget. A
  // round of 3.34 ms against 16.7 ms gives 0.2.
  state.counters["budget_share"] =
      benchmark::Counter(kFrameBudget, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildAndClearFullGrid)->Unit(benchmark::kMicrosecond);

}  // namespace
