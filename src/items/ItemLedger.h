#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include <nlohmann/json.hpp>

class Statistics;

// Where the player's items went since start-up. An item is the player's while
// it lies in an inventory cell, a hero's equipment slot or an input of the
// combining panel; every item that leaves them is noted with why, every item
// that comes into them with where from, both by UID. Totals are kept per
// reason and only the latest notes are listed, so that a run of hours keeps
// a flat memory. A debug record: it is not saved.
class ItemLedger {
 public:
  // Why an item left the player's hands for good.
  enum class Exit {
    Sold,            // dropped on the sell corner, or with Shift held
    SoldAll,         // the sell-all button's sale
    SoldAtReset,     // the sale that starts a reset
    SoldBagFull,     // it came in when no cell had room
    SoldForRoom,     // sold to make room in a full inventory for a soul-linked item
    AutoSold,        // sold as it was picked up (below the auto-sell level)
    Stacked,         // merged into a stack of its name, which keeps its own UID
    Combined,        // an input of a combination
    Used,            // the last unit of a usable item
    Drunk,           // the last healing potion a hurt hero drank by itself
    GivenUpAtReset,  // dropped by a reset (all but the soulbound items)
    HeroLeft,        // worn by a hero who stayed behind on a floor
    SaveDeleted,     // dropped when the saved game was deleted
    ReplacedAtLoad,  // the first gear of a hero whose saved gear was put on
    kCount
  };
  // Where an item came from.
  enum class Entry {
    PickedUp,      // off the floor
    Combined,      // made by a combination
    StartingGear,  // a hero's first equipment (a new hero, a reset)
    Loaded,        // from the saved game
    Given,         // made by a script's verb
    kCount
  };
  static constexpr size_t kExits = static_cast<size_t>(Exit::kCount);
  static constexpr size_t kEntries = static_cast<size_t>(Entry::kCount);
  // How many of the latest notes each list keeps.
  static constexpr size_t kRecent = 2000;

  struct Note {
    int64_t uid = -1;  // -1 for a record without identity
    int reason = 0;    // an Exit or an Entry
    int64_t tick = 0;
  };

  // The whole item (all its units) left the player.
  void left(const nlohmann::json& record, Exit why);
  // One unit of a stack left; the stack keeps its cell and its UID.
  void leftUnit(Exit why);
  // One unit of `record` left: a unit of its stack, or the whole item when it
  // was the last.
  void leftOne(const nlohmann::json& record, Exit why);
  void arrived(const nlohmann::json& record, Entry from);
  // Hears of every item that comes in and of every unit that leaves (may be null).
  Statistics* statistics = nullptr;
  // One frame went by (the notes carry the frames since start-up).
  void nextTick() { ++tick_; }
  int64_t tick() const { return tick_; }

  int64_t exits(Exit why) const { return exits_[static_cast<size_t>(why)]; }
  int64_t unitsLeft(Exit why) const { return units_[static_cast<size_t>(why)]; }
  int64_t entries(Entry from) const { return entries_[static_cast<size_t>(from)]; }
  int64_t totalExits() const;
  int64_t totalEntries() const;
  // The latest notes, oldest first.
  const std::deque<Note>& recentExits() const { return recentExits_; }
  const std::deque<Note>& recentEntries() const { return recentEntries_; }

  static std::string_view name(Exit why);
  static std::string_view name(Entry from);

  // The dump: {"tick", "left": {reason: items}, "unitsLeft": {reason: units},
  // "arrived": {source: items}, "leftTotal", "arrivedTotal", "recentLeft" and
  // "recentArrived": [{"UID", "why", "tick"}, ...] oldest first}.
  nlohmann::json toJson() const;

 private:
  void note(std::deque<Note>& list, const nlohmann::json& record, int reason);

  std::array<int64_t, kExits> exits_{};
  std::array<int64_t, kExits> units_{};
  std::array<int64_t, kEntries> entries_{};
  std::deque<Note> recentExits_, recentEntries_;
  int64_t tick_ = 0;
};
