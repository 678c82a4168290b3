#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "world/ProgressBounds.h"

// The saved game's record as the loader trusts it. A record read from disk
// (or a player's backup) may be old, partly missing or damaged: check() makes
// a sound copy that holds only the fields whose values can be used as they
// are, and says what it left out. Whoever loads the copy keeps its own
// default for every field that is not there.
//
// The record's fields are SaveField's table, each checked by its row; the
// inventory and the heroes are checked here.
//
// A record carries its format in "version"; a record without one is version 1
// (the first format). Version 2 added the statistics ("stats"). Later formats
// migrate older records here, before the checks.
class SaveRecord {
 public:
  static constexpr int kVersion = 2;
  static constexpr int kCells = 69;

  // Bounds of the numbers a record may hold; anything outside is unsound.
  // (the progress bounds are play's own, so that what play reaches is saved)
  static constexpr double kMaxGold = world::kMaxGold;
  static constexpr int kMaxClickPower = world::kMaxTapPower;
  static constexpr int kMaxReset = world::kMaxResetLevel;
  static constexpr int kMaxLevel = world::kMaxHeroLevel;
  static constexpr int kMaxTutorialStep = 1000;
  static constexpr int kMaxAmount = 1000000;
  static constexpr double kMaxUID = 2000000000;
  // When the record was written, for the time away at the next start: not a
  // value of the game, so it has code of its own rather than a field's row.
  static constexpr const char* kLeaveTimeKey = "leftAt";
  static constexpr double kMaxLeaveTime = 1e11;  // seconds since 1970: the year 5138
  // Texts longer than this are junk.
  static constexpr size_t kMaxText = 4096;

  // The hero entries: the data file's hero keys in joining order and the
  // display names their entries are saved under.
  static const std::vector<std::pair<std::string, std::string>>& heroKeys();
  // The equipment slots an entry holds.
  static const std::vector<std::string>& slotNames();

  // A number within [lo, hi]; nothing for anything else (NaN, 1e308, "3", true).
  static std::optional<double> real(const nlohmann::json& v, double lo, double hi);
  // As real(), and whole (not 2.5).
  static std::optional<double> whole(const nlohmann::json& v, double lo, double hi);

  // Whether the atlas has a picture of that name (null: every name passes).
  using PictureTest = std::function<bool(const std::string&)>;

  struct Checked {
    // Sound fields only; "gold" is there whenever the raw record has one.
    nlohmann::json record = nlohmann::json::object();
    // The format the raw record was written in.
    int version = kVersion;
    // One line per field or item left out or put right.
    std::vector<std::string> faults;
    bool isSave() const { return record.contains("gold"); }
  };
  static Checked check(const nlohmann::json& raw, const PictureTest& hasPicture = {});

  // A sound copy of an item record, or nothing when the item cannot be used
  // (not a record, an unknown family, a picture that does not exist, ...).
  // Unsound optional fields are left out and the reason added to `faults`.
  // The empty record comes back as the empty record.
  static std::optional<nlohmann::json> checkItem(const nlohmann::json& item, const PictureTest& hasPicture,
                                                 std::vector<std::string>& faults, const std::string& where);

  // The highest item UID in the record (inventory and equipment), -1 for none.
  static double highestUID(const nlohmann::json& record);

 private:
  static int checkVersion(const nlohmann::json& raw, std::vector<std::string>& faults);
  static void checkInventory(const nlohmann::json& raw, const PictureTest& hasPicture, Checked& c);
  static void checkHeroes(const nlohmann::json& raw, const PictureTest& hasPicture, Checked& c);
  // The time the record was written ("leftAt", wall-clock seconds); an older record has none.
  static void checkLeaveTime(const nlohmann::json& raw, Checked& c);
  static void renumberSharedUIDs(Checked& c);
};
