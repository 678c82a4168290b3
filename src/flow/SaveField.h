#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class Player;

// One field of the saved game's record: its key, what a sound value is, what
// a new game holds, and where the value lives in the game. The record is
// built, checked and loaded by walking table(), and the state dump shows the
// fields it mirrors from it; only the inventory and the heroes have code of
// their own (SaveRecord, SaveData). An option the save keeps is one more row.
class SaveField {
 public:
  enum class Kind {
    Real,     // a number within [lo, hi], kept as a real
    Whole,    // a whole number within [lo, hi]
    Bool,     // true or false
    Name,     // a text that names one of a list of values (access.known)
    Unlocks,  // the unlock record: a whole number within [lo, hi] of a 1 and then one 0 or 1 per dungeon
    Flags,    // a list of hi flags; one that is missing is false
    Record,   // an object of its own: access.soundCopy keeps what is sound in it
  };
  enum class Need {
    Always,    // always in the checked record: an unsound or missing value becomes the new game's
    Required,  // a record without it lacks something ("missing")
    Optional,  // an older record may not have it
  };
  // When the loader sets the field: with the party's other progress, or once
  // the saved gear is on (putting the saved gear on is no lesson).
  enum class Stage { WithParty, AfterGear };
  // Where the state dump shows the field: at the top, under "options" (of the
  // dump and of its pause screen), or not as it is saved.
  enum class Dump { None, Top, Options };

  // Where the value lives: read for a save, written for a load (the value is
  // sound), for Kind::Name whether a text names a value, and for Kind::Record
  // the sound copy of a saved value (setting *faulty when it left something out).
  struct Access {
    nlohmann::json (*get)(const Player&);
    void (*set)(Player&, const nlohmann::json&);
    bool (*known)(const std::string&) = nullptr;
    nlohmann::json (*soundCopy)(const nlohmann::json&, bool* faulty) = nullptr;
  };

  const char* key;
  Kind kind;
  double lo, hi;
  Need need;
  nlohmann::json newGame;
  Access access;
  Stage stage;
  Dump dump;

  // The fields in the order they are checked (and their faults told).
  static const std::vector<SaveField>& table();

  // Copies the field's value from `raw` into `out` when it is sound; else
  // leaves it out (or puts the new game's value there, for Need::Always) and
  // adds the reason to `faults` ("\"key\": unsound value" or "... missing").
  void check(const nlohmann::json& raw, nlohmann::json& out, std::vector<std::string>& faults) const;
  // The player's value as it is saved, and a sound saved value back into the player.
  nlohmann::json save(const Player& player) const { return access.get(player); }
  void load(Player& player, const nlohmann::json& value) const { access.set(player, value); }
};
