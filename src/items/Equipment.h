#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "items/ItemLedger.h"
#include "world/Cell.h"

class Hero;

// The ten equipment slots of one hero, as records: every slot always holds an
// item record or the empty record. Putting an item on picks the slot by
// family, keeps the two hands consistent (a two-handed weapon or shield
// takes both), sends whatever it displaces to the party's inventory and has
// the hero rebuild its stats and its pictures. The slot widgets of the
// portrait panel sit on top of this model and follow its records.
//
// Slots are addressed by name ("weapon", "ring3") or by their index in the
// panel's 5 x 2 block: x the column, y the row.
class Equipment {
 public:
  struct Slot {
    const char* name;
    Cell index;
    // Position of the slot's widget in the portrait panel.
    float x, y;
  };
  // The slots in the order they are built, which is also the order in which
  // the worn items add up to the hero's stats.
  static const std::array<Slot, 10>& slots();

  // Without a hero the slots are a plain store: nothing goes to an inventory
  // and no stats are rebuilt.
  explicit Equipment(Hero* hero);

  Hero* hero;
  // Slot name to the record worn there.
  std::map<std::string, nlohmann::json> map;
  // Slot name to the widget's position [x, y] in the portrait panel.
  std::map<std::string, std::array<float, 2>> coordsMap;

  // Every slot gets a fresh empty record (nothing is stored anywhere); the
  // hero's stats, pictures and slot widgets follow.
  void fillEmpty();
  // The record worn in the slot; nullptr when the slot is empty or unknown.
  const nlohmann::json* getItem(const std::string& slot) const;
  // Where the next ring goes: the first empty ring slot, ring5 when all five are full.
  Cell getRingIndex() const;
  // Puts a record into its natural slot: rings at getRingIndex(), the other
  // worn families into their own slot while it is empty. Empty records, gold
  // and anything else are refused (false, nothing changes).
  bool autoEquip(const nlohmann::json& record);
  // Puts a record into the slot of that index. False, with nothing changed,
  // when the slot's name does not contain the record's family. A two-handed
  // item in either hand sends the other hand's item to the inventory, and
  // the item worn in the slot goes there too (a full inventory sells it).
  bool equip(const nlohmann::json& record, Cell index);
  // Empties the slot; the item that was worn is not stored anywhere, the
  // caller decides where it goes. Always true.
  bool unequip(Cell index);
  // Takes the item in that slot off and puts it into the inventory (a full
  // inventory sells it). False when the slot is empty.
  bool takeOff(Cell index);
  // Hands the item in that slot to another hero: a ring goes to the other's
  // next ring slot, anything else to the slot of the same name. What the
  // other hero wore there comes back into the vacated slot. False, with
  // nothing changed, when the slot is empty, the hero is this one's own, or
  // the other has no such slot.
  bool moveTo(Cell index, Hero& other);
  // Takes off everything. Unless `discardAll`, the soulbound items go to the
  // inventory first; the rest is given up, noted in the party's ledger under `why`.
  void remove(bool discardAll = false, ItemLedger::Exit why = ItemLedger::Exit::GivenUpAtReset);
  // The slot name of an index, "null" for an index outside the block.
  static std::string indexToSlot(Cell index);
  static std::optional<Cell> slotToIndex(const std::string& slot);
  // Once per frame, from the hero; the slot widgets refresh themselves here.
  void update();

  // The state dump and saved games: slot name to record.
  nlohmann::json toJson() const;

 private:
  // Sends a displaced record to the hero's party inventory.
  void store(const nlohmann::json& record, bool sort);
  void sortInventory();
  // What every change of the slots is followed by: stats, pictures, the
  // slot's widget in the portrait (every slot's for an empty name).
  void changed(const std::string& slot);
};
