/*
 * Moves item records between a hero's slots, another hero's slots and the party inventory.
 * Clearing a slot through unequip drops its record, so equip, takeOff, moveTo and remove copy it
 * or hand it over beforehand. Writes to `map` after construction are followed by changed(), which
 * rebuilds the hero's stats before it touches the portrait. Without a hero, store, sortInventory
 * and changed return at once, so the slot rules still work on their own.
 */
#include "items/Equipment.h"

#include "actors/Hero.h"
#include "actors/Party.h"
#include "items/InventoryGrid.h"
#include "items/ItemScaling.h"
#include "items/ItemView.h"
#include "core/MyUtils.h"
#include "world/Feedback.h"
#include "world/World.h"
#include "world/WorldFlow.h"

using nlohmann::json;

namespace {
// The order in which `remove` empties the slots: the top row, then the bottom row.
constexpr Cell kUnequipOrder[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}};
constexpr const char* kRings[] = {"ring1", "ring2", "ring3", "ring4", "ring5"};
}  // namespace

// Names, block indexes and widget positions are all looked up in this one table, built on the
// first call. For example, ring4 in column 4 of row 0 lies at x = 5 + 33 * 4 = 137, y = 27.
const std::array<Equipment::Slot, 10>& Equipment::slots() {
  // The block has a pitch of 33, as the inventory has: [c, r] lies at (5 + 33c, 27 + 33r).
  static const std::array<Slot, 10> kSlots = {{
      {"weapon", {0, 0}, 5, 27},
      {"chest", {1, 0}, 38, 27},
      {"head", {2, 0}, 71, 27},
      {"shield", {0, 1}, 5, 60},
      {"boots", {1, 1}, 38, 60},
      {"ring1", {2, 1}, 71, 60},
      {"ring2", {3, 0}, 104, 27},
      {"ring3", {3, 1}, 104, 60},
      {"ring4", {4, 0}, 137, 27},
      {"ring5", {4, 1}, 137, 60},
  }};
  return kSlots;
}

Equipment::Equipment(Hero* owner) : hero(owner) {
  // The hero is still being built: nothing to tell it yet.
  for (const Slot& s : slots()) {
    coordsMap[s.name] = {s.x, s.y};
    map[s.name] = ItemScaling::emptyRecord();
  }
}

void Equipment::fillEmpty() {
  for (const Slot& s : slots()) map[s.name] = ItemScaling::emptyRecord();
  changed("");
}

const json* Equipment::getItem(const std::string& slot) const {
  // A lookup with find adds no entry for an unknown name. The pointer returned leads into `map`,
  // so it shows the new content once the slot is overwritten; copy the record before changing the
  // slot.
  auto it = map.find(slot);
  if (it == map.end() || ItemScaling::isEmpty(it->second)) return nullptr;
  return &it->second;
}

// With ring1 and ring2 worn and ring3 free, this gives (3, 1). The results of slotToIndex are
// dereferenced unchecked, so every name in kRings has to be in slots().
Cell Equipment::getRingIndex() const {
  for (const char* ring : kRings) {
    if (!getItem(ring)) return *slotToIndex(ring);
  }
  return *slotToIndex("ring5");
}

bool Equipment::autoEquip(const json& record) {
  if (ItemScaling::isEmpty(record)) return false;
  const std::string family = ItemView(record).familyName();
  // Rings skip the occupied check below: when all five are worn, equip replaces ring5 and sends
  // the old ring to the inventory.
  if (family == "ring") return equip(record, getRingIndex());
  if (family == "gold") return false;
  auto index = slotToIndex(family);
  if (!index || getItem(family)) return false;
  return equip(record, *index);
}

bool Equipment::equip(const json& record, Cell index) {
  const std::string slot = indexToSlot(index);
  const std::string family = ItemView(record).familyName();
  // "ring" is part of "ring3"; an item without a family fits nowhere.
  if (family.empty() || slot.find(family) == std::string::npos) return false;

  if (family == "weapon" || family == "shield") {
    const std::string otherHand = family == "weapon" ? "shield" : "weapon";
    const json* other = getItem(otherHand);
    if (other && (ItemScaling::isTwoHanded(record) || ItemScaling::isTwoHanded(*other))) {
      // A copy is needed because unequip overwrites the very record that `other` points at.
      json displaced = *other;
      unequip(*slotToIndex(otherHand));
      store(displaced, true);
    }
  }
  // This has to come before the slot is written below, since `worn` points into `map`.
  if (const json* worn = getItem(slot)) store(*worn, true);
  sortInventory();

  json put = MyUtils::clone(record);
  // A record that is put on for the first time gets its identity, as it would
  // from the first widget built for it.
  if (hero) {
    ItemScaling::assignUID(put, hero->world().party().lastItemUID);
  }
  map[slot] = std::move(put);
  changed(slot);

  if (hero) {
    hero->world().feedback().trackEvent(
        hero->name + " EQUIP " + ItemView(record).name(), "EQUIP");
  }
  if (hero) hero->world().party().tutorialEquipped();
  return true;
}

bool Equipment::unequip(Cell index) {
  const std::string slot = indexToSlot(index);
  // An index outside the block becomes "null"; without the check, operator[] would add a slot of
  // that name to `map`.
  if (map.count(slot)) map[slot] = ItemScaling::emptyRecord();
  changed(slot);
  return true;
}

bool Equipment::takeOff(Cell index) {
  const json* worn = getItem(indexToSlot(index));
  if (!worn) return false;
  json record = *worn;
  unequip(index);
  store(record, true);
  return true;
}

bool Equipment::moveTo(Cell index, Hero& other) {
  const json* worn = getItem(indexToSlot(index));
  if (!worn || &other == hero) return false;
  const std::string family = ItemView(*worn).familyName();
  // The target is looked up before anything is touched, so a refusal leaves both heroes as they
  // were.
  std::optional<Cell> target = family == "ring" ? other.equipment.getRingIndex() : slotToIndex(family);
  if (!target) return false;
  json record = *worn;
  unequip(index);
  // The ring goes where the other hero's next ring goes now.
  if (family == "ring") target = other.equipment.getRingIndex();
  std::optional<json> previous;
  if (const json* held = other.equipment.getItem(indexToSlot(*target))) previous = *held;
  // With the slot cleared first, equip finds nothing worn there to send to the inventory;
  // `previous` comes back to this hero below instead.
  other.equipment.unequip(*target);
  other.equipment.equip(record, *target);
  if (previous) equip(*previous, index);
  return true;
}

void Equipment::remove(bool discardAll, ItemLedger::Exit why) {
  ItemLedger* ledger = hero ? &hero->world().party().ledger : nullptr;
  // The records are only handed out here and stay in their slots until the last loop clears them.
  // Storing without sorting leaves a single sort for the end.
  for (const Slot& s : slots()) {
    const json* worn = getItem(s.name);
    if (!worn) continue;
    if (!discardAll && ItemScaling::isSoulbound(*worn)) {
      store(*worn, false);
    } else if (ledger) {
      ledger->left(*worn, why);
    }
  }
  sortInventory();
  for (Cell index : kUnequipOrder) unequip(index);
}

std::string Equipment::indexToSlot(Cell index) {
  for (const Slot& s : slots()) {
    if (s.index == index) return s.name;
  }
  return "null";
}

std::optional<Cell> Equipment::slotToIndex(const std::string& slot) {
  for (const Slot& s : slots()) {
    if (slot == s.name) return s.index;
  }
  return std::nullopt;
}

void Equipment::update() {
  if (hero && hero->portrait) hero->portrait->updateSlots();
}

json Equipment::toJson() const {
  json out = json::object();
  // at() throws for a missing name, so this relies on the constructor having filled every slot.
  for (const Slot& s : slots()) out[s.name] = map.at(s.name);
  return out;
}

void Equipment::store(const json& record, bool sort) {
  if (hero) hero->storeItem(record, sort);
}

void Equipment::sortInventory() {
  if (!hero) return;
  if (InventoryGrid* inventory = hero->inventory()) inventory->reorder();
}

void Equipment::changed(const std::string& slot) {
  if (!hero) return;
  hero->updateStats();
  hero->updateOverlay();
  if (!hero->portrait) return;
  for (const Slot& s : slots()) {
    if (slot.empty() || slot == s.name) hero->portrait->showSlot(s.name);
  }
  hero->portrait->setHeroPicture();
}
