// Item records: level scaling, the "noname" rolls, the record helpers, and the
// item sections of the shipped data file with the checker's rules for them.
#include "items/ItemScaling.h"
#include "items/ItemView.h"

#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "CheckerReport.h"
#include "ExactDraws.h"
#include "platform/render/TextureAtlas.h"
#include "shell/Embed.h"
#include "core/MyUtils.h"
#include "world/DataChecker.h"

using nlohmann::json;

namespace {

using ItemScalingRandom = ExactDraws;

// Builds a fresh record by value, so each test can overwrite fields without touching another
// test's copy. The stats mix ones that grow with level (attackDamage, health, critDamage) with
// ones that must stay put (range, knockback, critChance, and bullet, which is text), and the one
// effect has both an amount and a cool-down.
json sword() {
  return {{"name", "Test Sword"},
          {"type", "items"},
          {"family", "weapon"},
          {"texture", "long_sword"},
          {"rarity", "common"},
          {"price", 100},
          {"stats",
           {{"attackDamage", 10},
            {"health", 50},
            {"critDamage", 20},
            {"range", 2},
            {"knockback", 1},
            {"critChance", 5},
            {"bullet", "arrow"}}},
          {"effects", {{{"type", "burn"}, {"amount", 30}, {"coolDown", 300}}}}};
}

}  // namespace

// Each growing value becomes base + base * S * rate, where S is the level plus the reset level and
// each field has its own rate. A change to one rate therefore breaks one expectation here and
// leaves the others standing.
TEST(ItemScaling, WorkedExample) {
  // price 100, attackDamage 10, health 50, critDamage 20, a 300-tick effect;
  // level 5 at reset level 1 gives S = 6.
  const json out = ItemScaling::itemLevelUp(sword(), 5, 1);
  EXPECT_EQ(out["level"], 5);
  // The price rate is 0.4: 100 + 100 * 6 * 0.4 = 340.
  EXPECT_DOUBLE_EQ(out["price"].get<double>(), 340);
  // Damage grows by half its base per point of S, 10 + 10 * 6 * 0.5 = 40, while health below grows
  // by its whole base, 50 + 50 * 6 = 350.
  EXPECT_DOUBLE_EQ(out["stats"]["attackDamage"].get<double>(), 40);
  EXPECT_DOUBLE_EQ(out["stats"]["health"].get<double>(), 350);
  // Crit damage grows far more slowly: 20 + 20 * 6 * 0.025 = 23.
  EXPECT_DOUBLE_EQ(out["stats"]["critDamage"].get<double>(), 23);
  // The cool-down is the one value here that shrinks, by 1% of its base per point of S: 300 - 300
  // * 6 * 0.01 = 282.
  EXPECT_DOUBLE_EQ(out["effects"][0]["coolDown"].get<double>(), 282);
  EXPECT_DOUBLE_EQ(out["effects"][0]["amount"].get<double>(), 30 + 30 * 6 * 0.01);
  // Reach, push, crit chance and the projectile never grow.
  EXPECT_EQ(out["stats"]["range"], 2);
  EXPECT_EQ(out["stats"]["knockback"], 1);
  EXPECT_EQ(out["stats"]["critChance"], 5);
  EXPECT_EQ(out["stats"]["bullet"], "arrow");
}

// Covers the growing stats that sword() lacks. The stats object is replaced as a whole, so health
// is truly absent from the template and the last check can show that scaling does not create it.
TEST(ItemScaling, OtherGrowingStatsAndUnroundedResults) {
  json t = sword();
  t["price"] = 7;
  t["stats"] = {{"lifeSteal", 10}, {"moveSpeed", 0.5}, {"attackSpeed", 0.3}};
  const json out = ItemScaling::itemLevelUp(t, 3, 1);             // S = 4
  EXPECT_DOUBLE_EQ(out["price"].get<double>(), 7 + 7 * 4 * 0.4);  // 18.2, kept fractional
  // The same slow rate as crit damage: 10 + 10 * 4 * 0.025 = 11.
  EXPECT_DOUBLE_EQ(out["stats"]["lifeSteal"].get<double>(), 11);
  EXPECT_DOUBLE_EQ(out["stats"]["moveSpeed"].get<double>(), 0.5 + 0.5 * 4 * 0.02);
  EXPECT_DOUBLE_EQ(out["stats"]["attackSpeed"].get<double>(), 0.3 + 0.3 * 4 * 0.01);
  EXPECT_FALSE(out["stats"].contains("health")) << "absent stats stay absent";
}

// Ordinary gear scales once the reset level is above 0, usable items only when forced, and force
// overrides both conditions. The price stands in for the whole scaling, since it changes whenever
// S is above 0.
TEST(ItemScaling, WhenScalingApplies) {
  struct Case {
    const char* family;
    int resetLevel;
    bool force;
    bool scaled;
  };
  const Case cases[] = {
      {"weapon", 0, false, false},                               // no ordinary loot is scaled before the first reset
      {"weapon", 0, true, true},                                 // first-kill boss loot is
      {"ring", 2, false, true},    {"usable", 3, false, false},  // usable items only when forced
      {"usable", 0, true, true},
  };
  for (const Case& c : cases) {
    json t = sword();
    t["family"] = c.family;
    const json out = ItemScaling::itemLevelUp(t, 4, c.resetLevel, c.force);
    // S again: a forced weapon at reset level 0 has S = 4 and a price of 260, the ring at reset
    // level 2 has S = 6 and a price of 340.
    const double s = 4 + c.resetLevel;
    SCOPED_TRACE(std::string(c.family) + " at reset level " + std::to_string(c.resetLevel) +
                 (c.force ? ", forced" : ""));
    if (c.scaled) {
      EXPECT_EQ(out["level"], 4);
      EXPECT_DOUBLE_EQ(out["price"].get<double>(), 100 + 100 * s * 0.4);
    } else {
      // The whole record is compared, so an added level field or a change in any stat or effect
      // fails as well.
      EXPECT_EQ(out, t) << "returned as it came, without a level";
    }
  }
}

// Two special cases of effect scaling: an amount of exactly 1 is left alone, and a cool-down never
// ends up below 60 ticks. In the second row S = 2, so the amount becomes 2 + 2 * 2 * 0.01 = 2.04,
// while the cool-down would be 29.4 and is raised to 60.
TEST(ItemScaling, EffectAmountOfOneAndTheCoolDownFloor) {
  struct Case {
    double amount, coolDown;
    int level, resetLevel;
    double wantAmount, wantCoolDown;
  };
  const Case cases[] = {
      {1, 300, 5, 1, 1, 282},    // a strength of exactly 1 stays; the cool-down still shrinks
      {2, 30, 1, 1, 2.04, 60},   // a template below 60 ticks comes up to 60
      {10, 300, 89, 1, 19, 60},  // S = 90 would leave 30 ticks
      {10, 1000, 9, 1, 11, 900},
  };
  for (const Case& c : cases) {
    json t = sword();
    // Replaces the burn effect of sword() with a single heal effect, so index 0 below is the entry
    // under test.
    t["effects"] = {{{"type", "heal"}, {"amount", c.amount}, {"coolDown", c.coolDown}}};
    const json out = ItemScaling::itemLevelUp(t, c.level, c.resetLevel);
    SCOPED_TRACE("amount " + std::to_string(c.amount) + ", cool-down " + std::to_string(c.coolDown));
    EXPECT_DOUBLE_EQ(out["effects"][0]["amount"].get<double>(), c.wantAmount);
    EXPECT_DOUBLE_EQ(out["effects"][0]["coolDown"].get<double>(), c.wantCoolDown);
  }
}

TEST_F(ItemScalingRandom, NonameRollsItsStatsFromItsOwnLevel) {
  const json t = {{"name", "noname"},
                  {"family", "ring"},
                  {"price", 50},
                  {"level", 2},
                  {"stats", {{"critDamage", 7}, {"moveSpeed", 0.5}}}};
  // S = own level 2 + reset level 1; the level and force passed play no part.
  feed({0.9, 0.5, 0.5,     // health: 100 + 0.25 * (9000 - 100), rounded down
        0.2, 0.5,          // attackDamage: 100 + 0.1 * (4500 - 100)
        0.5,               // critDamage: 0.5 does not exceed one half, kept
        0.7, 0.5, 0.3,     // lifeSteal: 5 + 0.15 * 70, rounded down
        0.1,               // moveSpeed kept
        0.99, 0.3, 0.3});  // attackSpeed: 1 + 0.09 * 5
  // Level 40 and force are passed on purpose: if either were used, the spans would no longer be
  // those of S = 3 and the values below would differ.
  const json out = ItemScaling::itemLevelUp(t, 40, 1, true);
  // All 13 draws must be used up. A roll that is dropped would shift the draws of every later
  // stat, and this check shows it even where the values happen to agree.
  EXPECT_EQ(taken_, draws_.size());
  EXPECT_EQ(out["level"], 2);
  EXPECT_EQ(out["price"], 50) << "noname items are not priced up";
  const json want = {{"health", 2325},  {"attackDamage", 540}, {"critDamage", 7},
                     {"lifeSteal", 15}, {"moveSpeed", 0.5},    {"attackSpeed", 1.45}};
  // Lifesteal is cut to a whole number, 5 + 0.15 * 70 = 15.5 giving 15, while attack speed keeps
  // its fraction, 1 + 0.09 * 5 = 1.45.
  for (const auto& [stat, value] : want.items()) {
    EXPECT_DOUBLE_EQ(out["stats"][stat].get<double>(), value.get<double>()) << stat;
  }
  // The template began with critDamage and moveSpeed only; the four stats rolled in addition must
  // land in the copy.
  EXPECT_EQ(t["stats"].size(), 2u) << "the template keeps its own stats";

  // Without a level it counts as level 1, and it gets a stats object to roll into.
  feed({0, 0, 0, 0, 0, 0, 0, 0});
  // Zero draws fail every first draw, so nothing is rolled except attackDamage, which has no such
  // draw and comes out at its lowest value, 100.
  const json bare = ItemScaling::itemLevelUp({{"name", "noname"}, {"family", "ring"}}, 9, 0);
  EXPECT_EQ(bare["level"], 1);
  // The stats object is compared as a whole: a stat that was not rolled must be absent, not
  // present with a zero.
  EXPECT_EQ(bare["stats"], json({{"attackDamage", 100}}));
}

// Rolls the shipped noname ring with the real random stream. Reset level 0 without force would
// leave ordinary loot unscaled, yet a noname item still rolls.
TEST_F(ItemScalingRandom, NonameRollsAgainOnEveryCall) {
  const json& t = shipped().json["Items"]["ring_noname"];
  MyUtils::seed(2024);
  const json first = ItemScaling::itemLevelUp(t, 1, 0);
  const json second = ItemScaling::itemLevelUp(t, 1, 0);
  EXPECT_NE(first["stats"], second["stats"]);
  // Seeding again rewinds the stream to where the first roll began. Without this the third roll
  // would go on after the second and differ from the first.
  MyUtils::seed(2024);
  EXPECT_EQ(ItemScaling::itemLevelUp(t, 1, 0), first) << "the same draws give the same item";
  const double damage = first["stats"]["attackDamage"].get<double>();
  EXPECT_GE(damage, 100);
  // The upper bound is exclusive, because the roll takes a fraction below 1 of the span above 100.
  EXPECT_LT(damage, 1500);
}

// Runs every shipped item through unscaled, scaled, forced, and both forced and scaled calls, then
// writes into the results. A result that shared its stats or effects with the template would carry
// those writes back into the shipped data, which the other tests in this process read too.
TEST(ItemScaling, TemplatesAreNeverChanged) {
  const json& items = shipped().json["Items"];
  // A deep copy, while items is only a reference to the shared data, so the final comparison sees
  // any write that reached the templates.
  const json before = items;
  const std::tuple<int, int, bool> runs[] = {{1, 0, false}, {7, 2, false}, {12, 0, true}, {3, 5, true}};
  for (const auto& [key, t] : items.items()) {
    for (const auto& [level, reset, force] : runs) {
      json out = ItemScaling::itemLevelUp(t, level, reset, force);
      // Change the copy everywhere a shallow copy would still share with the template.
      out["price"] = -1;
      // Written only where the field exists, because the non-const operator[] would otherwise
      // create it in the copy and test nothing about sharing.
      if (out.contains("stats")) out["stats"]["health"] = -1;
      if (out.contains("effects")) out["effects"][0]["amount"] = -1;
    }
  }
  EXPECT_EQ(items, before);
}

// The empty record is recognised by its texture, not by having no other fields, and a null value
// counts as empty too. The field helpers give a default for what is absent: an amount of 1, an
// empty text, or the fallback the caller passes to number.
TEST(ItemRecord, EmptyRecordAndFields) {
  const json empty = ItemScaling::emptyRecord();
  EXPECT_EQ(empty, json({{"texture", "emptyItem"}}));
  EXPECT_TRUE(ItemScaling::isEmpty(empty));
  EXPECT_TRUE(ItemScaling::isEmpty({{"texture", "emptyItem"}, {"amount", 1}})) << "a widget gave it an amount";
  EXPECT_TRUE(ItemScaling::isEmpty(json()));
  EXPECT_FALSE(ItemScaling::isEmpty(sword()));

  // A null field is no field.
  const json r = {{"name", "Bow"}, {"level", nullptr}, {"amount", nullptr}};
  EXPECT_FALSE(ItemScaling::has(r, "level"));
  EXPECT_TRUE(ItemScaling::has(r, "name"));
  EXPECT_EQ(ItemScaling::amount(r), 1);
  EXPECT_EQ(ItemScaling::amount({{"amount", 4}}), 4);
  // The record has no price, so the caller's own fallback comes back. The -2 differs from any
  // usual default, which shows that it is really the argument that is returned.
  EXPECT_EQ(ItemScaling::number(r, "price", -2), -2);
  EXPECT_EQ(ItemScaling::text(r, "family"), "");
}

// The counter holds the next free UID: assignUID stores it in the record and then steps it, so
// starting from 41 two items get 41 and 42 and leave 43. The caller owns the counter and must keep
// it between calls, or identities would repeat.
TEST(ItemRecord, UIDsComeFromTheCallersCounter) {
  int64_t counter = 41;
  json a = sword();
  json b = sword();
  EXPECT_TRUE(ItemScaling::assignUID(a, counter));
  EXPECT_TRUE(ItemScaling::assignUID(b, counter));
  EXPECT_EQ(a["UID"], 41);
  EXPECT_EQ(b["UID"], 42);
  EXPECT_EQ(counter, 43);

  // A refused call must not use up a number either. The counter stays at 43 through this call and
  // the one for the empty record, which is why the next accepted item gets exactly 43.
  EXPECT_FALSE(ItemScaling::assignUID(a, counter)) << "an identity is given once";
  json empty = ItemScaling::emptyRecord();
  EXPECT_FALSE(ItemScaling::assignUID(empty, counter)) << "the empty record never gets one";
  EXPECT_FALSE(empty.contains("UID"));
  json nulled = sword();
  // A null UID counts as no identity, in line with the rule that a null field is no field, so this
  // record still receives one.
  nulled["UID"] = nullptr;
  EXPECT_TRUE(ItemScaling::assignUID(nulled, counter));
  EXPECT_EQ(nulled["UID"], 43);
  EXPECT_EQ(counter, 44);
}

// The two-handed flag holds for true or any non-zero number, including a fraction; a text such as
// "yes" does not count. Slots follow from the family alone.
TEST(ItemRecord, FlagsAndSlots) {
  struct Case {
    json value;
    bool twoHanded;
  };
  const Case hands[] = {{true, true},   {1, true},      {2.5, true},     {0, false},
                        {false, false}, {"yes", false}, {nullptr, false}};
  for (const Case& c : hands) {
    json r = sword();
    r["twoHanded"] = c.value;
    EXPECT_EQ(ItemScaling::isTwoHanded(r), c.twoHanded) << c.value.dump();
  }

  json potion = {{"name", "Healing Potion"}, {"family", "usable"}, {"texture", "healing_potion"}};
  EXPECT_TRUE(ItemScaling::isStackable(potion));
  EXPECT_FALSE(ItemScaling::isStackable(sword()));
  // The empty record has no family, so it must not be taken for a usable item and stacked.
  EXPECT_FALSE(ItemScaling::isStackable(ItemScaling::emptyRecord()));
  EXPECT_TRUE(ItemScaling::isSoulbound({{"soulbound", true}}));
  EXPECT_FALSE(ItemScaling::isSoulbound(sword()));
  EXPECT_TRUE(ItemScaling::hasSoulLink({{"soulLink", true}}));

  const std::map<std::string, std::vector<std::string>> slots = {
      {"weapon", {"weapon"}}, {"shield", {"shield"}}, {"chest", {"chest"}},
      {"head", {"head"}},     {"boots", {"boots"}},   {"ring", {"ring1", "ring2", "ring3", "ring4", "ring5"}},
      {"usable", {}},         {"gold", {}},           {"hat", {}},
  };
  // A ring may go into any of five slots, the other wearable families have one slot named after
  // them, and usable, gold or unknown families get an empty list rather than an error.
  for (const auto& [family, want] : slots) EXPECT_EQ(ItemScaling::slotsFor(family), want) << family;
}

// Checks the typed view on a well-formed ring and then on a record with wrong types. Reading must
// not throw on bad data: each accessor falls back to an empty text, zero, null or an empty list.
TEST(ItemRecord, TheViewReadsEachFieldOrItsNone) {
  const json ring = {{"name", "Jade Ring"},
                     {"family", "ring"},
                     {"rarity", "combine"},
                     {"price", 12.5},
                     {"charges", 2},
                     {"UID", 7},
                     {"ai", "flee"},
                     {"effects", {{{"type", "healSelf"}, {"amount", 3}, {"coolDown", 300}}, "broken"}},
                     {"modifiers", {{{"key", "protection"}, {"amount", 0.5}, {"duration", 90.9}}}}};
  const ItemView view(ring);
  EXPECT_EQ(view.name(), "Jade Ring");
  EXPECT_EQ(view.family(), ItemFamily::Ring);
  EXPECT_TRUE(view.is(Rarity::Combine));
  EXPECT_EQ(view.price(), 12.5);
  EXPECT_EQ(view.charges(), 2);
  EXPECT_EQ(view.uid(), 7);
  EXPECT_EQ(view.ai(), "flee");
  const std::vector<ItemEffect> effects = view.effects();
  // The broken second entry keeps its place in the list instead of being dropped, so an index into
  // the view still matches the index in the record.
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[0].type, "healSelf");
  EXPECT_EQ(effects[0].amount, 3);
  EXPECT_EQ(effects[0].coolDown, 300);
  EXPECT_EQ(effects[1].type, "") << "an entry that is no object reads as nothing";
  const std::vector<ItemModifier> modifiers = view.modifiers();
  ASSERT_EQ(modifiers.size(), 1u);
  EXPECT_EQ(modifiers[0].key, "protection");
  EXPECT_EQ(modifiers[0].duration, 90) << "ticks are cut to whole ones";

  // Absent, null and wrongly formed fields read as none; unknown names as no family or rarity.
  const json odd = {{"name", 5}, {"family", "hat"}, {"rarity", nullptr}, {"price", "cheap"}, {"effects", {}}};
  const ItemView other(odd);
  EXPECT_EQ(other.name(), "");
  // The raw name stays readable even when it matches no known family, while family() itself comes
  // back empty.
  EXPECT_EQ(other.familyName(), "hat");
  EXPECT_FALSE(other.family());
  EXPECT_FALSE(other.rarity());
  EXPECT_EQ(other.price(), 0);
  // The level is handed out as JSON rather than as a number, so an absent level can be told apart
  // from level 0.
  EXPECT_TRUE(other.level().is_null());
  EXPECT_TRUE(other.effects().empty());
  EXPECT_TRUE(ItemView(json()).modifiers().empty()) << "not a record at all";
}

// ---------------------------------------------------------------------------
// The shipped item sections.

namespace {

// Matches by prefix: rfind with position 0 can only find the section name at the very start.
// "Items.weapon_club.family" is accepted, while a path that merely contains "Items" further on is
// not.
bool itemSection(const std::string& path) {
  for (const char* s : {"Items", "ItemOrder", "RarityColors", "Drops"}) {
    if (path.rfind(s, 0) == 0) return true;
  }
  return false;
}

}  // namespace

// The checker goes over the whole data file, but only violations in the item sections count here,
// so a mistake in another section does not fail this test.
TEST(ItemData, ShippedSectionsPassTheChecker) {
  Embed& e = shipped();
  // The checker is given the atlas to look pictures up in, so the test stops here if the atlas did
  // not load.
  ASSERT_TRUE(e.atlas.ok());
  std::vector<DataChecker::Violation> mine;
  for (const auto& v : DataChecker(e.json, &e.atlas).check()) {
    if (itemSection(v.path)) mine.push_back(v);
  }
  EXPECT_TRUE(mine.empty()) << describe(mine);
}

// Walks the dungeons in their order in the data and compares the mean weapon damage and mean gear
// price of each with the one before. An item that stands in several rarity lists of a family
// counts once for each listing.
TEST(ItemData, DeeperDungeonsDropStrongerAndDearerLoot) {
  const json& data = shipped().json;
  double lastDamage = 0, lastPrice = 0;
  for (const json& dungeon : data["Dungeons"]) {
    // The dungeon's enemy family is the key under which its loot is listed in Drops.
    const std::string family = dungeon["enemies"];
    double damage = 0, price = 0;
    int weapons = 0, gear = 0;
    for (const auto& [rarity, list] : data["Drops"][family].items()) {
      for (const json& key : list) {
        const json& item = data["Items"][key.get<std::string>()];
        // Potions and money would distort the averages, and only gear is meant to grow from one
        // dungeon to the next.
        if (item["family"] == "usable" || item["family"] == "gold") continue;
        price += item["price"].get<double>();
        ++gear;
        if (item["family"] == "weapon") {
          damage += item["stats"]["attackDamage"].get<double>();
          ++weapons;
        }
      }
    }
    // Guards both divisions below: each weapon is also counted as gear, so at least one weapon
    // means that neither divisor is zero.
    ASSERT_GT(weapons, 0) << family << " drops no weapon";
    damage /= weapons;
    price /= gear;
    // Each mean must be more than 1.3 times the last: after a mean of 10 the next has to exceed
    // 13. For the first dungeon the last mean is 0, so any positive value passes.
    EXPECT_GT(damage, lastDamage * 1.3) << family << ": weapons should hit clearly harder than the dungeon before";
    EXPECT_GT(price, lastPrice * 1.3) << family << ": loot should sell for clearly more than the dungeon before";
    lastDamage = damage;
    lastPrice = price;
  }
  // The first dungeon's loot sells for tens of gold, so a run brings hundreds,
  // well short of the next door's 5000.
  const json& animal = data["Drops"]["animal"]["common"];
  // The mean runs over every entry of the common list, without the filter used above. Multiplied
  // by 30 it must lie between 100 and 1000, so the mean price has to be between about 3.3 and
  // 33.3.
  double sum = 0;
  for (const json& key : animal) sum += data["Items"][key.get<std::string>()]["price"].get<double>();
  EXPECT_LT(sum / animal.size() * 30, 1000);
  EXPECT_GT(sum / animal.size() * 30, 100);
}

// Each case names a fault, makes one edit that causes it, and gives the path and a part of the
// message the checker must report for it. Paths use dots for keys and brackets for list positions.
// A new checker rule gets its case here, and a change to a message or to the shipped items named
// below must be followed in this table.
TEST(ItemData, BrokenCopiesAreReported) {
  const BrokenCase cases[] = {
      {"unknown family", [](json& d) { d["Items"]["weapon_club"]["family"] = "sword"; }, "Items.weapon_club.family",
       "\"sword\" is not an item family"},
      {"starting bow in the wrong family", [](json& d) { d["Items"]["weapon_bow"]["family"] = "ring"; },
       "Items.weapon_bow.family", "must be \"weapon\": it is worn from the start"},
      {"money without its name", [](json& d) { d["Items"]["gold_pile"]["name"] = "Coins"; }, "Items.gold_pile.name",
       "gold must be named \"Gold Coins\""},
      {"a sword that turns into money", [](json& d) { d["Items"]["weapon_club"]["name"] = "Gold Coins"; },
       "Items.weapon_club.name", "only gold may carry the name"},
      {"potion that cannot be drunk", [](json& d) { d["Items"]["usable_great_healing"].erase("effects"); },
       "Items.usable_great_healing", "a potion the heroes drink by themselves"},
      {"usable that does nothing", [](json& d) { d["Items"]["usable_rune"].erase("effects"); }, "Items.usable_rune",
       "a usable item needs effects or modifiers"},
      {"effect type unknown",
       [](json& d) {
         // Replaces the whole Effects section with a single other record, so the effect type that
         // ring_heal uses no longer names anything. The fault is then reported at the item, not at
         // Effects.
         d["Effects"] = {{"healSelf", json::object()}};
       },
       "Items.ring_heal.effects[0].type", "names no Effects record \"healAlly\""},
      {"worn effect firing every tick", [](json& d) { d["Items"]["ring_heal"]["effects"][0]["coolDown"] = 0; },
       "Items.ring_heal.effects[0].coolDown", "must be at least 60 ticks on an item that is worn"},
      {"modifiers on a sword",
       [](json& d) {
         // The entry has a key, an amount and a duration like a potion's, so what is refused is
         // that a weapon carries modifiers at all.
         d["Items"]["weapon_club"]["modifiers"] = {{{"key", "protection"}, {"amount", 0.5}, {"duration", 60}}};
       },
       "Items.weapon_club.modifiers", "only usable items hand out timed modifiers"},
      {"modifier key unknown", [](json& d) { d["Items"]["usable_rage_potion"]["modifiers"][0]["key"] = "luck"; },
       "Items.usable_rage_potion.modifiers[0].key", "\"luck\" is not a modifier"},
      {"stat unknown", [](json& d) { d["Items"]["weapon_club"]["stats"]["strength"] = 3; },
       "Items.weapon_club.stats.strength", "is not a stat an item gives"},
      {"stat as text", [](json& d) { d["Items"]["chest_leather"]["stats"]["health"] = "lots"; },
       "Items.chest_leather.stats.health", "must be a number, not a text"},
      {"two-handed armour", [](json& d) { d["Items"]["chest_leather"]["twoHanded"] = true; },
       "Items.chest_leather.twoHanded", "only weapons and shields take both hands"},
      {"two-handed zero", [](json& d) { d["Items"]["weapon_scythe"]["twoHanded"] = 0; },
       "Items.weapon_scythe.twoHanded", "must be true or a non-zero number, not the integer 0"},
      {"AI module unknown", [](json& d) { d["Items"]["ring_looter"]["ai"] = "berserk"; }, "Items.ring_looter.ai",
       "\"berserk\" is not an AI module"},
      {"rarity unknown", [](json& d) { d["Items"]["weapon_club"]["rarity"] = "mythic"; }, "Items.weapon_club.rarity",
       "\"mythic\" is not a rarity"},
      {"negative price", [](json& d) { d["Items"]["weapon_club"]["price"] = -3; }, "Items.weapon_club.price",
       "must not be negative"},
      {"the empty picture", [](json& d) { d["Items"]["weapon_club"]["texture"] = "emptyItem"; },
       "Items.weapon_club.texture", "marks an empty place, not an item"},
      {"family without a rank", [](json& d) { d["ItemOrder"].erase("boots"); }, "ItemOrder.boots",
       "is missing (every item family needs a sort rank)"},
      {"no colour for combined items", [](json& d) { d["RarityColors"].erase("combine"); }, "RarityColors.combine",
       "is missing"},
      {"colour as text", [](json& d) { d["RarityColors"]["epic"] = "0xA335EE"; }, "RarityColors.epic",
       "must be a 24-bit colour number"},
      {"dungeon family without loot", [](json& d) { d["Drops"].erase("dragon"); }, "Drops.dragon",
       "is missing (enemies of this family drop loot)"},
      {"rarity without a list", [](json& d) { d["Drops"]["draco"].erase("uncommon"); }, "Drops.draco.uncommon",
       "is missing (an enemy of this family has this rarity)"},
      {"boss without a legendary list", [](json& d) { d["Drops"]["undead"].erase("legendary"); },
       "Drops.undead.legendary", "a boss of this family draws its loot from it"},
      {"empty list", [](json& d) { d["Drops"]["weird"]["common"] = json::array(); }, "Drops.weird.common",
       "must not be empty"},
      {"unknown enemy family",
       [](json& d) {
         // The list names an existing item under an ordinary rarity, which leaves the unknown
         // family as the only fault.
         d["Drops"]["goblin"] = {{"common", {"weapon_club"}}};
       },
       "Drops.goblin", "no dungeon or enemy has the family \"goblin\""},
      {"unknown rarity", [](json& d) { d["Drops"]["animal"]["rare"] = {"weapon_club"}; }, "Drops.animal.rare",
       "\"rare\" is not an enemy rarity"},
      {"boss list opening with a potion",
       [](json& d) {
         // Inserting at the front moves the rest of the list up by one, so the potion is reported
         // at index 0.
         json& list = d["Drops"]["human"]["epic"];
         list.insert(list.begin(), "usable_great_healing");
       },
       "Drops.human.epic[0]", "must not be a usable item"},
      {"gold as boss loot", [](json& d) { d["Drops"]["animal"]["legendary"].push_back("gold_hoard"); },
       "Drops.animal.legendary[11]", "a boss's loot must not be gold"},
      {"drop naming no item", [](json& d) { d["Drops"]["end"]["epic"][2] = "weapon_spoon"; }, "Drops.end.epic[2]",
       "\"weapon_spoon\" names no record in Items"},
  };
  expectReported(cases);
}

// Equipment drawn over the hero needs a second picture under overlayItems beside its own. The test
// takes away one overlay and misnames one ring texture, and expects exactly those two reports.
TEST(ItemData, PicturesAndTheirOverlayTwins) {
  Embed& e = shipped();
  // The shipped atlas without the club's overlay picture.
  platform::TextureAtlas atlas;
  // Copies region by region into a new atlas, leaving the shared one complete for other tests. The
  // club's own item picture is kept, so only its overlay can be missed.
  for (const std::string& name : e.atlas.names()) {
    if (name != "overlayItems/weapon/club") atlas.add(e.atlas.region(name));
  }
  json broken = e.json;
  broken["Items"]["ring_copper"]["texture"] = "brass";
  auto found = DataChecker(broken, &atlas).check();
  std::vector<DataChecker::Violation> pictures;
  // Keeps only the reports about missing pictures, so that the exact count at the end does not
  // depend on other kinds of violation.
  for (const auto& v : found) {
    if (v.message.find("the atlas has no picture") != std::string::npos) pictures.push_back(v);
  }
  EXPECT_TRUE(reports(pictures, "Items.weapon_club.texture", "'overlayItems/weapon/club'")) << describe(pictures);
  EXPECT_TRUE(reports(pictures, "Items.ring_copper.texture", "'items/ring/brass'")) << describe(pictures);
  // A ring with a missing picture must give one report, not a second one for an overlay, so the
  // club and the ring add up to two.
  EXPECT_EQ(pictures.size(), 2u) << "rings are not drawn over the hero\n" << describe(pictures);
}
