// Heroes: starting equipment, the stat recalculation from the worn items,
// the equipment slots and their two-handed rules, the pictures over the
// body, timed modifiers on show, loot pick-up, potions, the most hurt hero,
// taps and the end of the raid.
#include "actors/Hero.h"

#include <algorithm>
#include <cmath>

#include "ModelFixture.h"
#include "WorldFixture.h"
#include "actors/Effect.h"
#include "actors/Item.h"
#include "items/Equipment.h"
#include "items/InventoryGrid.h"
#include "items/ItemScaling.h"
#include "platform/display/Image.h"
#include "platform/display/TouchEvent.h"
#include "shell/Embed.h"
#include "core/ImagePool.h"
#include "core/MyUtils.h"
#include "world/WorldConstants.h"

namespace {

using nlohmann::json;

// A hero with round stats, on the map and in the party.
Hero* plainHeroOf(SpriteEntityManager* sprites, Party& party, int x, int y) {
  // The numbers are chosen for easy sums: maximum life is 1 + health, so 99 gives 100, and attack
  // damage gains 1 as well, so 4 gives 5. The record names no class, so no starting items disturb
  // them.
  json record = {{"texture", "warrior"},
                 {"name", "Tester"},
                 {"stats", {{"health", 99}, {"attackDamage", 4}, {"attackSpeed", 1}, {"moveSpeed", 2}}}};
  auto h = sprites->make<Hero>(record, x, y);
  // Joining the list by hand makes it a party member without createHero(), which would dress it.
  party.heroes.push_back(h);
  return h;
}

// The base for the hero tests that need a party but not the whole game. It offers heroes with and
// without a class, item records with known prices, and blows of exact size, so that the expected
// values can be worked out by hand.
struct Heroes : ModelFixture {
  void SetUp() override {
    floorWholeMap();
    player = &party;
    // Borrowed from the party, which keeps owning it; the pointer is good for the length of one
    // test.
    inventory = player->inventory.get();
    ASSERT_TRUE(inventory);
  }
  // The random source is shared by the whole program, so one left behind by a test would reach the
  // tests after it.
  void TearDown() override { MyUtils::resetRandomSource(); }

  Party* player = nullptr;
  InventoryGrid* inventory = nullptr;

  const json& items() const { return data["Items"]; }

  // A party member from a Heroes record.
  Hero* hero(const std::string& key = "warrior", int x = 5, int y = 5) {
    // createHero() only makes the hero and may give none; addTo() then puts it on the map. A
    // missing hero is returned as it is, for the test to check.
    auto h = player->createHero(key);
    if (h) h->addTo(x, y);
    return h;
  }
  // A hero of no class (so no starting items) with a maximum life of exactly 100.
  Hero* plainHero(int x = 5, int y = 5) { return plainHeroOf(sprites, *player, x, y); }
  // The name doubles as the texture, so a test that checks pictures must choose a name for which
  // one exists. The price is 10 throughout, which is the gain expected wherever a sale is tested.
  static json item(const std::string& family, const std::string& name, json stats = json::object()) {
    return {{"name", name},       {"type", "items"}, {"family", family}, {"texture", name},
            {"rarity", "common"}, {"price", 10},     {"stats", stats}};
  }
  // Works on its own copy, so the record passed in stays one-handed.
  static json twoHanded(json record) {
    record["twoHanded"] = true;
    return record;
  }
  // An empty slot gives an empty name, which lets the tables below write "" for nothing worn.
  std::string wornName(const Hero& h, const std::string& slot) const {
    const json* worn = h.equipment.getItem(slot);
    return worn ? ItemScaling::text(*worn, "name") : "";
  }
  // The names of the items in the inventory, in cell order.
  std::vector<std::string> stored() const {
    // Goes row by row from the top. Tests that don't care about the cells sort the names
    // afterwards.
    std::vector<std::string> names;
    for (int y = 0; y < world::kInventoryRows; ++y) {
      for (int x = 0; x < world::kInventoryColumns; ++x) {
        const json& r = inventory->at(x, y);
        if (!ItemScaling::isEmpty(r)) names.push_back(ItemScaling::text(r, "name"));
      }
    }
    return names;
  }
  void fillInventory() {
    // Counts items rather than cells filled here, so it also completes an inventory that already
    // holds something.
    for (int i = 0; inventory->itemCount() < world::kInventoryColumns * world::kInventoryRows; ++i)
      inventory->add(item("chest", "Filler " + std::to_string(i)), false);
  }
  // A blow of exactly that many points from a plain attacker.
  void hit(Hero& h, int points) {
    // One attacker serves all blows of a test. It stands at 20, 20, away from the heroes, and is
    // made only when first needed.
    if (!attacker) attacker = sprites->make<Actor>("rat", 20, 20, SpriteEntity::Kind::Other);
    // Cleared before each blow, since a critical hit would not take exactly the points asked for.
    attacker->critical = false;
    attacker->stats.setTo(Stat::AttackDamage, points);
    h.hurt(*attacker);
  }
  // heal() takes an amount, so the target is turned into a difference. This goes through the real
  // healing and its side effects, unlike setting life directly.
  static void healTo(Hero& h, int life) { h.heal(life - h.life); }
  Actor* attacker = nullptr;

  void addEffects(json records) {
    // The records have to be read again after the change, because items find their effects among
    // the content already read. Call this before equipping anything that names one.
    data["Effects"] = std::move(records);
    readContent();
  }
};

// ---------------------------------------------------------------- starting equipment

TEST_F(Heroes, EachClassStartsWithItsItemsScaledToTheFloorAndResetLevel) {
  struct Case {
    const char* hero;
    std::vector<std::pair<const char*, const char*>> worn;  // slot, Items key
  };
  const Case cases[] = {
      {"warrior", {{"ring1", "ring_looter"}}},
      {"healer", {{"ring1", "ring_heal"}}},
      {"archer", {{"ring1", "ring_ranger"}, {"weapon", "weapon_bow"}}},
      {"wizard", {{"ring1", "ring_night"}, {"boots", "boots_assassin"}}},
  };
  // Level 0 leaves the items unscaled and level 2 scales them, so both ways through the creation
  // are covered.
  for (int resetLevel : {0, 2}) {
    // Reset level and floor must be set before the hero is made, since its items are scaled at
    // that moment.
    player->reset = resetLevel;
    level->currentLevel = 4;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.hero) + " at reset level " + std::to_string(resetLevel));
      auto h = hero(c.hero);
      ASSERT_TRUE(h);
      int wornCount = 0;
      // Counts over all slots, so an item in a slot the case does not name is noticed too.
      for (const Equipment::Slot& slot : Equipment::slots()) wornCount += h->equipment.getItem(slot.name) != nullptr;
      EXPECT_EQ(wornCount, static_cast<int>(c.worn.size())) << "nothing else is worn";
      for (const auto& [slot, key] : c.worn) {
        const json* worn = h->equipment.getItem(slot);
        ASSERT_TRUE(worn) << slot;
        // The expectation comes from the same scaling function. The test therefore checks that the
        // hero passes on the right floor and reset level, not the scaling formula itself.
        json expected = ItemScaling::itemLevelUp(items()[key], 4, resetLevel);
        EXPECT_EQ(worn->value("name", ""), expected["name"]);
        EXPECT_DOUBLE_EQ(worn->value("price", 0.0), expected["price"].get<double>());
        EXPECT_EQ(worn->contains("level"), resetLevel > 0) << "only scaled above reset level 0";
        EXPECT_TRUE(worn->contains("UID")) << "worn items get their identity";
      }
      EXPECT_EQ(h->life, h->lifeMax) << "starts unhurt";
      EXPECT_FALSE(h->tappable());
    }
  }
  EXPECT_EQ(inventory->itemCount(), 0) << "starting items never pass through the inventory";
}

TEST_F(Heroes, StartingItemsBringTheirModulesBulletsAndPictures) {
  auto archer = hero("archer");
  // Both the Range module and the arrow come from the bow in the starting equipment.
  EXPECT_TRUE(archer->ai->hasModule(AIModule::Range));
  EXPECT_EQ(archer->stats.bullet, "arrow");
  ASSERT_EQ(archer->overlay->numChildren(), 1) << "the bow is drawn, the ring is not";
  // The overlay holds plain display objects; the cast checks that the child really is a picture.
  // It must not take touches, as the hero below it is what gets tapped.
  auto bow = std::dynamic_pointer_cast<platform::Image>(archer->overlay->getChildAt(0));
  ASSERT_TRUE(bow);
  EXPECT_FALSE(bow->touchable);
  auto warrior = hero("warrior");
  EXPECT_TRUE(warrior->ai->hasModule(AIModule::Loot));
  EXPECT_EQ(warrior->overlay->numChildren(), 0);
  auto necro = hero("wizard");
  // Compares the order as well as the contents: the modules are gathered slot by slot.
  EXPECT_EQ(necro->ai->modules, (std::vector<AIModule>{AIModule::Flee, AIModule::Range})) << "boots before rings";
}

// ---------------------------------------------------------------- stats

TEST_F(Heroes, WornItemsAddToTheStatsAndTheShareOfLifeIsKept) {
  auto h = plainHero();
  ASSERT_EQ(h->lifeMax, 100);
  // Half of the maximum, so that the share kept through the change is easy to follow.
  h->life = 50;
  json ring = item("ring", "Big Ring", {{"health", 100}, {"attackDamage", 3}, {"bullet", "bolt"}});
  // The habit sits beside the stats in the record, not among them.
  ring["ai"] = "potion";
  ASSERT_TRUE(h->equipment.autoEquip(ring));
  EXPECT_EQ(h->lifeMax, 200);
  EXPECT_EQ(h->life, 100) << "trunc(200 x 0.5 + 0.5)";
  // 4 of the hero, 3 of the ring and the 1 that is always added make 8.
  EXPECT_DOUBLE_EQ(h->stats.get(Stat::AttackDamage), 4 + 3 + 1);
  EXPECT_EQ(h->stats.bullet, "bolt");
  EXPECT_TRUE(h->ai->hasModule(AIModule::Potion));

  // Taking it off undoes all of it.
  h->life = 150;
  // 150 of 200 is three quarters, and three quarters of the new maximum of 100 is 75.
  h->equipment.unequip(*Equipment::slotToIndex("ring1"));
  EXPECT_EQ(h->lifeMax, 100);
  EXPECT_EQ(h->life, 75);
  EXPECT_DOUBLE_EQ(h->stats.get(Stat::AttackDamage), 4 + 1);
  EXPECT_FALSE(h->stats.hasBullet());
  EXPECT_FALSE(h->ai->hasModule(AIModule::Potion));
  EXPECT_EQ(inventory->itemCount(), 0) << "unequip stores nothing";

  // Recalculating again changes nothing.
  h->updateStats();
  // A rebuild starts from the base values, so repeating it neither adds the bonuses again nor
  // shifts the life by rounding.
  EXPECT_EQ(std::pair(h->life, h->lifeMax), std::pair(75, 100));
  EXPECT_DOUBLE_EQ(h->stats.get(Stat::AttackDamage), 5);
}

TEST_F(Heroes, TheKeptShareOfLifeRoundsHalfUp) {
  // A quarter of 100 life kept over a new maximum of 101 to 103.
  struct Case {
    // Adding a half and cutting off the fraction gives 25.75, cut to 25, for the first case and
    // exactly 26 for the second. The middle case is the one that separates rounding half up from
    // plain cutting.
    int ringHealth, lifeAfter;
  } cases[] = {{1, 25}, {2, 26}, {3, 26}};  // 25.25, 25.5, 25.75
  for (const Case& c : cases) {
    auto h = plainHero();
    h->life = 25;
    ASSERT_TRUE(h->equipment.autoEquip(item("ring", "Small Ring", {{"health", c.ringHealth}})));
    EXPECT_EQ(h->lifeMax, 100 + c.ringHealth);
    EXPECT_EQ(h->life, c.lifeAfter) << "a quarter of " << h->lifeMax;
  }
}

TEST_F(Heroes, ALastPointOfLifeOverAShrinkingMaximumKeepsTheLivingAlive) {
  // 1 life of 300 kept over 100 is a third of a point.
  struct Case {
    // The share is 100 x 1/300, about 0.33, which rounds to 0. A living hero is held at 1, because
    // at 0 it would have no life without having died; a dead one stays at 0.
    bool dead;
    int lifeAfter;
  } cases[] = {{false, 1}, {true, 0}};
  for (const Case& c : cases) {
    auto h = plainHero();
    ASSERT_TRUE(h->equipment.autoEquip(item("ring", "Heavy Ring", {{"health", 200}})));
    ASSERT_EQ(h->lifeMax, 300);
    // Life and flag are set by hand, to get the dead state without what else die() does.
    h->life = c.dead ? 0 : 1;
    h->dead = c.dead;
    h->equipment.unequip(*Equipment::slotToIndex("ring1"));
    EXPECT_EQ(h->lifeMax, 100);
    EXPECT_EQ(h->life, c.lifeAfter) << (c.dead ? "dead" : "alive");
  }
}

TEST_F(Heroes, LevelsItemsAndTheBaseValuesMakeTheStats) {
  auto h = hero("warrior");
  // Read from the game's data rather than written out here, so the test holds when the balance
  // changes.
  const json& s = data["Heroes"]["warrior"]["stats"];
  const json& ring = h->equipment.getItem("ring1")->at("stats");
  h->level = 3;
  h->updateStats();
  // Base, plus three levels of growth, plus the ring. The maximum life below adds 1 and drops any
  // fraction.
  const double health = s["health"].get<double>() + 3 * s["healthGrowth"].get<double>() + ring["health"].get<double>();
  EXPECT_DOUBLE_EQ(h->stats.get(Stat::Health), health);
  EXPECT_EQ(h->lifeMax, static_cast<int>(1 + health));
  // The ring has no part in this sum; the final 1 is the fixed addition seen on the plain hero.
  EXPECT_DOUBLE_EQ(h->stats.get(Stat::AttackDamage),
                   s["attackDamage"].get<double>() + 3 * s["attackDamageGrowth"].get<double>() + 1);
  EXPECT_DOUBLE_EQ(h->stats.get(Stat::CritChance), s["critChance"].get<double>() + 3 * s["critChanceGrowth"].get<double>() +
                                                   ring["critChance"].get<double>());
  EXPECT_EQ(h->level, 3) << "the rebuild keeps the level";
}

TEST_F(Heroes, WornEffectsStartOverAtEveryRecalculation) {
  // Must come before the ring is put on, since only effects known at that moment are taken up.
  addEffects({{"healAlly", {{"effect", "heal"}, {"target", "friendly"}, {"filter", "lowestHealth"}}}});
  auto h = plainHero();
  json ring = item("ring", "Twin Ring");
  // The second entry names nothing in the data and has to be skipped without disturbing the first.
  ring["effects"] = {{{"type", "healAlly"}, {"amount", 10}, {"coolDown", 300}},
                     {{"type", "noSuchEffect"}, {"amount", 1}, {"coolDown", 60}}};
  h->equipment.autoEquip(ring);
  ASSERT_EQ(h->effectList.size(), 1u) << "only entries naming an Effects record";
  EXPECT_EQ(h->effectList[0]->record.effect, "heal");
  EXPECT_EQ(h->effectList[0]->sleep, 300) << "the first cast comes a full cool-down later";
  // Two rebuilds in a row: if the old list were not cleared, it would now hold three.
  h->updateStats();
  h->updateStats();
  EXPECT_EQ(h->effectList.size(), 1u) << "made anew, not piled up";
  // The same record goes into the second ring slot. Each of the two rings then brings its one
  // valid effect.
  h->equipment.autoEquip(ring);
  EXPECT_EQ(h->effectList.size(), 2u) << "one per worn item";
}

// ---------------------------------------------------------------- slots

TEST_F(Heroes, SlotTableAndIndexes) {
  // No hero is needed to look up slots and positions, so none is given.
  Equipment bare(nullptr);
  for (const Equipment::Slot& slot : Equipment::slots()) {
    // The two lookups must undo each other for each slot.
    EXPECT_EQ(Equipment::indexToSlot(slot.index), slot.name);
    EXPECT_EQ(Equipment::slotToIndex(slot.name), slot.index);
    // Slots lie 33 apart, starting at 5 across and 27 down: column 2 of row 1 is at 71, 60.
    EXPECT_FLOAT_EQ(slot.x, 5 + 33 * slot.index.x) << slot.name;
    EXPECT_FLOAT_EQ(slot.y, 27 + 33 * slot.index.y) << slot.name;
    EXPECT_EQ(bare.coordsMap.at(slot.name), (std::array<float, 2>{slot.x, slot.y}));
    EXPECT_EQ(bare.getItem(slot.name), nullptr);
    // An empty slot still has an entry in the map, holding the empty record; getItem() is what
    // turns that into null.
    EXPECT_EQ(bare.map.at(slot.name), ItemScaling::emptyRecord());
  }
  // An unknown index gives the text "null", while an unknown name gives an empty optional. Callers
  // have to test each in its own way.
  EXPECT_EQ(Equipment::indexToSlot({5, 0}), "null");
  EXPECT_EQ(Equipment::indexToSlot({0, 2}), "null");
  EXPECT_FALSE(Equipment::slotToIndex("ring6"));
}

TEST_F(Heroes, HandsAndSlotsFollowTheFamilies) {
  struct Case {
    const char* what;
    // What is worn first goes through equip() as well, so the hand rules already apply while the
    // starting state is set up.
    std::vector<json> before;  // equipped first, each at its family's slot
    json put;                  // then this one
    const char* weapon;        // names worn afterwards ("" empty)
    const char* shield;
    std::vector<std::string> sent;  // what went to the inventory
  };
  // Two pairs of one-handed and two-handed items, enough to meet each conflict from both sides.
  const json sword = item("weapon", "Sword"), bow = twoHanded(item("weapon", "Bow"));
  const json buckler = item("shield", "Buckler"), tower = twoHanded(item("shield", "Tower"));
  const Case cases[] = {
      {"two-handed weapon over a shield", {buckler}, bow, "Bow", "", {"Buckler"}},
      {"shield over a two-handed weapon", {bow}, buckler, "", "Buckler", {"Bow"}},
      {"two-handed shield over a weapon", {sword}, tower, "", "Tower", {"Sword"}},
      {"weapon over a two-handed shield", {tower}, sword, "Sword", "", {"Tower"}},
      {"one hand each", {sword}, buckler, "Sword", "Buckler", {}},
      {"a weapon replaces the weapon", {sword, buckler}, bow, "Bow", "", {"Buckler", "Sword"}},
      {"two-handed alone", {}, bow, "Bow", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied for each case, otherwise items sent by an earlier one would be counted again.
    inventory->fillEmpty(true);
    auto h = plainHero();
    // The family can serve as the slot name here because weapon and shield each have a slot called
    // the same. This would not work for rings.
    for (const json& r : c.before) ASSERT_TRUE(h->equipment.equip(r, *Equipment::slotToIndex(r["family"])));
    const std::string family = c.put["family"];
    EXPECT_TRUE(h->equipment.equip(c.put, *Equipment::slotToIndex(family)));
    EXPECT_EQ(wornName(*h, "weapon"), c.weapon);
    EXPECT_EQ(wornName(*h, "shield"), c.shield);
    std::vector<std::string> sent = stored();
    // Only what was sent matters, not its cell, so the expected lists are written in alphabetical
    // order.
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, c.sent);
  }
}

TEST_F(Heroes, EquipRefusesTheWrongSlotAndAutoEquipPicksTheSlot) {
  auto h = plainHero();
  const json chest = item("chest", "Vest", {{"health", 20}});
  const int lifeMax = h->lifeMax;
  // The index 0, 0 is the weapon slot.
  EXPECT_FALSE(h->equipment.equip(chest, {0, 0})) << "a chest is no weapon";
  EXPECT_FALSE(h->equipment.equip(chest, {5, 0})) << "no such slot";
  // A refusal must come before any change: neither the stats nor the slot may show a trace of the
  // item.
  EXPECT_EQ(h->lifeMax, lifeMax);
  EXPECT_EQ(h->equipment.getItem("weapon"), nullptr);

  // Nothing, gold and a usable item have no slot to go to, so each is turned down.
  EXPECT_FALSE(h->equipment.autoEquip(ItemScaling::emptyRecord()));
  EXPECT_FALSE(h->equipment.autoEquip(items()["gold_pile"]));
  EXPECT_FALSE(h->equipment.autoEquip(item("usable", "Tea")));
  EXPECT_TRUE(h->equipment.autoEquip(chest));
  EXPECT_EQ(wornName(*h, "chest"), "Vest");
  EXPECT_EQ(h->lifeMax, lifeMax + 20);
  // Unlike equip(), which replaces, autoEquip() leaves an occupied slot alone. Rings are the
  // exception, tested next.
  EXPECT_FALSE(h->equipment.autoEquip(item("chest", "Coat"))) << "the chest slot is taken";
  EXPECT_EQ(wornName(*h, "chest"), "Vest");
  // The refused coat is not stored either; what happens to it stays with the caller.
  EXPECT_EQ(inventory->itemCount(), 0);
}

TEST_F(Heroes, RingsFillTheFirstFreeRingSlotAndThenReplaceTheFifth) {
  auto h = plainHero();
  for (int i = 1; i <= 5; ++i) {
    // Asked before each ring goes on, so it must name the slot that the next line fills.
    EXPECT_EQ(Equipment::indexToSlot(h->equipment.getRingIndex()), "ring" + std::to_string(i));
    ASSERT_TRUE(h->equipment.autoEquip(item("ring", "Ring " + std::to_string(i))));
  }
  // With no slot free the index stays at the fifth, and the ring there is the one that makes way
  // for the next.
  EXPECT_EQ(Equipment::indexToSlot(h->equipment.getRingIndex()), "ring5");
  ASSERT_TRUE(h->equipment.autoEquip(item("ring", "Ring 6")));
  EXPECT_EQ(wornName(*h, "ring5"), "Ring 6");
  EXPECT_EQ(stored(), std::vector<std::string>{"Ring 5"});
  // Leaves a gap in the middle, to show that the search starts from the first slot and not after
  // the last ring put on.
  h->equipment.unequip(*Equipment::slotToIndex("ring2"));
  EXPECT_EQ(Equipment::indexToSlot(h->equipment.getRingIndex()), "ring2") << "a hole is filled first";
}

TEST_F(Heroes, AnItemTakenOffIntoAFullInventoryIsSold) {
  auto h = plainHero();
  h->equipment.autoEquip(item("chest", "Vest"));
  // Filled only once the vest is worn, so there is no cell left when the coat pushes it out.
  fillInventory();
  const double gold = player->gold();
  // The index 1, 0 is the chest slot. The change still succeeds, since a full inventory must not
  // block it.
  EXPECT_TRUE(h->equipment.equip(item("chest", "Coat"), {1, 0}));
  EXPECT_EQ(wornName(*h, "chest"), "Coat");
  EXPECT_DOUBLE_EQ(player->gold(), gold + 10) << "the vest's price";
  const std::vector<std::string> names = stored();
  // Gold alone would not prove that the vest is not also stored.
  EXPECT_EQ(std::count(names.begin(), names.end(), "Vest"), 0);
  EXPECT_FALSE(feedback.speeches.empty()) << "the first hero says the inventory is full";
}

TEST_F(Heroes, RemoveKeepsSoulboundItemsUnlessAllIsDiscarded) {
  for (bool discardAll : {false, true}) {
    SCOPED_TRACE(discardAll ? "discard all" : "keep soulbound");
    inventory->fillEmpty(true);
    auto h = plainHero();
    // A large bonus, so that any part of it left in the stats afterwards would be plain to see.
    json bound = item("weapon", "Bound Blade", {{"attackDamage", 50}});
    bound["soulbound"] = true;
    json boundRing = item("ring", "Bound Ring");
    boundRing["soulbound"] = true;
    h->equipment.autoEquip(bound);
    h->equipment.autoEquip(item("chest", "Vest"));
    h->equipment.autoEquip(boundRing);
    // Strips all slots. The flag decides only whether soulbound items are stored or lost; the vest
    // is not stored in either round.
    h->equipment.remove(discardAll);
    for (const Equipment::Slot& slot : Equipment::slots()) EXPECT_EQ(h->equipment.getItem(slot.name), nullptr);
    EXPECT_DOUBLE_EQ(h->stats.get(Stat::AttackDamage), 5) << "stats rebuilt without the items";
    std::vector<std::string> kept = stored();
    std::sort(kept.begin(), kept.end());
    const std::vector<std::string> expected =
        discardAll ? std::vector<std::string>{} : std::vector<std::string>{"Bound Blade", "Bound Ring"};
    EXPECT_EQ(kept, expected);
  }
}

// ---------------------------------------------------------------- the look

TEST_F(Heroes, PicturesOfTheWornItemsOverTheBody) {
  auto h = plainHero();
  // The control case: a worn item that adds no picture.
  h->equipment.autoEquip(item("ring", "Band"));
  EXPECT_EQ(h->overlay->numChildren(), 0) << "rings are not drawn";
  // In lower case because the name is also the texture, and the picture is looked up under family
  // and texture, as in overlayItems/weapon/sword.
  h->equipment.autoEquip(item("weapon", "sword"));
  h->equipment.autoEquip(item("head", "helm"));
  ASSERT_EQ(h->overlay->numChildren(), 2);
  EXPECT_FALSE(h->overlay->touchable);
  // Holding the picture here keeps it alive, so its state can be checked after the hero has let it
  // go.
  auto first = h->overlay->getChildAt(0);
  h->equipment.unequip({0, 0});
  ASSERT_EQ(h->overlay->numChildren(), 1) << "the sword's picture is gone";
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_EQ(images.map["overlayItems/weapon/sword"].size(), 1u) << "and back in the pool";
}

TEST_F(Heroes, ModifiersShowAsTintAndSize) {
  auto h = plainHero();
  h->equipment.autoEquip(item("chest", "vest"));
  h->ai->state = AIState::Wait;  // no drift
  // The tint goes on the body picture itself, the first child, not on its container.
  auto body = h->bodyImage->getChildAt(0);

  // The amount comes first and the duration after it, the latter counted in ticks.
  h->statModifier.add(Modifier::AttackDamage, 0.5, 3);
  h->updateGraphics();
  EXPECT_EQ(body->color, 0xFF6600u);
  h->updateGraphics();
  EXPECT_EQ(h->overlay->getChildAt(0)->color, 0xFF6600u) << "the pictures take the body's tint";
  // The duration is set by hand to its last tick. The look has to be restored at 1, while the
  // modifier still exists, and not first at 0.
  h->statModifier.durations[Modifier::AttackDamage] = 1;
  h->updateGraphics();
  EXPECT_EQ(body->color, 0xFFFFFFu) << "white again on the last tick";

  struct Case {
    Modifier key;
    double amount, scale;
  };
  // A slowed hero shrinks to 0.75 and a protected one grows to 1.2, equally in both directions.
  for (const Case& c : {Case{Modifier::MoveSpeed, 0.5, 0.75}, Case{Modifier::Protection, 0.4, 1.2}}) {
    h->statModifier.add(c.key, c.amount, 5);
    h->updateGraphics();
    EXPECT_FLOAT_EQ(h->image->scaleX, c.scale) << c.key;
    EXPECT_FLOAT_EQ(h->image->scaleY, c.scale) << c.key;
    h->statModifier.durations[c.key] = 1;
    h->updateGraphics();
    EXPECT_FLOAT_EQ(h->image->scaleX, 1) << c.key;
    // Ends the modifier for good, so that the next case starts with none and shows its own size
    // only.
    h->statModifier.durations[c.key] = 0;  // over
  }
  // Protection is added first and slowing second; the result must be the size of the slowed hero,
  // not a product of the two.
  h->statModifier.add(Modifier::Protection, 0.4, 5);
  h->statModifier.add(Modifier::MoveSpeed, 0.5, 5);
  h->updateGraphics();
  EXPECT_FLOAT_EQ(h->image->scaleX, 0.75f) << "slowed wins over protected";
}

// ---------------------------------------------------------------- potions and taps

TEST_F(Heroes, DrinkingTakesTheLesserPotionFirst) {
  addEffects({{"healSelf", {{"effect", "heal"}, {"target", "self"}}}});
  auto h = plainHero();
  h->drinkPotion();
  EXPECT_EQ(h->life, 100) << "nothing to drink";
  // The greater potion is stored first, so a search that simply took the first potion in the cells
  // would fail the first step.
  inventory->add(items()["usable_great_healing"]);
  inventory->add(items()["usable_healing_potion"]);
  inventory->add(items()["usable_healing_potion"]);
  const double lesser = items()["usable_healing_potion"]["effects"][0]["amount"];
  const double greater = items()["usable_great_healing"]["effects"][0]["amount"];
  // The first step starts at 20 life, so below 60 the healing ends under the maximum of 100. A
  // capped result would hide which potion was drunk.
  ASSERT_LT(lesser, 60);

  // The steps share one hero and one inventory, so each depends on the potions left by the step
  // before.
  struct Step {
    int lifeBefore, lifeAfter;
    int healing, great;  // units left afterwards
  };
  const Step steps[] = {
      {20, 20 + static_cast<int>(lesser), 1, 1},
      {5, 5 + static_cast<int>(lesser), 0, 1},
      {10, std::min(100, 10 + static_cast<int>(greater)), 0, 0},
      {10, 10, 0, 0},
  };
  // The two lesser potions go one after the other, then the greater one, and the last step finds
  // nothing and leaves the life at 10.
  for (const Step& step : steps) {
    h->life = step.lifeBefore;
    h->drinkPotion();
    EXPECT_EQ(h->life, step.lifeAfter) << "from " << step.lifeBefore;
    // Units lie together in one cell, so the amount is read there; no cell at all counts as 0.
    auto units = [&](const char* name) {
      auto cell = inventory->find(name);
      return cell ? ItemScaling::amount(inventory->at(cell->x, cell->y)) : 0;
    };
    EXPECT_EQ(units("Healing Potion"), step.healing);
    EXPECT_EQ(units("Great Healing"), step.great);
  }
}

TEST_F(Heroes, ATapHealsAHurtHeroOnly) {
  auto h = plainHero();
  // Handed straight to the hero, so the position plays no part in finding what was hit.
  platform::TouchEvent tap(platform::TouchPhase::Began, 0, 0);
  h->touch(tap);
  EXPECT_EQ(h->life, 100);
  EXPECT_EQ(party.numHealTaps, 0) << "a tap at full life counts for nothing";

  h->life = 50;
  // Setting the life directly does not open the hero to taps the way a hit does, so it is done
  // here by hand.
  h->setTappable(true);
  h->touch(tap);
  // The heal amount may have a fraction; life takes whole points only.
  EXPECT_EQ(h->life, 50 + static_cast<int>(player->tapHealAmount()));
  EXPECT_EQ(party.numHealTaps, 1);
  // One point short of full, so that the tap heals more than is missing.
  h->life = 99;
  h->touch(tap);
  EXPECT_EQ(h->life, 100) << "never above the maximum";
  EXPECT_FALSE(h->tappable()) << "healed up, it takes no more taps";

  h->life = 40;
  h->setTappable(true);
  // The other way back to full life must close the hero to taps as well.
  h->fullHeal();
  EXPECT_EQ(h->life, 100);
  EXPECT_FALSE(h->tappable());
}

// ---------------------------------------------------------------- hits, the most hurt hero, the end

TEST_F(Heroes, AHitAllowsTapsUntilHealedUp) {
  auto h = plainHero();
  EXPECT_FALSE(h->tappable());
  // Being hurt is what turns taps on; nothing else in this test sets them.
  hit(*h, 30);
  EXPECT_TRUE(h->tappable());
  // Healing in part, to 90 of 100, must not turn them off.
  healTo(*h, 90);
  EXPECT_TRUE(h->tappable()) << "still hurt";
  healTo(*h, 100);
  EXPECT_FALSE(h->tappable());
}

TEST_F(Heroes, TheMostHurtHeroIsKeptForTheHealers) {
  // The order of creation is the order in the party, which settles the outcome below when several
  // heroes qualify.
  auto a = plainHero(), b = plainHero(), c = plainHero();
  auto lowest = [&] { return level->currentLowestHealthHero.get(); };
  hit(*a, 40);  // a 60: nobody was noted
  EXPECT_EQ(lowest(), a);
  // Set directly, so the record does not notice. Only the hit that follows, down to 70, is
  // compared with the 60 of the first hero.
  b->life = 80;
  hit(*b, 10);  // b had more life than a
  EXPECT_EQ(lowest(), a);
  c->life = 50;
  // From 50 to 45, below the recorded 60, so the record changes hands.
  hit(*c, 5);  // c had less
  EXPECT_EQ(lowest(), c);

  // Healed, the record passes to whoever now has less life than the healed one.
  healTo(*c, 75);
  EXPECT_EQ(lowest(), b) << "a (60) and b (70) are both below 75; the last in party order stays";
  // The search runs through the whole party and lets each match replace the one before it. The
  // result is thus the last hero below the healed one, not necessarily the most hurt.
  healTo(*b, 100);
  EXPECT_EQ(lowest(), c) << "a (60) and c (75) are both below 100; c comes last";
  healTo(*a, 100);
  EXPECT_EQ(lowest(), c) << "healing somebody who is not the record changes nothing";
  healTo(*c, 100);
  EXPECT_EQ(lowest(), c) << "nobody is hurt: the record stays";
  // At 99 life against a record at 100, so even one point lost is enough.
  hit(*b, 1);
  EXPECT_EQ(lowest(), b) << "a record at full life is replaced";

  // A dead record is replaced by the next hit, and forgotten when it was the record.
  b->die();
  EXPECT_EQ(lowest(), nullptr);
  // With the record empty, the next hero hit is noted at once, here at 99 life.
  hit(*c, 1);
  EXPECT_EQ(lowest(), c);
  a->die();
  EXPECT_EQ(lowest(), c) << "somebody else's death leaves the record";
}

TEST_F(Heroes, ThePotionHabitDrinksBelowFortyPercentBeforeTheHit) {
  addEffects({{"healSelf", {{"effect", "heal"}, {"target", "self"}}}});
  auto h = plainHero();
  // The ring brings the module that looks for a potion when its wearer is hit.
  json habit = item("ring", "Thirst");
  habit["ai"] = "potion";
  h->equipment.autoEquip(habit);
  inventory->add(items()["usable_healing_potion"]);
  const int lesser = items()["usable_healing_potion"]["effects"][0]["amount"];
  // Exactly on the limit, to show that the comparison is strict: the potion is kept and the blow
  // lands in full.
  h->life = 40;
  hit(*h, 10);
  EXPECT_EQ(h->life, 30) << "40% is not below 40%";
  // The hero enters this blow with 30 of 100, so it drinks first and loses the 10 points from the
  // raised life.
  hit(*h, 10);
  EXPECT_EQ(h->life, 30 + lesser - 10) << "drunk at 30, then hit";
  EXPECT_FALSE(inventory->find("Healing Potion"));
  h->life = 20;
  // Well under the limit but without a potion, so the blow of 5 takes 20 to 15.
  hit(*h, 5);
  EXPECT_EQ(h->life, 15) << "nothing left to drink";
}

// The end of a raid is the player's: the game's own flow and player.
struct HeroesInGame : WorldFixture {
  // The base set-up has to come first, because it makes the world that the floor is laid in.
  void SetUp() override {
    WorldFixture::SetUp();
    floorWholeMap();
  }
  Hero* plainHero() { return plainHeroOf(sprites, *director->player, 5, 5); }
};

TEST_F(HeroesInGame, TheRaidEndsOnceWhenTheLastLivingHeroDies) {
  auto a = plainHero(), b = plainHero();
  // One death with another hero alive is only noted; the raid goes on.
  a->die();
  EXPECT_FALSE(director->player->goingNext) << "b still lives";
  EXPECT_EQ(director->bannerText, "");
  EXPECT_EQ(director->lastDeadHero.get(), a);
  b->die();
  EXPECT_TRUE(director->player->goingNext);
  EXPECT_EQ(director->bannerText, "Raid Over");
  EXPECT_EQ(director->lastDeadHero.get(), b);
  // Cleared so that a second announcement would be seen. Without this the old text would still be
  // there and prove nothing.
  director->bannerText.clear();
  b->die();
  EXPECT_EQ(director->bannerText, "") << "the end of the raid is not shown twice";
}

// ---------------------------------------------------------------- loot

struct Loot : Heroes {
  // Puts the record on the map as loot. The returned pointer lets a test ask later whether it was
  // picked up.
  Item* drop(const json& record, int x, int y) {
    auto loot = sprites->make<Item>(record, x, y);
    return loot;
  }
};

TEST_F(Loot, CoinsBecomeGoldAndItemsGoToTheInventory) {
  auto h = plainHero(5, 5);
  // Floor and dungeon are set before the coins are taken, since their worth depends on both.
  level->currentLevel = 2;
  level->currentDungeonIndex = 1;
  auto coins = drop(items()["gold_pile"], 6, 5);
  // On the same tile as the coins, to show that one step collects everything lying there.
  auto vest = drop(item("chest", "Vest"), 6, 5);
  auto elsewhere = drop(item("chest", "Far Vest"), 7, 5);
  // Starts without a pause, so the 20 read later can only come from the pick-up.
  h->sleep = 0;
  // No separate call is made: arriving on the tile does the picking up.
  h->moveTo(6, 5);
  // The party starts with 500 gold, and the pile adds 16 x 4 x 8 = 512, which makes 1012.
  EXPECT_DOUBLE_EQ(player->gold(), 500 + 16 * 4 * 8) << "floor 2 of dungeon 1 at reset level 0";
  EXPECT_EQ(stored(), std::vector<std::string>{"Vest"});
  EXPECT_TRUE(coins->isPicked());
  EXPECT_TRUE(vest->isPicked());
  EXPECT_FALSE(elsewhere->isPicked()) << "only the tile stepped on";
  EXPECT_EQ(h->sleep, 20) << "a pause after picking up";
  const double gold = player->gold();
  // Asks again for the tile just emptied. Loot already marked as picked must be skipped even if it
  // has not left the map yet.
  h->pickUpItemAt(6, 5);
  EXPECT_EQ(player->gold(), gold) << "picked loot is not taken twice";
  h->pickUpItemAt(-1, 5);  // no tile there: nothing happens
}

TEST_F(Loot, AutoSaleBelowTheLevelAboveResetLevelZero) {
  struct Case {
    const char* what;
    int resetLevel, autoSell;
    json record;
    bool sold;
  };
  // Level 3 is below the auto-sell level of 5 used in most cases. The records after it change one
  // thing each, so that a case differs from the sold one by a single reason.
  json levelled = item("chest", "Old Vest");
  levelled["level"] = 3;
  json bound = levelled;
  bound["name"] = "Bound Vest";
  bound["soulbound"] = true;
  json mirror = levelled;
  mirror["name"] = "Mirror";
  mirror["texture"] = "mirror";
  json high = levelled;
  high["level"] = 5;
  // An item is sold only when its level is strictly lower, so 5 against 5 is kept. A record
  // without a level is kept even at auto-sell level 1, so a missing level does not count as 0.
  const Case cases[] = {
      {"below the auto-sell level", 1, 5, levelled, true},
      {"soulbound", 1, 5, bound, false},
      {"a mirror", 1, 5, mirror, false},
      {"at the auto-sell level", 1, 5, high, false},
      {"reset level 0", 0, 5, levelled, false},
      {"a potion without a level", 1, 5, item("usable", "Healing Potion"), false},
      {"a ring without a level at auto-sell level 1", 1, 1, item("ring", "Plain Ring"), false},
  };
  auto h = plainHero(5, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty inventory, so the count of 0 or 1 below speaks for this item
    // alone.
    inventory->fillEmpty(true);
    player->reset = c.resetLevel;
    player->autoSellLevel = c.autoSell;
    const double gold = player->gold();
    // Dropped next to the hero and picked up by a direct call, so no step and no pause get in the
    // way.
    drop(c.record, 5, 6);
    h->pickUpItemAt(5, 6);
    // A sale brings the price of 10 and nothing is stored; a kept item brings no gold.
    EXPECT_DOUBLE_EQ(player->gold() - gold, c.sold ? 10 : 0);
    EXPECT_EQ(inventory->itemCount(), c.sold ? 0 : 1);
  }
  EXPECT_EQ(player->bosses[0], true) << "the soulbound item is this dungeon's trophy";
  EXPECT_EQ(player->bosses[1], false);
}

TEST_F(Loot, AFullInventorySellsThePickUp) {
  auto h = plainHero(5, 5);
  // The sale here is caused by lack of room alone: the vest has no level and the party is left at
  // its starting reset level.
  fillInventory();
  const double gold = player->gold();
  drop(item("chest", "Vest"), 5, 6);
  h->pickUpItemAt(5, 6);
  EXPECT_DOUBLE_EQ(player->gold(), gold + 10);
  const std::vector<std::string> names = stored();
  // The fillers have other names, so a count of 0 shows that the vest did not take a cell from one
  // of them.
  EXPECT_EQ(std::count(names.begin(), names.end(), "Vest"), 0);
}

}  // namespace
