// What a save costs the frame it happens in: building the record of a game
// with a full inventory (69 cells) and four heroes in full gear, and handing
// it to the writer, whose thread encodes and writes it off the frame. The
// write itself (encoding, temporary file, sync, rename) is timed apart.
//
// Goal: building the record within 0.5 ms (3% of a 16.7 ms frame). Counter:
// bytes = the encoded record.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchParty.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "flow/SaveData.h"
#include "items/InventoryGrid.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/system/KeyValueStore.h"
#include "platform/system/TimerQueue.h"
#include "shell/Game.h"
#include "core/MyUtils.h"
#include "shell/ScriptVerbs.h"

namespace {

namespace fs = std::filesystem;

// A seeded game on a data folder of its own, its party geared and its inventory full.
struct GearedGame {
  platform::AudioSystem audio;
  platform::TimerQueue timers{[] { return uint64_t{0}; }};
  platform::Application app;
  fs::path dir;
  std::shared_ptr<Game> game;

  GearedGame() {
    std::string pattern = (fs::temp_directory_path() / "md-save-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir = pattern;
    MyUtils::seed(11);
    GameServices s;
    s.audio = &audio;
    s.timers = &timers;
    s.dataDir = dir.string();
    game = Game::create(s, false, false, 800, 450);
    if (game->state == GameState::Failed) return;
    recruitFullParty(*game->director->player, 30);
    ScriptVerbs::Context c{app, *game, {}, {}};
    ScriptVerbs::find("gear")->run(c, {});
    ScriptVerbs::find("stock")->run(c, {});
  }
  ~GearedGame() {
    game.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  SaveData& save() { return *game->director->saveData; }
  bool ready() const { return game && game->state == GameState::Init && game->director->player->inventory->isFull(); }
};

void BM_BuildSaveRecord(benchmark::State& state) {
  GearedGame g;
  if (!g.ready()) return state.SkipWithError("no geared game");
  for (auto _ : state) benchmark::DoNotOptimize(g.save().buildRecord());
  state.counters["bytes"] = static_cast<double>(g.save().buildRecord().dump().size());
}
BENCHMARK(BM_BuildSaveRecord)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// save() as the frame thread runs it: the record built and handed over.
void BM_SaveOnTheFrameThread(benchmark::State& state) {
  GearedGame g;
  if (!g.ready()) return state.SkipWithError("no geared game");
  for (auto _ : state) g.save().save();
  g.save().finishWrites();
}
BENCHMARK(BM_SaveOnTheFrameThread)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One whole write on the writer's thread: encoding, temporary file, sync, renames.
void BM_SaveWrite(benchmark::State& state) {
  GearedGame g;
  if (!g.ready()) return state.SkipWithError("no geared game");
  auto store = platform::KeyValueStore::open(SaveData::kStoreName, g.dir);
  if (!store) return state.SkipWithError("no store");
  const nlohmann::json record = g.save().buildRecord();
  for (auto _ : state) {
    store->set(SaveData::kKey, record);
    if (!store->flush()) return state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
