// One world tick on a crowded floor: 60 enemies and 4 heroes on a 30 x 30
// floor, all shown, advanced the way the director does it every frame; and the
// target searches the actors' minds will make on such a floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "actors/Actor.h"
#include "actors/Enemy.h"
#include "flow/Director.h"
#include "platform/AudioSystem.h"
#include "platform/TimerQueue.h"
#include "shell/Game.h"
#include "shell/MyUtils.h"
#include "world/LevelManager.h"
#include "world/SpriteEntityManager.h"
#include "world/TileEntityManager.h"

namespace {

struct CrowdedFloor {
  platform::AudioSystem audio;
  platform::TimerQueue timers{[] { return uint64_t{0}; }};
  std::shared_ptr<Game> game;
  Director* director = nullptr;

  static constexpr int kEnemies = 60;
  static constexpr int kHeroes = 4;

  CrowdedFloor() {
    MyUtils::seed(7);
    GameServices s;
    s.audio = &audio;
    s.timers = &timers;
    game = Game::create(s, false, false, 800, 450);
    director = game->director.get();
    director->state = "dungeon";
    auto& level = *director->levelManager;
    level.clear();
    level.currentFloor = {{"name", "bog_green"}, {"variations", 4}};
    level.currentWall = {{"name", "brick_brown"}, {"variations", 8}};
    level.currentLevel = 4;
    // Open floor with a ring of walls.
    TileEntityManager& grid = *director->tileEntityManager;
    for (int x = 0; x < 30; ++x) {
      for (int y = 0; y < 30; ++y) {
        bool edge = x == 0 || y == 0 || x == 29 || y == 29;
        grid.addTile(edge ? "wall" : "floor", x, y);
      }
    }
    level.setShadows();
    SpriteEntityManager& sprites = *director->spriteEntityManager;
    const char* families[] = {"animal", "weird", "undead", "human"};
    for (int i = 0; i < kEnemies; ++i) {
      auto cell = [&] { return static_cast<int>(MyUtils::rndInt(1, 28)); };
      auto e = sprites.add("enemy", cell(), cell(), families[i % 4]);
      if (e) e->image->visible = true;
    }
    const char* heroes[] = {"warrior", "healer", "archer", "wizard"};
    for (int i = 0; i < kHeroes; ++i) {
      auto h = sprites.add("hero", 0, 0, heroes[i]);
      if (h) h->addTo(14 + i % 2, 14 + i / 2);
    }
  }
};

void BM_WorldTickOnACrowdedFloor(benchmark::State& state) {
  CrowdedFloor floor;
  for (auto _ : state) floor.director->update(1.0 / 60);
  const auto& sprites = *floor.director->spriteEntityManager;
  state.counters["enemies"] = static_cast<double>(sprites.enemies.size());
  state.counters["heroes"] = static_cast<double>(sprites.heroes.size());
  state.counters["budget_share"] =
      benchmark::Counter(0.0167, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorldTickOnACrowdedFloor)->Unit(benchmark::kMicrosecond);

// Every actor looking for its nearest opponent once: heroes for enemies, enemies
// for heroes, each search loading its own path map first.
void BM_EveryActorSearchesOnce(benchmark::State& state) {
  CrowdedFloor floor;
  const auto& sprites = *floor.director->spriteEntityManager;
  std::vector<std::shared_ptr<Actor>> actors;
  for (const auto& e : sprites.sprites) {
    if (auto a = std::dynamic_pointer_cast<Actor>(e)) actors.push_back(a);
  }
  size_t found = 0;
  for (auto _ : state) {
    for (auto& a : actors) found += a->findClosest(a->isHero() ? "enemy" : "hero") != nullptr;
  }
  benchmark::DoNotOptimize(found);
  state.counters["searches"] = static_cast<double>(actors.size());
  state.counters["budget_share"] =
      benchmark::Counter(0.0167, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EveryActorSearchesOnce)->Unit(benchmark::kMicrosecond);

// Whole game frames while the fight goes on: the heroes and the enemies walk,
// strike, shoot and bleed. The floor is built anew (outside the timing) every
// five seconds of play so the fight never dies out; the slowest frame is
// reported beside the average.
void BM_FrameInFullCombat(benchmark::State& state) {
  auto floor = std::make_unique<CrowdedFloor>();
  int frames = 0;
  double peak = 0;
  for (auto _ : state) {
    if (++frames % 300 == 0) {
      state.PauseTiming();
      floor.reset();
      floor = std::make_unique<CrowdedFloor>();
      state.ResumeTiming();
    }
    auto t0 = std::chrono::steady_clock::now();
    floor->game->update(1.0 / 60);
    double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    peak = std::max(peak, dt);
  }
  state.counters["peak_share"] = peak / 0.0167;
  state.counters["budget_share"] =
      benchmark::Counter(0.0167, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameInFullCombat)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
