#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/RecordFields.h"
#include "items/ItemFamily.h"
#include "items/Rarity.h"

// One effect an item carries or casts: the Effects record it names, its
// strength and its cool-down (0 for each when the entry has none).
struct ItemEffect {
  std::string type;
  double amount = 0;
  double coolDown = 0;

  // The entry of a record's effect list read from its fields, which report what they cannot read.
  static ItemEffect read(const RecordFields& fields);
};

// One timed modifier a usable item hands out.
struct ItemModifier {
  std::string key;
  double amount = 0;
  int duration = 0;

  // The entry of an item's modifier list read from its fields, which report what they cannot read.
  static ItemModifier read(const RecordFields& fields);
};

// The fields of an item record, read by name in one place. Item records stay
// open JSON (they are saved, scaled and combined as such); this view over one
// reads what the game asks of them. A field that is absent, null or not of
// its form reads as its "none": "", 0, null, an empty list.
class ItemView {
 public:
  explicit ItemView(const nlohmann::json& record) : record_(&record) {}

  const nlohmann::json& record() const { return *record_; }

  std::string name() const;
  std::string texture() const;
  std::string type() const;
  std::string description() const;
  // The AI module the item switches on ("" for none).
  std::string ai() const;
  std::string familyName() const;
  std::optional<ItemFamily> family() const;
  // Whether the family is that one (read in place: the interface asks every frame).
  bool is(ItemFamily family) const { return written("family", ::name(family)); }
  std::string rarityName() const;
  std::optional<Rarity> rarity() const;
  bool is(Rarity rarity) const { return written("rarity", ::name(rarity)); }

  double price() const;
  double charges() const;
  // The level, the identity, the units and charges as stored (null when none).
  const nlohmann::json& level() const;
  const nlohmann::json& uid() const;
  const nlohmann::json& chargesField() const;
  bool hasAmount() const;

  // The stat bonuses (an object, or null).
  const nlohmann::json& stats() const;
  // The effect list and modifier list as stored (an array, or null).
  const nlohmann::json& effectList() const;
  const nlohmann::json& modifierList() const;
  std::vector<ItemEffect> effects() const;
  std::vector<ItemModifier> modifiers() const;

  // One entry of an effect list.
  static ItemEffect effect(const nlohmann::json& entry);

 private:
  // Whether the field is the text `text`.
  bool written(const char* key, const char* text) const;

  const nlohmann::json* record_;
};
