// Mutated copies of a full saved game fed to the save loader: the record's
// values of the wrong type, huge, tiny and negative, taken away or nested
// deeply, and the file's text cut short or with bytes changed. The checker's
// sound copy comes back whole when checked again, a live game loads any of them and
// goes on to save a sound record, and the game starts from any such file.
// Nothing may throw, crash or upset the sanitizers. Every case draws from its
// own seed, so a failing case can be run again by its number; the run stops
// after a time budget (ten minutes with MD_GATES=long).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "Gates.h"
#include "JsonMutator.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "flow/SaveData.h"
#include "flow/SaveRecord.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/system/KeyValueStore.h"
#include "platform/system/TimerQueue.h"
#include "shell/Game.h"
#include "core/MyUtils.h"
#include "shell/ScriptVerbs.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kMinCases = 20;
constexpr auto kBudget = std::chrono::seconds(3);
// One case in kLoadEvery is loaded into the live game, one in kFileEvery is
// written as the save file and a game started on it.
constexpr int kLoadEvery = 4;
constexpr int kFileEvery = 40;

// The deepest nesting the save store reads; a file nested deeper is set aside
// as damaged, so no deeper record ever reaches the loader.
constexpr size_t kStoreNesting = 256;

// How deep the arrays and objects of a value nest, counted without recursion.
size_t depthOf(const json& v) {
  size_t deepest = 0;
  std::vector<std::pair<const json*, size_t>> open{{&v, 0}};
  while (!open.empty()) {
    auto [value, depth] = open.back();
    open.pop_back();
    if (!value->is_structured()) continue;
    deepest = std::max(deepest, depth + 1);
    for (const json& child : *value) open.push_back({&child, depth + 1});
  }
  return deepest;
}

struct SaveFuzz : ::testing::Test {
  platform::AudioSystem audio;
  platform::TimerQueue timers{[] { return uint64_t{0}; }};
  platform::Application app;  // for the script verbs; never opened

  std::shared_ptr<Game> startGame(const std::string& folder) {
    GameServices s;
    s.audio = &audio;
    s.timers = &timers;
    s.dataDir = folder;
    return Game::create(s, false, false, 800, 450);
  }
};

TEST_F(SaveFuzz, MutatedSavesLoadWhatIsSoundAndNeverBreakTheGame) {
  MyUtils::seed(9);
  // A full game to take the record from: four geared heroes, a full bag, a raid.
  std::shared_ptr<Game> game = startGame("");
  ASSERT_EQ(game->state, GameState::Init);
  Player& player = *game->director->player;
  for (const char* key : {"healer", "archer", "wizard"}) player.createHero(key);
  ScriptVerbs::Context c{app, *game, {}, {}, {}};
  ScriptVerbs::find("gear")->run(c, {});
  ScriptVerbs::find("stock")->run(c, {});
  game->director->enterDungeon(1);
  SaveData& save = *game->director->saveData;
  const json good = save.buildRecord();
  ASSERT_TRUE(SaveRecord::check(good).faults.empty());
  const std::string text = json{{SaveData::kKey, good}}.dump();
  const std::vector<json::json_pointer> values = fuzz::pointersOf(good, false), numbers = fuzz::pointersOf(good, true);
  TempDir folder;

  const auto start = std::chrono::steady_clock::now();
  const auto budget = gates::fuzzBudget(kBudget);
  int cases = 0, loaded = 0, files = 0, clean = 0;
  for (; cases < kMinCases || std::chrono::steady_clock::now() - start < budget; ++cases) {
    SCOPED_TRACE("case " + std::to_string(cases));
    fuzz::Mutator m{std::mt19937_64(51500 + cases), good, values, numbers};
    if (cases % kFileEvery == kFileEvery - 1) {
      // The file as the store reads it, cut or changed, and a game started on it.
      ++files;
      writeFile(folder.path / "marrowdeep.json",
                cases % 2 ? m.mutateText(text) : json{{SaveData::kKey, m.mutateValues()}}.dump());
      std::shared_ptr<Game> other;
      ASSERT_NO_THROW(other = startGame(folder.path.string()));
      ASSERT_EQ(other->state, GameState::Init);
      for (int frame = 0; frame < 3; ++frame) other->update(1.0 / 60);
      // A second game racing this one for the folder is refused and leaves it as it was.
      const auto before = folderContents(folder.path);
      const GameRun second =
          runGame("--headless --mute --progress 0 --ticks 30 --data-dir '" + folder.path.string() + "'");
      EXPECT_EQ(second.exitCode, 2) << second.output;
      EXPECT_NE(second.output.find("already running"), std::string::npos) << second.output;
      EXPECT_EQ(folderContents(folder.path), before);
      const SaveRecord::Checked after = SaveRecord::check(other->director->saveData->buildRecord());
      EXPECT_TRUE(after.faults.empty()) << after.faults.front();
      other.reset();
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(folder.path, ec)) fs::remove_all(e.path(), ec);
      continue;
    }
    json doc;
    if (cases % 2 == 0) {
      doc = m.mutateValues();
    } else {
      doc = json::parse(m.mutateText(good.dump()), nullptr, false);
      if (doc.is_discarded()) continue;
    }
    // Those the store would refuse to read (the file cases above show it does).
    if (depthOf(doc) > kStoreNesting) continue;
    SaveRecord::Checked checked;
    ASSERT_NO_THROW(checked = SaveRecord::check(doc));
    clean += checked.faults.empty();
    // What the checker kept is sound as it is: checked again, it comes back whole.
    EXPECT_EQ(SaveRecord::check(checked.record).record, checked.record);
    if (cases % kLoadEvery == 0) {
      ++loaded;
      ASSERT_NO_THROW(save.loadRecord(doc));
      for (int frame = 0; frame < 2; ++frame) game->update(1.0 / 60);
      // The game's own record after that load is a sound one.
      const SaveRecord::Checked after = SaveRecord::check(save.buildRecord());
      EXPECT_TRUE(after.faults.empty()) << after.faults.front();
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(loaded, 0);
  EXPECT_LT(clean, cases) << "no mutation was ever found faulty";
  std::printf("%d mutated saves: %d loaded into a game, %d written as the file, %d without faults\n", cases, loaded,
              files, clean);
}

// An effect entry nested far too deep (a damaged or hostile save) is left out
// with a fault, not copied: a copy of it would overflow the stack.
TEST_F(SaveFuzz, AnItemEntryNestedTooDeepIsLeftOut) {
  MyUtils::seed(9);
  std::shared_ptr<Game> game = startGame("");
  ScriptVerbs::Context c{app, *game, {}, {}, {}};
  ScriptVerbs::find("stock")->run(c, {});
  const json record = game->director->saveData->buildRecord();
  ASSERT_FALSE(record["inventory"].empty());
  json item = record["inventory"][0];
  ASSERT_TRUE(item.is_object());
  item["effects"] = json::array({{{"type", "heal"}, {"amount", 1}, {"deep", fuzz::nested(200000, true)}},
                                 {{"type", "heal"}, {"amount", 2}, {"shallow", {{"a", {1, 2}}}}}});
  std::vector<std::string> faults;
  std::optional<json> kept = SaveRecord::checkItem(item, {}, faults, "cell 0");
  ASSERT_TRUE(kept);
  ASSERT_EQ((*kept)["effects"].size(), 1u);
  EXPECT_EQ((*kept)["effects"][0]["amount"], 2);
  EXPECT_EQ(faults, std::vector<std::string>{"cell 0: an unsound type entry was left out"});
}

}  // namespace
