#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/RecordFields.h"
#include "items/ItemFamily.h"
#include "items/ItemView.h"
#include "items/Rarity.h"

// One record of the data file's Items section, read once at start-up. The
// items made from it keep the open record (they are saved, scaled and
// combined as such, and read through ItemView); this is what the record says
// before any of that. A field that is absent, or not of its form, reads as its
// "none".
struct ItemRecord {
  std::string name;
  // "items" for every record of the section.
  std::string type;
  // The family and the rarity as written ("" for none); `family` and `rarity` are none for a text that names none.
  std::string familyName;
  std::optional<ItemFamily> family;
  std::string texture;
  std::string rarityName;
  std::optional<Rarity> rarity;
  double price = 0;
  std::optional<double> level;
  // The units of a stack, and the uses of a usable item.
  std::optional<double> amount;
  std::optional<double> charges;
  std::string description;
  bool soulbound = false;
  bool soulLink = false;
  // The projectile the stats name ("" for none).
  std::string bullet;
  std::vector<ItemEffect> effects;
  std::vector<ItemModifier> modifiers;
  // The AI module the item switches on ("" for none).
  std::string ai;
  // Whether it takes both hands: true or a non-zero number.
  bool twoHanded = false;
  // The record as written; the check reads a file it cannot trust yet and keeps no copy.
  nlohmann::json record;

  // The record read from its fields, which report what they cannot read.
  static ItemRecord read(const nlohmann::json& record, const RecordFields& fields);
};
