// Whole headless ticks of a seeded game, as the headless main loop runs them:
// Game::update and then the particles, nothing drawn. This is what a game
// catching up on time spent away has to do, so the figure that matters is
// ticks_per_second (a day away is 5,184,000 ticks).
//
// Three games, each a returning player (the lessons over) raiding with
// auto-raid on, set up through the script verbs a scripted run would use:
//   early  the warrior alone in the Wildlands
//   mid    four heroes at kMidLevel in full gear, a full bag, in The Void
//   late   past two resets, four heroes at kLateLevel in full gear, a full
//          bag, in King's Keep, a floor deeper every kLateFloorEvery ticks
// Each game is built once and plays kWarmUpTicks untimed; then every
// iteration times kChunk ticks in one go. Counters:
//   ticks_per_second  ticks played per second of the timed chunks
//   floors            floors entered during the timed ticks
//   raids             raids started during the timed ticks
//   gold              gold the party earned during them
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "actors/TutorialState.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/system/RandomStream.h"
#include "platform/system/TimerQueue.h"
#include "shell/Game.h"
#include "shell/ScriptVerbs.h"
#include "core/MyUtils.h"
#include "world/LevelManager.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kWarmUpTicks = 600;
constexpr int kChunk = 6000;
constexpr int kChunks = 20;
constexpr int kMidLevel = 12;
constexpr int kLateLevel = 40;
constexpr int kLateFloorEvery = 5000;
constexpr uint64_t kSeed = 3;

enum class Stage { Early, Mid, Late };

using Command = std::pair<const char*, std::vector<std::string>>;

// What the player does before the timed ticks, in order, one tick apart.
std::vector<Command> opening(Stage stage) {
  switch (stage) {
    case Stage::Early:
      return {{"press", {"autoRaid"}}, {"enter", {"0"}}};
    case Stage::Mid:
      return {{"party", {std::to_string(kMidLevel)}}, {"gear", {}}, {"stock", {}},
              {"press", {"autoRaid"}}, {"enter", {"1"}}};
    case Stage::Late:
      return {{"resetlevel", {"2"}}, {"party", {std::to_string(kLateLevel)}}, {"gear", {}}, {"stock", {}},
              {"press", {"autoRaid"}}, {"enter", {"3"}}};
  }
  return {};
}

// A headless game with its own scratch folder, past the lessons.
struct HeadlessGame {
  std::filesystem::path folder;
  platform::Application app;
  platform::AudioSystem audio;
  platform::TimerQueue timers{[] { return uint64_t{0}; }};
  platform::ParticleSystem particles;
  std::shared_ptr<Game> game;
  Director* director = nullptr;
  int raids = 0;

  explicit HeadlessGame(Stage stage) {
    std::error_code ec;
    folder = std::filesystem::temp_directory_path(ec) / ("md-ticks-bench-" + std::to_string(static_cast<int>(stage)));
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    MyUtils::seed(kSeed);
    platform::RandomStream::cosmetic().seed(kSeed);
    platform::AppConfig config;
    config.headless = true;
    config.fixedStep = true;
    if (!app.init(config, nullptr)) return;
    GameServices s;
    s.app = &app;
    s.audio = &audio;
    s.timers = &timers;
    s.particles = &particles;
    s.dataDir = folder.string();
    game = Game::create(s, false, false, app.stage().stageWidth, app.stage().stageHeight);
    if (game->state == GameState::Failed) return;
    app.stage().addChild(game);
    director = game->director.get();
    director->player->tutorialState = TutorialState::Ended;
    run("tap", {"20", "20"});
    tick();
    for (const auto& [verb, args] : opening(stage)) {
      run(verb, args);
      tick();
    }
  }

  ~HeadlessGame() {
    app.stage().removeChildren();
    game.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  bool ok() const { return director != nullptr; }

  void run(const char* verb, const std::vector<std::string>& args) {
    ScriptVerbs::Context context{app, *game, [](const std::filesystem::path&) {}, [](const std::filesystem::path&) {},
                                 [](uint64_t, std::string_view, std::vector<std::string>) {}};
    ScriptVerbs::find(verb)->run(context, args);
  }

  void tick() {
    const bool inDungeon = director->state == DirectorState::Dungeon;
    game->update(kFrame);
    particles.advanceTime(kFrame);
    raids += !inDungeon && director->state == DirectorState::Dungeon;
  }
};

void BM_HeadlessTicks(benchmark::State& state, Stage stage) {
  HeadlessGame live(stage);
  if (!live.ok()) {
    state.SkipWithError("the game could not be built (assets)");
    return;
  }
  for (int i = 0; i < kWarmUpTicks; ++i) live.tick();
  const LevelManager& level = *live.director->levelManager;
  int64_t floors = 0, ticks = 0;
  int shownFloor = level.currentLevel;
  const int raidsBefore = live.raids;
  const double goldBefore = live.director->player->gold();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kChunk; ++i) {
      live.tick();
      if (level.currentLevel != shownFloor) ++floors, shownFloor = level.currentLevel;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    ticks += kChunk;
    // Untimed: the late game's player goes a floor deeper now and then.
    if (stage == Stage::Late && ticks % kLateFloorEvery < kChunk && live.director->state == DirectorState::Dungeon) {
      live.run("nextfloor", {});
    }
  }
  state.counters["ticks_per_second"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
  state.counters["floors"] = static_cast<double>(floors);
  state.counters["raids"] = live.raids - raidsBefore;
  state.counters["gold"] = live.director->player->gold() - goldBefore;
}
BENCHMARK_CAPTURE(BM_HeadlessTicks, early, Stage::Early)
    ->UseManualTime()
    ->Iterations(kChunks)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeadlessTicks, mid, Stage::Mid)->UseManualTime()->Iterations(kChunks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeadlessTicks, late, Stage::Late)->UseManualTime()->Iterations(kChunks)->Unit(benchmark::kMillisecond);

}  // namespace
