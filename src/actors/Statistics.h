#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "items/ItemLedger.h"
#include "world/WorldConstants.h"

// What the player has done, over the whole game and since the last reset.
// Counted where the game's own events happen (a kill, a floor left by its
// stairs, a wiped party, a pick-up, a sale, a combination, a reset, a tap);
// the items are counted through the item ledger, which hears of every item
// that comes in or leaves. Saved with the game; a save without it starts at
// zero.
class Statistics {
 public:
  enum class Count {
    PlayTicks,      // frames played (not on the title, not paused)
    AwayTicks,      // frames of time away that were played to catch up
    EnemiesKilled,  // bosses included
    BossesKilled,
    FloorsCleared,  // left by their stairs, a boss floor's included
    RaidsWon,       // came home by a boss floor's stairs
    RaidsLost,      // the whole party fell
    ItemsFound,     // picked up off the floor, auto-sold ones included
    ItemsSold,      // units, however they were sold
    ItemsCombined,  // combinations made
    Resets,
    EnemyTaps,
    HeroTaps,
    kCount
  };
  static constexpr size_t kCounts = static_cast<size_t>(Count::kCount);
  // The dungeons with a deepest floor: every one but the secret floor.
  static constexpr int kDungeons = world::kSecretFloor;

  // One column of the statistics: a read-only snapshot that can be kept and
  // compared with a later one.
  struct Totals {
    std::array<int64_t, kCounts> counts{};
    double goldEarned = 0;
    // The deepest floor reached in each dungeon (0: never entered).
    std::array<int32_t, kDungeons> bestFloor{};

    int64_t operator[](Count c) const { return counts[static_cast<size_t>(c)]; }
    // What was done from `before` to this snapshot; the deepest floors are
    // those this one reached beyond `before`'s (0 where it went no deeper).
    Totals since(const Totals& before) const;
    bool operator==(const Totals&) const = default;

    // {"playTicks": n, ..., "goldEarned": g, "bestFloor": [7 floors]}
    nlohmann::json toJson() const;
    // Every known entry that is sound; the rest stays 0. `faulty` is set
    // when an entry was there but unsound.
    static Totals fromJson(const nlohmann::json& raw, bool* faulty = nullptr);
  };

  const Totals& game() const { return game_; }
  const Totals& sinceReset() const { return sinceReset_; }

  void add(Count c, int64_t n = 1);
  // One frame of play: time away while the time away is being played, else play time.
  void framePlayed() { add(playingTimeAway ? Count::AwayTicks : Count::PlayTicks); }
  // Set while the time away is played (not saved).
  bool playingTimeAway = false;
  void earned(double gold);
  void reachedFloor(int dungeon, int floor);
  // Both columns back to zero, as in a new game.
  void clear() { game_ = sinceReset_ = {}; }
  // A reset was made: it counts in the whole game, and the since-reset column starts over.
  void resetMade();
  // The ledger's news: items found, sold and combined.
  void itemLeft(ItemLedger::Exit why, int64_t units);
  void itemArrived(ItemLedger::Entry from);

  // {"game": Totals, "sinceReset": Totals}; a missing or unsound part loads as zeros.
  nlohmann::json toJson() const;
  void load(const nlohmann::json& saved);
  // A sound copy of a saved value (what load() would take), and whether anything was left out.
  static nlohmann::json soundCopy(const nlohmann::json& raw, bool* faulty);

  static std::string_view name(Count c);

 private:
  Totals game_, sinceReset_;
};
