// The combining slots: the combined names, stats, charges and prices, the
// swap between the two inputs, and that no item is ever lost or doubled.
#include "items/Combinator.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "items/ItemScaling.h"

namespace {

using nlohmann::json;
using Slot = Combinator::Slot;

TEST(CombinatorName, MixesTheSyllablesOfBothNames) {
  struct Case {
    const char* main;
    const char* add;
    const char* expected;
  } cases[] = {
      {"Rusty Sword", "Iron Shield", "*Rusron Swoeld*"},
      {"Axe", "Fire Sword of Doom", "*Axeireswo*"},
      {"Ring of Power", "Boots", "*Rinots Power*"},
      // The asterisk counts among the first three characters before it goes.
      {"*Rusron Swoeld*", "Oak Staff", "*Ruoak Swoaff*"},
      // Short words of the main name are left out, short words of the add name skipped.
      {"Ax of Doom", "Big Ox Hammer", "*Doobigox*"},
      {"Mace", "of Hammer", "*Macmer*"},
      // One-word names, the add name used up early, and an add name left over.
      {"Club", "Rock", "*Cluock*"},
      {"Long Iron Blade", "Rock", "*Lonock Iron Blade*"},
      {"Club", "Red Iron Cap", "*Clurediro*"},
      {"Club", "Iron Cap", "*Cluron*"},
      // Upper case from the add name is lowered; empty names give "**".
      {"Wand", "FROST", "*Wanost*"},
      {"", "", "**"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Combinator::combinedName(c.main, c.add), c.expected) << c.main << " + " << c.add;
  }
}

// The worked example: a weapon with range and critical chance and a ring with
// critical damage and charges.
json weapon() {
  return {{"name", "Rusty Sword"},
          {"family", "weapon"},
          {"texture", "sword"},
          {"price", 10},
          {"level", 3},
          {"UID", 7},
          {"stats", {{"attackDamage", 10}, {"range", 4}, {"critChance", 10}}},
          {"effects", json::array({"burn"})}};
}
json ring() {
  return {{"name", "Iron Ring"},
          {"family", "ring"},
          {"texture", "ruby"},
          {"price", 5},
          {"UID", 8},
          {"charges", 2},
          {"stats", {{"attackDamage", 5}, {"critDamage", 20}}}};
}

TEST(CombinatorRecord, AddsStatsWeakensRangeAndCriticalsAndPricesByRange) {
  const json main = weapon(), add = ring();
  const json r = Combinator::combineRecords(main, add);
  EXPECT_EQ(r["rarity"], "combine");
  EXPECT_EQ(r["family"], "weapon");
  EXPECT_EQ(r["texture"], "sword");
  EXPECT_EQ(r["level"], 3);
  EXPECT_EQ(r["UID"], 7);
  EXPECT_EQ(r["stats"]["attackDamage"], 15);
  EXPECT_EQ(r["stats"]["range"], 3);
  EXPECT_EQ(r["stats"]["critChance"], 5);
  EXPECT_EQ(r["stats"]["critDamage"], 15);
  EXPECT_EQ(r["charges"], 1);
  EXPECT_DOUBLE_EQ(r["price"].get<double>(), 30 + 30 * 9 * 0.85);
  // The main item's effects stay when the add item has none.
  EXPECT_EQ(r["effects"], json::array({"burn"}));
  // The inputs are copies: neither changes.
  EXPECT_EQ(main, weapon());
  EXPECT_EQ(add, ring());
}

TEST(CombinatorRecord, PriceRowForRangeAndRings) {
  struct Case {
    const char* what;
    json main, add;
    double range;  // -1: no range
    double price;
  } cases[] = {
      {"no range", {{"price", 10}}, {{"price", 5}}, -1, 30},
      {"range 1 adds nothing", {{"price", 10}, {"stats", {{"range", 1}}}}, {{"price", 5}}, 1, 30},
      {"range 2 alone gives 1.5, rounded to 2",
       {{"price", 10}, {"stats", {{"range", 2}}}},
       {{"price", 5}},
       2,
       30 + 30 * 4 * 0.85},
      {"range 10 in both: 15, limited to 10",
       {{"price", 1}, {"stats", {{"range", 10}}}},
       {{"price", 1}, {"stats", {{"range", 10}}}},
       10,
       4 + 4 * 100 * 0.85},
      {"a ring doubles", {{"price", 10}, {"family", "ring"}}, {{"price", 5}}, -1, 60},
      {"range only on the add item",
       {{"price", 10}, {"family", "ring"}},
       {{"price", 5}, {"stats", {{"range", 4}}}},
       3,
       (30 + 30 * 9 * 0.85) * 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const json r = Combinator::combineRecords(c.main, c.add);
    if (c.range < 0) {
      EXPECT_FALSE(r.contains("stats") && r["stats"].contains("range"));
    } else {
      EXPECT_EQ(r["stats"]["range"], c.range);
    }
    EXPECT_DOUBLE_EQ(r["price"].get<double>(), c.price);
  }
}

TEST(CombinatorRecord, ChargesEffectsBulletAndSoulbound) {
  struct Case {
    const char* what;
    json main, add;
    json charges;  // null: none
  } cases[] = {
      {"neither has charges", {{"name", "A"}}, {{"name", "B"}}, nullptr},
      {"the add item's charges, one used", {{"name", "A"}}, {{"charges", 2}}, 1},
      {"both add up, one used", {{"charges", 3}}, {{"charges", 2}}, 4},
      {"the main item's charges alone, one used", {{"charges", 3}}, {{"name", "B"}}, 2},
      {"a last charge leaves 0", {{"charges", 1}}, {{"name", "B"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const json r = Combinator::combineRecords(c.main, c.add);
    if (c.charges.is_null()) {
      EXPECT_FALSE(r.contains("charges"));
    } else {
      EXPECT_EQ(r["charges"], c.charges);
    }
  }
  const json main{{"stats", {{"bullet", "arrow"}}}, {"effects", json::array({"burn"})}, {"soulbound", true}};
  const json add{{"stats", {{"bullet", "fire"}, {"health", 5}}}, {"effects", json::array({"freeze"})}};
  const json r = Combinator::combineRecords(main, add);
  EXPECT_EQ(r["stats"]["bullet"], "fire");
  EXPECT_EQ(r["stats"]["health"], 5);
  EXPECT_EQ(r["effects"], json::array({"freeze"}));
  EXPECT_EQ(r["soulbound"], true);
  EXPECT_EQ(Combinator::combineRecords(add, json{{"soulbound", true}})["soulbound"], true);
  // Broken records combine into something without failing.
  EXPECT_NO_THROW(Combinator::combineRecords(json{{"stats", 3}, {"price", "x"}}, json{{"stats", {{"range", "far"}}}}));
}

// The panel's records with an inventory that keeps what it is given.
struct CombinatorSlots : ::testing::Test {
  std::vector<json> inventory;
  Combinator c{[this](const json& record) { inventory.push_back(record); }};
  int64_t uid = 100;

  // Every item in the panel's inputs and in the inventory, by UID.
  std::vector<int> everyUID() const {
    std::vector<int> out;
    for (const json* r : {&c.main, &c.add}) {
      if (Combinator::holdsItem(*r)) out.push_back((*r)["UID"]);
    }
    for (const json& r : inventory) out.push_back(r["UID"]);
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(CombinatorSlots, ThePreviewFollowsBothSlotsAndTheirSwap) {
  c.setMain(weapon());
  EXPECT_FALSE(Combinator::holdsItem(c.result));
  EXPECT_EQ(c.priceText(), "-");
  c.setAdd(ring());
  EXPECT_EQ(c.result["name"], "*Rusron Swoing*");
  EXPECT_EQ(c.priceText(), "260$");

  // The main item dropped on the add side changes places with the add item.
  c.setAdd(c.main, Slot::Main);
  EXPECT_EQ(c.main["UID"], 8);
  EXPECT_EQ(c.add["UID"], 7);
  EXPECT_EQ(c.result["name"], "*Irosty Rinord*");
  EXPECT_TRUE(inventory.empty());

  // And back the other way.
  c.setMain(c.add, Slot::Add);
  EXPECT_EQ(c.main["UID"], 7);
  EXPECT_EQ(c.add["UID"], 8);

  // A new item from the inventory sends the one it replaces back there.
  json other = weapon();
  other["UID"] = 9;
  c.setMain(other);
  ASSERT_EQ(inventory.size(), 1u);
  EXPECT_EQ(inventory[0]["UID"], 7);
  EXPECT_EQ((std::vector<int>{7, 8, 9}), everyUID());

  // Emptying a slot clears the preview.
  c.unset(Slot::Add);
  EXPECT_FALSE(Combinator::holdsItem(c.add));
  EXPECT_FALSE(Combinator::holdsItem(c.result));
  EXPECT_EQ(c.priceText(), "-");
}

TEST_F(CombinatorSlots, ClosingGivesBothInputsBackAndClearsThePreview) {
  c.open();
  c.setMain(weapon());
  c.setAdd(ring());
  c.close();
  EXPECT_FALSE(c.opened);
  EXPECT_EQ((std::vector<int>{7, 8}), everyUID());
  EXPECT_FALSE(Combinator::holdsItem(c.main));
  EXPECT_FALSE(Combinator::holdsItem(c.add));
  EXPECT_FALSE(Combinator::holdsItem(c.result));
  // Closing an empty panel gives nothing back.
  c.close();
  EXPECT_EQ(inventory.size(), 2u);
}

TEST_F(CombinatorSlots, CombiningPaysOnlyAboveThePriceAndNeverLosesOrDoublesAnItem) {
  c.setMain(weapon());
  c.setAdd(ring());
  const double price = *c.price();
  // Gold equal to the price is not enough; nothing changes.
  for (double gold : {0.0, price - 1, price}) {
    EXPECT_FALSE(c.combine(gold, uid)) << gold;
    EXPECT_EQ((std::vector<int>{7, 8}), everyUID());
    EXPECT_TRUE(Combinator::holdsItem(c.result));
    EXPECT_EQ(uid, 100);
  }
  auto made = c.combine(price + 1, uid);
  ASSERT_TRUE(made);
  EXPECT_DOUBLE_EQ(made->paid, price);
  EXPECT_DOUBLE_EQ(made->item["price"].get<double>(), 129.75);
  EXPECT_EQ(made->item["UID"], 100);
  EXPECT_EQ(uid, 101);
  EXPECT_EQ(made->item["name"], "*Rusron Swoing*");
  // Both inputs are consumed: no slot and no inventory entry keeps them.
  EXPECT_TRUE(everyUID().empty());
  EXPECT_FALSE(Combinator::holdsItem(c.result));
  EXPECT_EQ(c.priceText(), "-");
  // With an empty preview there is nothing to buy.
  EXPECT_FALSE(c.combine(1e12, uid));
}

}  // namespace
