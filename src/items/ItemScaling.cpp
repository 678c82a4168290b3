/*
 * Brings item templates to a level and reads the fields of item records whatever their form.
 * itemLevelUp works on a copy and passes it either to rollNonameStats, which draws new stats, or
 * to scale, which multiplies the numbers that are there. The readers go through get, which answers
 * null for an absent field, so callers need no checks of their own before asking. assignUID is the
 * one public function here that changes the record it is given. The slot and family answers come
 * from the ItemFamily tables.
 */
#include "items/ItemScaling.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "actors/Stats.h"
#include "core/MyUtils.h"
#include "items/ItemFamily.h"

using nlohmann::json;

namespace {

// How much each stat grows per point of (item level + reset level). Stats
// not listed here (range, knockback, critChance, bullet) never change.
const std::pair<Stat, double> kGrowth[] = {
    {Stat::Health, 1.0},     {Stat::AttackDamage, 0.5}, {Stat::CritDamage, 0.025},
    {Stat::LifeSteal, 0.025}, {Stat::MoveSpeed, 0.02},  {Stat::AttackSpeed, 0.01},
};

// One coin toss for the "noname" stats.
bool coinToss() { return MyUtils::random() > 0.5; }

// A "noname" item rolls its stats from its own level and the reset level.
void rollNonameStats(json& item, int resetLevel) {
  // The level is written back, so a noname item without a numeric level carries level 1 from here
  // on.
  if (!item.contains("level") || !item["level"].is_number()) item["level"] = 1;
  // Level 3 at reset level 2 gives 5, which makes 15000 the upper argument for health and 7500 the
  // one for attackDamage.
  const double s = item["level"].get<int>() + resetLevel;
  // Existing stats are kept: one whose coin toss fails stays as the template had it.
  if (!item.contains("stats") || !item["stats"].is_object()) item["stats"] = json::object();
  json& stats = item["stats"];
  if (coinToss()) stats["health"] = MyUtils::lowRnd(100, 3000 * s, true);
  // The one stat rolled without a toss, so a noname item has attack damage whatever the coins say.
  stats["attackDamage"] = MyUtils::lowRnd(100, 1500 * s);
  if (coinToss()) stats["critDamage"] = MyUtils::lowRnd(5, 50, true);
  if (coinToss()) stats["lifeSteal"] = MyUtils::lowRnd(5, 75, true);
  if (coinToss()) stats["moveSpeed"] = MyUtils::lowRnd(1, 6);
  if (coinToss()) stats["attackSpeed"] = MyUtils::lowRnd(1, 6);
}

void scale(json& item, int level, int resetLevel) {
  item["level"] = level;
  // The growth below starts from the values in the record, so scaling an already scaled record
  // compounds. Level 4 at reset level 1 gives 5, and a price of 100 becomes 100 + 100 * 5 * 0.4 =
  // 300.
  const double s = level + resetLevel;
  if (item.contains("price") && item["price"].is_number()) {
    const double price = item["price"].get<double>();
    item["price"] = price + price * s * 0.4;
  }
  if (item.contains("stats") && item["stats"].is_object()) {
    json& stats = item["stats"];
    for (const auto& [stat, factor] : kGrowth) {
      const char* key = name(stat);
      // Scaling adds no stat the item lacks. With a sum of 5, health 20 grows to 120 and
      // attackSpeed 2 to 2.1.
      if (!stats.contains(key) || !stats[key].is_number()) continue;
      const double value = stats[key].get<double>();
      stats[key] = value + value * s * factor;
    }
  }
  if (item.contains("effects") && item["effects"].is_array()) {
    for (json& effect : item["effects"]) {
      if (!effect.is_object()) continue;
      if (effect.contains("amount") && effect["amount"].is_number()) {
        // A strength of exactly 1 is a switch (one kill, one raise), not an amount.
        const double amount = effect["amount"].get<double>();
        // With a sum of 10, a strength of 20 becomes 22.
        if (amount != 1) effect["amount"] = amount + amount * s * 0.01;
      }
      if (effect.contains("coolDown") && effect["coolDown"].is_number()) {
        const double coolDown = effect["coolDown"].get<double>();
        // With a sum of 20, 600 ticks become 480. From a sum of 100 on the result would be zero or
        // negative, which the floor catches; it also raises a cool-down that was below 60 to begin
        // with.
        const double shorter = coolDown - coolDown * s * 0.01;
        effect["coolDown"] = shorter < ItemScaling::kMinCoolDown ? ItemScaling::kMinCoolDown : shorter;
      }
    }
  }
}

}  // namespace

json ItemScaling::itemLevelUp(const json& item, int level, int resetLevel, bool force) {
  json copy = MyUtils::clone(item);
  if (!copy.is_object()) return copy;
  // Tested first, so noname items ignore both the level argument and force, and are rolled even at
  // reset level 0.
  if (text(copy, "name") == "noname") {
    rollNonameStats(copy, resetLevel);
  } else if ((resetLevel > 0 && text(copy, "family") != "usable") || force) {
    scale(copy, level, resetLevel);
  }
  return copy;
}

json ItemScaling::emptyRecord() { return json{{"texture", "emptyItem"}}; }

// An object without a texture is not empty; it counts as an item.
bool ItemScaling::isEmpty(const json& record) { return !record.is_object() || text(record, "texture") == "emptyItem"; }

const json& ItemScaling::get(const json& record, const std::string& key) {
  // A static null gives the reference something lasting to point to. A field that is found is
  // returned from inside the record, so the record must outlive the result.
  static const json nothing;
  if (!record.is_object()) return nothing;
  auto it = record.find(key);
  return it == record.end() ? nothing : *it;
}

bool ItemScaling::has(const json& record, const std::string& key) { return !get(record, key).is_null(); }

std::string ItemScaling::text(const json& record, const std::string& key) {
  const json& value = get(record, key);
  return value.is_string() ? value.get<std::string>() : std::string();
}

double ItemScaling::number(const json& record, const std::string& key, double fallback) {
  const json& value = get(record, key);
  return value.is_number() ? value.get<double>() : fallback;
}

int ItemScaling::amount(const json& record) {
  const json& value = get(record, "amount");
  // A fraction is cut off, and a stored 0 stays 0: the fallback of 1 is for an amount that is
  // absent or not a number.
  return value.is_number() ? value.get<int>() : 1;
}

bool ItemScaling::isStackable(const json& record) { return !isEmpty(record) && text(record, "family") == "usable"; }

bool ItemScaling::isSoulbound(const json& record) {
  // Just a real boolean counts here and in hasSoulLink; a 1 reads as false, unlike in isTwoHanded.
  const json& value = get(record, "soulbound");
  return value.is_boolean() ? value.get<bool>() : false;
}

bool ItemScaling::hasSoulLink(const json& record) {
  const json& value = get(record, "soulLink");
  return value.is_boolean() ? value.get<bool>() : false;
}

bool ItemScaling::isTwoHanded(const json& record) {
  const json& value = get(record, "twoHanded");
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() != 0;
  return false;
}

bool ItemScaling::assignUID(json& record, int64_t& counter) {
  // A null UID counts as none and is replaced. With the counter at 7 the record gets 7 and the
  // counter moves on to 8.
  if (isEmpty(record) || has(record, "UID")) return false;
  record["UID"] = counter;
  ++counter;
  return true;
}

std::vector<std::string> ItemScaling::slotsFor(const std::string& family) {
  // Rings are not among kWornFamilies, so they need a case of their own. For a worn family the
  // slot bears the family's name: "chest" gives {"chest"}.
  if (family == "ring") return {"ring1", "ring2", "ring3", "ring4", "ring5"};
  if (isWornFamily(family)) return {family};
  return {};
}

const std::vector<std::string>& ItemScaling::families() {
  // Built once from the enum's name table, so a family added there appears here too.
  static const std::vector<std::string> all = [] {
    std::vector<std::string> names;
    for (const auto& [family, written] : EnumNames<ItemFamily>::table) names.emplace_back(written);
    return names;
  }();
  return all;
}

bool ItemScaling::isWornFamily(const std::string& family) {
  const auto named = fromName<ItemFamily>(family);
  // A text that names no family gives an empty optional and therefore false.
  return named && std::find(std::begin(kWornFamilies), std::end(kWornFamilies), *named) != std::end(kWornFamilies);
}
