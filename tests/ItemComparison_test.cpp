// Weighing an item against what a hero wears: the slot it would take, what it
// would send back (both hands where a two-handed item is involved, the ring
// worth least or a free ring slot) and the change of every stat.
#include "items/ItemComparison.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EnumNames.h"
#include "items/Equipment.h"

namespace {

using nlohmann::json;

// The twoHanded flag is left out here, so a case that needs it sets the key on the finished
// record.
json item(const std::string& name, const std::string& family, const json& stats, double price = 10) {
  return {{"name", name}, {"family", family}, {"texture", name}, {"price", price}, {"stats", stats}};
}

// Keyed by stat name, so the order of the list does not matter. A stat missing from the list is
// missing from the map as well, so comparing whole maps also checks that unchanged stats are left
// out.
std::map<std::string, double> changes(const ItemComparison& c) {
  std::map<std::string, double> out;
  for (const ItemComparison::Change& ch : c.changes) out[name(ch.stat)] = ch.change;
  return out;
}

// Keeps the order of the list, so the cases also fix that order: the weapon comes before the
// shield, even when the candidate is a shield.
std::vector<std::string> replacedNames(const ItemComparison& c) {
  std::vector<std::string> out;
  for (const json& r : c.replaced) out.push_back(r["name"].get<std::string>());
  return out;
}

TEST(ItemComparison, EachStatChangeAgainstTheItemsItWouldTakeOff) {
  const json sword = item("sword", "weapon", {{"attackDamage", 12}, {"critChance", 5}});
  const json axe = item("axe", "weapon", {{"attackDamage", 20}, {"critChance", 5}, {"health", 30}}, 5);
  json greatAxe = item("greatAxe", "weapon", {{"attackDamage", 30}});
  greatAxe["twoHanded"] = true;
  const json buckler = item("buckler", "shield", {{"health", 40}});
  json tower = item("tower", "shield", {{"health", 100}});
  // A number here and a boolean on the great axe: both forms of the flag have to count as
  // two-handed.
  tower["twoHanded"] = 1;
  struct Case {
    const char* what;
    std::map<std::string, json> worn;
    json candidate;
    std::string slot;
    std::vector<std::string> replaced;
    // Each entry is the candidate's value minus the sum over everything taken off, with a missing
    // stat counted as 0. The great axe over sword and buckler gives 30 - 12 = 18 attack damage, 0
    // - 5 = -5 crit chance and 0 - 40 = -40 health.
    std::map<std::string, double> changes;
  } cases[] = {
      {"a better weapon: a gain, a loss, and the equal stat left out",
       {{"weapon", sword}},
       axe,
       "weapon",
       {"sword"},
       {{"attackDamage", 8}, {"health", 30}}},
      {"the same the other way round", {{"weapon", axe}}, sword, "weapon", {"axe"}, {{"attackDamage", -8}, {"health", -30}}},
      {"an empty slot: every stat is a gain", {}, sword, "weapon", {}, {{"attackDamage", 12}, {"critChance", 5}}},
      {"a two-handed weapon takes the shield off too",
       {{"weapon", sword}, {"shield", buckler}},
       greatAxe,
       "weapon",
       {"sword", "buckler"},
       {{"attackDamage", 18}, {"critChance", -5}, {"health", -40}}},
      {"a shield while a two-handed weapon is worn takes the weapon off",
       {{"weapon", greatAxe}},
       buckler,
       "shield",
       {"greatAxe"},
       {{"attackDamage", -30}, {"health", 40}}},
      {"a two-handed shield takes the weapon off too",
       {{"weapon", sword}, {"shield", buckler}},
       tower,
       "shield",
       {"sword", "buckler"},
       {{"attackDamage", -12}, {"critChance", -5}, {"health", 60}}},
      {"a shield like the worn one beside a plain weapon: the shield alone, nothing changes",
       {{"weapon", sword}, {"shield", buckler}},
       item("buckler2", "shield", {{"health", 40}}),
       "shield",
       {"buckler"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Equipment equipment(nullptr);
    // Records go straight into the map rather than through equip, so what is worn is exactly what
    // the case lists.
    for (const auto& [slot, record] : c.worn) equipment.map[slot] = record;
    const std::optional<ItemComparison> got = ItemComparison::of(c.candidate, equipment);
    // The checks below dereference the result, so a missing one has to end the test here.
    ASSERT_TRUE(got);
    EXPECT_EQ(got->slot, c.slot);
    EXPECT_EQ(replacedNames(*got), c.replaced);
    EXPECT_EQ(changes(*got), c.changes);
    for (const ItemComparison::Change& ch : got->changes) EXPECT_EQ(ch.better(), ch.change > 0);
  }
}

// Every worn ring gives 1 life steal and the candidate 2, so the prices alone decide which slot is
// chosen.
TEST(ItemComparison, ARingIsWeighedAgainstAFreeRingSlotElseTheRingWorthLeast) {
  const json candidate = item("ruby", "ring", {{"lifeSteal", 2}});
  struct Case {
    const char* what;
    std::vector<double> prices;  // ring1 to ring5; a negative price leaves the slot free
    std::string slot;
  } cases[] = {
      {"all five worn: the cheapest", {40, 30, 10, 20, 50}, "ring3"},
      {"two equally cheap: the first of them", {40, 10, 30, 10, 50}, "ring2"},
      {"one free: that one, however cheap the others", {1, 2, 3, -1, 5}, "ring4"},
      {"none worn: the first", {-1, -1, -1, -1, -1}, "ring1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Equipment equipment(nullptr);
    for (size_t i = 0; i < c.prices.size(); ++i) {
      // A free slot has no key in the map at all, rather than an empty record under it.
      if (c.prices[i] < 0) continue;
      // The list counts from 0 and the slots from 1, so the price at index 2 belongs to ring3.
      equipment.map["ring" + std::to_string(i + 1)] =
          item("ring" + std::to_string(i + 1), "ring", {{"lifeSteal", 1}}, c.prices[i]);
    }
    const std::optional<ItemComparison> got = ItemComparison::of(candidate, equipment);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->slot, c.slot);
    // Turns the slot name back into a price index: "ring3" gives "3", then index 2. Something is
    // replaced exactly when that price is not negative.
    EXPECT_EQ(got->replaced.empty(), c.prices[std::stoi(c.slot.substr(4)) - 1] < 0);
    // A free slot gives the full 2; replacing a worn ring gives 2 - 1 = 1.
    EXPECT_EQ(changes(*got).at("lifeSteal"), got->replaced.empty() ? 2 : 1);
  }
}

// Covers families without a slot, a blank family, a record with no family key and a null record.
// Each has to give no result rather than throw.
TEST(ItemComparison, NothingToWeighForWhatNoSlotTakes) {
  Equipment equipment(nullptr);
  for (const json& record : {item("potion", "usable", {{"health", 5}}), item("coins", "gold", json::object()),
                             item("odd", "", {{"health", 5}}), json{{"texture", "emptyItem"}}, json(nullptr)}) {
    EXPECT_FALSE(ItemComparison::of(record, equipment)) << record.dump();
  }
}

}  // namespace
