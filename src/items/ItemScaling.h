#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Item records and their level scaling.
//
// An item record is a JSON object of the same form as the Items templates of
// the data file (name, family, texture, rarity, price, stats, effects, ...).
// An absent field and a null field mean the same thing. Templates are never
// changed: everything that scales, stores or combines an item works on a
// deep copy.
//
// The empty record ({"texture": "emptyItem"}) fills every place that holds no
// item: inventory cells, equipment slots and combining slots.
class ItemScaling {
 public:
  // A copy of the template brought to a level:
  //  - "noname" items keep their own level (1 when they have none) and draw
  //    new random stats from it and the reset level;
  //  - other items are scaled to `level` when the reset level is above 0 and
  //    they are not usable, or whenever `force` is set: price, the growing
  //    stats, effect strength and cool-down (never below 60 ticks);
  //  - anything else comes back unchanged, without a level.
  static nlohmann::json itemLevelUp(const nlohmann::json& item, int level, int resetLevel, bool force = false);

  // The shortest cool-down, in ticks, that scaling leaves on an effect.
  static constexpr double kMinCoolDown = 60;

  static nlohmann::json emptyRecord();
  // True for the empty record, and for anything that is not an item record
  // at all (null, a number ...).
  static bool isEmpty(const nlohmann::json& record);

  // The field's value, or null when it is absent or null (both mean "not there").
  static const nlohmann::json& get(const nlohmann::json& record, const std::string& key);
  static bool has(const nlohmann::json& record, const std::string& key);
  // The text field, or "" when it is absent or not a text.
  static std::string text(const nlohmann::json& record, const std::string& key);
  // The numeric field, or `fallback` when it is absent or not a number.
  static double number(const nlohmann::json& record, const std::string& key, double fallback = 0);

  // Units in the record's stack: its `amount`, 1 when it has none.
  static int amount(const nlohmann::json& record);
  // Only usable items stack (by name).
  static bool isStackable(const nlohmann::json& record);
  static bool isSoulbound(const nlohmann::json& record);
  static bool hasSoulLink(const nlohmann::json& record);
  // `twoHanded` is true or a non-zero number.
  static bool isTwoHanded(const nlohmann::json& record);

  // Gives the record its identity from the caller's counter (the player's
  // next free UID), which then goes up by one. The empty record and records
  // that already have a UID are left alone; returns whether a UID was given.
  static bool assignUID(nlohmann::json& record, int64_t& counter);

  // The equipment slots an item of this family can be worn in, in the order
  // they are filled: one slot for the worn families, ring1 to ring5 for
  // rings, none for usable items, gold and unknown families.
  static std::vector<std::string> slotsFor(const std::string& family);
  // The item families that exist.
  static const std::vector<std::string>& families();
  // The families that are drawn over the hero when worn (weapon, chest,
  // head, shield, boots); their pictures have an "overlayItems/" twin.
  static bool isWornFamily(const std::string& family);
};
