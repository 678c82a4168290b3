#pragma once
#include <utility>

#include "core/EnumNames.h"

// The families of items, as the data file names them: where an item is worn,
// if it is worn at all.
enum class ItemFamily { Weapon, Shield, Chest, Head, Boots, Ring, Usable, Gold };

template <>
struct EnumNames<ItemFamily> {
  static constexpr std::pair<ItemFamily, const char*> table[] = {
      {ItemFamily::Weapon, "weapon"}, {ItemFamily::Shield, "shield"}, {ItemFamily::Chest, "chest"},
      {ItemFamily::Head, "head"},     {ItemFamily::Boots, "boots"},   {ItemFamily::Ring, "ring"},
      {ItemFamily::Usable, "usable"}, {ItemFamily::Gold, "gold"}};
};

// The families drawn over the heroes who wear them, each in its own slot.
inline constexpr ItemFamily kWornFamilies[] = {ItemFamily::Weapon, ItemFamily::Chest, ItemFamily::Head,
                                               ItemFamily::Shield, ItemFamily::Boots};
