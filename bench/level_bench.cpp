// Building a generated floor (createLevel) in each dungeon, from a fixed seed:
// rooms, corridors and their search, walls, stairs and the shadow strips.
#include <benchmark/benchmark.h>

#include "FrameBudget.h"
#include "flow/Director.h"
#include "platform/audio/AudioSystem.h"
#include "platform/system/TimerQueue.h"
#include "shell/Game.h"
#include "core/MyUtils.h"
#include "world/LevelManager.h"
#include "world/TileEntityManager.h"
#include "world/WorldConstants.h"

namespace {

struct Dungeon {
  platform::AudioSystem audio;
  platform::TimerQueue timers{[] { return uint64_t{0}; }};
  std::shared_ptr<Game> game;
  Dungeon() {
    GameServices s;
    s.audio = &audio;
    s.timers = &timers;
    game = Game::create(s, false, false, 800, 450);
    game->director->state = DirectorState::Dungeon;
  }
};

// Argument: the dungeon index. Floor numbers cycle through 1 to 8 so that
// small, large, few and many rooms all take part.
void BM_CreateLevel(benchmark::State& state) {
  Dungeon d;
  LevelManager& level = *d.game->director->levelManager;
  MyUtils::seed(20240611);
  level.currentDungeonIndex = static_cast<int>(state.range(0));
  int floor = 0;
  int tiles = 0;
  for (auto _ : state) {
    level.currentLevel = floor % 8 + 1;
    level.createLevel();
    tiles += d.game->director->tileEntityManager->count();
    ++floor;
  }
  level.clear();
  MyUtils::resetRandomSource();
  state.counters["tiles_per_floor"] = benchmark::Counter(tiles, benchmark::Counter::kAvgIterations);
  // Share of one 60 Hz frame that a floor costs.
  state.counters["frame_share"] =
      benchmark::Counter(kFrameBudget, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreateLevel)
    ->DenseRange(world::kWildlands, world::kDragonNest)
    ->ArgName("dungeon")
    ->Unit(benchmark::kMicrosecond);

// Boss floors of the dungeons that have one: few, large rooms that often do
// not fit, so the floor is drawn again several times.
void BM_CreateBossLevel(benchmark::State& state) {
  Dungeon d;
  LevelManager& level = *d.game->director->levelManager;
  MyUtils::seed(20240611);
  level.currentDungeonIndex = static_cast<int>(state.range(0));
  level.currentLevel = 5;
  level.bossLevel = true;
  for (auto _ : state) level.createLevel();
  level.clear();
  MyUtils::resetRandomSource();
}
BENCHMARK(BM_CreateBossLevel)
    ->DenseRange(world::kWildlands, world::kBossDungeons - 1)
    ->ArgName("dungeon")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
