#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "actors/Stats.h"

class Equipment;

// What putting an item on would change for one hero: the slot it would take,
// the worn items it would send back (the one in that slot, and the other hand
// when a two-handed weapon or shield is involved), and for each stat the
// item or those worn items give, the difference it makes. A ring is weighed
// against a free ring slot when there is one, else against the ring worth
// least (by its price; the first of equal ones). Every stat counts as better
// when higher.
class ItemComparison {
 public:
  struct Change {
    Stat stat;
    // The item's value less the worn items' (never 0: unchanged stats are left out).
    double change;
    bool better() const { return change > 0; }
  };

  // The slot the item is weighed for ("weapon", "ring3").
  std::string slot;
  // The records it would take off, in slot order (none for a free slot).
  std::vector<nlohmann::json> replaced;
  // In the order of the item stats.
  std::vector<Change> changes;

  // None for a record no equipment slot takes (potions, gold, an empty record).
  static std::optional<ItemComparison> of(const nlohmann::json& item, const Equipment& equipment);
  // The ring slot a new ring is weighed against: the first free one, else
  // the one holding the ring worth least.
  static std::string ringSlotToCompare(const Equipment& equipment);
};
