// One whole frame of the real game in a busy dungeon: Game::update, the
// particles, and the drawing of the game's own display tree on a 1280 x 720
// stage into the null back end, which counts the draw calls and quads a real
// back end would be given.
//
// The party of four (at level kPartyLevel) stands on a generated fourth floor
// of The Void with every room open, so the whole crowd fights. Each repetition
// builds the same game from the same seed, lets the fight join for
// kWarmUpFrames untimed frames and then times kFrames frames one by one.
//
// Time is the average frame; the repetitions report their median and their
// slowest. Counters (per repetition):
//   budget_share   average frame / 16.7 ms
//   peak_us        slowest frame; peak_share the same / 16.7 ms
//   update_us      the update's part of the average frame, draw_us the drawing's
//   draw_calls     draw calls per frame, as the back end receives them
//   quads          quads per frame
//   enemies        enemies on the floor when the timing starts
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchParty.h"
#include "FrameBudget.h"
#include "actors/Enemy.h"
#include "actors/Hero.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "platform/audio/AudioSystem.h"
#include "platform/display/Stage.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderContext.h"
#include "platform/system/RandomStream.h"
#include "platform/system/TimerQueue.h"
#include "shell/Game.h"
#include "core/MyUtils.h"
#include "world/LevelManager.h"
#include "world/Room.h"
#include "world/SpriteEntityManager.h"
#include "world/WorldConstants.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kFloor = 4;
constexpr int kPartyLevel = 8;
constexpr int kWarmUpFrames = 30;
constexpr int kFrames = 600;
constexpr uint64_t kSeed = 11;

// The game on a stage of its own, in a fight on a generated floor.
struct LiveGame {
  platform::AudioSystem audio;
  platform::TimerQueue timers{[] { return uint64_t{0}; }};
  platform::ParticleSystem particles;
  std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>();
  std::shared_ptr<Game> game;
  Director* director = nullptr;

  explicit LiveGame(uint64_t seed) {
    MyUtils::seed(seed);
    platform::RandomStream::cosmetic().seed(seed);
    stage->resize(1280, 720);
    GameServices s;
    s.audio = &audio;
    s.timers = &timers;
    s.particles = &particles;
    game = Game::create(s, false, false, stage->stageWidth, stage->stageHeight);
    if (game->state == GameState::Failed) return;
    stage->addChild(game);
    director = game->director.get();
    recruitFullParty(*director->player, kPartyLevel);
    director->enterDungeon(world::kTheVoid);
    LevelManager& level = *director->levelManager;
    level.currentLevel = kFloor - 1;
    director->nextLevel();
    for (auto& room : level.roomList) room->open();
  }

  ~LiveGame() { stage->removeChildren(); }

  bool ok() const { return director != nullptr; }

  void update() {
    game->update(kFrame);
    particles.advanceTime(kFrame);
  }
};

void BM_GameFrameInFullCombat(benchmark::State& state) {
  LiveGame live(kSeed);
  if (!live.ok()) {
    state.SkipWithError("the game could not be built (assets)");
    return;
  }
  platform::NullRenderBackend backend;
  platform::RenderContext context(&backend);
  for (int i = 0; i < kWarmUpFrames; ++i) {
    live.update();
    live.stage->render(context);
  }
  const size_t enemies = live.director->spriteEntityManager->enemies.size();
  using Clock = std::chrono::steady_clock;
  double total = 0, updating = 0, peak = 0;
  int64_t drawCalls = 0, quads = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    live.update();
    const auto t1 = Clock::now();
    live.stage->render(context);
    const auto t2 = Clock::now();
    const double frame = std::chrono::duration<double>(t2 - t0).count();
    state.SetIterationTime(frame);
    total += frame;
    updating += std::chrono::duration<double>(t1 - t0).count();
    peak = std::max(peak, frame);
    drawCalls += backend.frameDrawCalls;
    quads += backend.frameQuads;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["budget_share"] = total / frames / kFrameBudget;
  state.counters["peak_us"] = peak * 1e6;
  state.counters["peak_share"] = peak / kFrameBudget;
  state.counters["update_us"] = updating / frames * 1e6;
  state.counters["draw_us"] = (total - updating) / frames * 1e6;
  state.counters["draw_calls"] = static_cast<double>(drawCalls) / frames;
  state.counters["quads"] = static_cast<double>(quads) / frames;
  state.counters["enemies"] = static_cast<double>(enemies);
}

double slowest(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

BENCHMARK(BM_GameFrameInFullCombat)
    ->UseManualTime()
    ->Iterations(kFrames)
    ->Repetitions(5)
    ->ComputeStatistics("max", slowest)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
