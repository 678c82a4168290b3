// Bytes read as the saved-game file: the store's reading of the file, the
// check of the record under "game" and its load into a live game, as the game
// does at start-up. Nothing may throw, crash or upset the sanitizers; the
// checker's sound copy comes back whole when checked again, and after the
// load and two frames the game's own record is a sound one.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzCheck.h"
#include "flow/Director.h"
#include "flow/SaveData.h"
#include "flow/SaveRecord.h"
#include "platform/audio/AudioSystem.h"
#include "platform/system/KeyValueStore.h"
#include "platform/system/TimerQueue.h"
#include "shell/Game.h"
#include "core/MyUtils.h"

namespace {

// One game for the whole run (making one takes far longer than a load): each
// input starts it over as a deleted save does, then loads into it.
struct LiveGame {
  platform::AudioSystem audio;
  platform::TimerQueue timers{[] { return uint64_t{0}; }};
  std::shared_ptr<Game> game;

  LiveGame() {
    GameServices s;
    s.audio = &audio;
    s.timers = &timers;
    game = Game::create(s, false, false, 800, 450);
  }
};

LiveGame& live() {
  static LiveGame* g = new LiveGame;  // kept to the end: the game outlives every input
  return *g;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzcheck::keepReports();
  MyUtils::seed(9);
  fuzzcheck::require(live().game && live().game->director, "the game does not start");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzzcheck::require;
  return fuzzcheck::guarded([&] {
    const std::optional<nlohmann::json> records =
        platform::KeyValueStore::decode(std::string(reinterpret_cast<const char*>(data), size));
    if (!records) return;  // the store sets a damaged file aside unread
    const auto at = records->find(SaveData::kKey);
    const nlohmann::json raw = at == records->end() ? nlohmann::json() : *at;

    const SaveRecord::Checked checked = SaveRecord::check(raw);
    require(SaveRecord::check(checked.record).record == checked.record,
            "the checker's sound copy changes when checked again");

    Game& game = *live().game;
    SaveData& save = *game.director->saveData;
    MyUtils::seed(9);
    save.clear();
    save.loadRecord(raw);
    for (int frame = 0; frame < 2; ++frame) game.update(1.0 / 60);
    const SaveRecord::Checked after = SaveRecord::check(save.buildRecord());
    require(after.faults.empty(), "the game's record after a load is unsound: " +
                                      (after.faults.empty() ? std::string() : after.faults.front()));
  });
}
