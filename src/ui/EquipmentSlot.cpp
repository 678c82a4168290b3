#include "ui/EquipmentSlot.h"

#include "actors/Hero.h"
#include "items/Equipment.h"

EquipmentSlot::EquipmentSlot(Hero& hero, Cell index)
    : hero_(hero), index_(index), slot_(Equipment::indexToSlot(index)) {}

nlohmann::json& EquipmentSlot::record() {
  // Every slot of the block always holds a record; an index outside it has a
  // record of its own that stays empty.
  return hero_.equipment.map[slot_];
}

void EquipmentSlot::vacate() { hero_.equipment.unequip(index_); }
