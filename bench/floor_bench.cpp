// Floor changes, each timed on its own from a fixed seed per iteration:
//   BM_FloorGeneration     createLevel in a dungeon, floors 1 to 8 in turn
//   BM_BossFloorGeneration createLevel of a boss floor
//   BM_NextLevel           the whole move down the stairs (Director::nextLevel):
//                          clearing the old floor, the new one, the party placed,
//                          and the old floor's entities freed at the frame's end
//   BM_ReturnToBase        the party going back to the base (Director::goBase)
//                          from a fourth floor, with the frame's end
// Counters: median_us, p90_us, max_us (the slowest iteration), frame_share.
#include <cstdint>
#include <memory>

#include <benchmark/benchmark.h>

#include "Samples.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "platform/audio/AudioSystem.h"
#include "platform/system/RandomStream.h"
#include "platform/system/TimerQueue.h"
#include "shell/Game.h"
#include "core/MyUtils.h"
#include "world/LevelManager.h"
#include "world/SpriteEntityManager.h"
#include "world/WorldConstants.h"

namespace {

// Times four kinds of floor change on a windowless game, with the preparation kept outside the
// clock. Each benchmark builds one Run, then for every iteration reseeds, sets up the floor to
// leave or build, and brackets a single call between Samples::start and Samples::stop. The seed
// must be set before that call, since it decides what gets timed. After the loop the random source
// is reset and the samples become counters.
constexpr int kFloors = 200;
constexpr uint64_t kSeed = 20241225;

// A game without a window, in a dungeon.
struct Run {
  platform::AudioSystem audio;
  platform::TimerQueue timers{[] { return uint64_t{0}; }};
  std::shared_ptr<Game> game;
  Director* director = nullptr;
  Run() {
    GameServices s;
    s.audio = &audio;
    s.timers = &timers;
    game = Game::create(s, false, false, 800, 450);
    director = game->director.get();
    director->state = DirectorState::Dungeon;
  }
  LevelManager& level() { return *director->levelManager; }
  // The end of a frame: the entities the floor change removed are freed.
  void endFrame() { director->spriteEntityManager->sweep(); }
};

// Both random streams get the same seed, so iteration 3 replays 20241228 in each run.
void seedFor(int64_t iteration) {
  MyUtils::seed(kSeed + static_cast<uint64_t>(iteration));
  platform::RandomStream::cosmetic().seed(kSeed + static_cast<uint64_t>(iteration));
}

void BM_FloorGeneration(benchmark::State& state) {
  Run run;
  LevelManager& level = run.level();
  level.currentDungeonIndex = static_cast<int>(state.range(0));
  Samples samples;
  int64_t i = 0;
  for (auto _ : state) {
    seedFor(i);
    // Iterations 0 to 7 give floors 1 to 8 and iteration 8 starts again at 1, so 200 iterations
    // time each floor 25 times.
    level.currentLevel = static_cast<int>(i % 8) + 1;
    samples.start();
    level.createLevel();
    samples.stop(state);
    ++i;
  }
  level.clear();
  MyUtils::resetRandomSource();
  samples.report(state);
}
// The fixed iteration count keeps the set of seeds the same between runs, and manual time leaves
// the seeding out of the result.
BENCHMARK(BM_FloorGeneration)
    ->Arg(world::kWildlands)
    ->Arg(world::kTheVoid)
    ->Arg(world::kLandOfTheDead)
    ->Arg(world::kKingsKeep)
    ->Arg(world::kDracosLair)
    ->Arg(world::kDragonNest)
    ->ArgName("dungeon")
    ->Iterations(kFloors)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_BossFloorGeneration(benchmark::State& state) {
  Run run;
  LevelManager& level = run.level();
  level.currentDungeonIndex = static_cast<int>(state.range(0));
  level.currentLevel = 5;
  level.bossLevel = true;
  Samples samples;
  int64_t i = 0;
  for (auto _ : state) {
    seedFor(i++);
    samples.start();
    level.createLevel();
    samples.stop(state);
  }
  level.clear();
  MyUtils::resetRandomSource();
  samples.report(state);
}
// DenseRange includes both ends, hence the minus one.
BENCHMARK(BM_BossFloorGeneration)
    ->DenseRange(world::kWildlands, world::kBossDungeons - 1)
    ->ArgName("dungeon")
    ->Iterations(kFloors)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_NextLevel(benchmark::State& state) {
  Run run;
  Samples samples;
  int64_t i = 0;
  for (auto _ : state) {
    seedFor(i);
    run.director->enterDungeon(static_cast<int>(state.range(0)));
    run.level().currentLevel = static_cast<int>(i % 3) + 1;
    run.endFrame();
    samples.start();
    run.director->nextLevel();
    run.endFrame();
    samples.stop(state);
    ++i;
  }
  MyUtils::resetRandomSource();
  samples.report(state);
}
BENCHMARK(BM_NextLevel)
    ->Arg(world::kWildlands)
    ->Arg(world::kTheVoid)
    ->ArgName("dungeon")
    ->Iterations(kFloors)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_ReturnToBase(benchmark::State& state) {
  Run run;
  Player& player = *run.director->player;
  for (const char* key : {"healer", "archer", "wizard"}) player.createHero(key);
  Samples samples;
  int64_t i = 0;
  for (auto _ : state) {
    seedFor(i++);
    run.director->enterDungeon(world::kTheVoid);
    run.level().currentLevel = 3;
    run.director->nextLevel();
    run.endFrame();
    samples.start();
    run.director->goBase();
    run.endFrame();
    samples.stop(state);
  }
  MyUtils::resetRandomSource();
  samples.report(state);
}
BENCHMARK(BM_ReturnToBase)->Iterations(kFloors)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
