// Gear moved by the player: from one hero's slot to another hero (rings to
// the next free ring slot, what the other wore coming back in exchange, the
// hands kept consistent) and from a slot back to the inventory.
#include <algorithm>

#include "WorldFixture.h"
#include "actors/Hero.h"
#include "items/Equipment.h"
#include "items/InventoryGrid.h"
#include "items/ItemScaling.h"
#include "platform/display/Stage.h"
#include "core/MyUtils.h"
#include "ui/Inventory.h"
#include "ui/ItemBoard.h"
#include "ui/ItemUI.h"
#include "ui/Portrait.h"
#include "world/WorldConstants.h"

namespace {

using nlohmann::json;

struct GearMoves : WorldFixture {
  void SetUp() override {
    WorldFixture::SetUp();
    floorWholeMap();
    player = director->player.get();
    inventory = player->inventory.get();
  }
  void TearDown() override { MyUtils::resetRandomSource(); }

  Player* player = nullptr;
  InventoryGrid* inventory = nullptr;

  // A hero of no class, so it starts with nothing on.
  Hero* bare(const std::string& name) {
    json record = {{"texture", "warrior"}, {"name", name}, {"stats", {{"health", 99}, {"attackDamage", 4}}}};
    auto h = sprites->make<Hero>(record, 5, 5);
    player->heroes.push_back(h);
    return h;
  }
  static json item(const std::string& family, const std::string& name, bool twoHanded = false) {
    json r = {{"name", name},       {"type", "items"}, {"family", family},         {"texture", name},
              {"rarity", "common"}, {"price", 10},     {"stats", {{"health", 10}}}};
    if (twoHanded) r["twoHanded"] = true;
    return r;
  }
  static void wear(Hero& h, const std::vector<std::pair<std::string, json>>& items) {
    for (const auto& [slot, record] : items) ASSERT_TRUE(h.equipment.equip(record, *Equipment::slotToIndex(slot)));
  }
  // Slot name to worn item name, empty slots left out.
  static std::map<std::string, std::string> worn(const Hero& h) {
    std::map<std::string, std::string> out;
    for (const Equipment::Slot& s : Equipment::slots()) {
      if (const json* r = h.equipment.getItem(s.name)) out[s.name] = ItemScaling::text(*r, "name");
    }
    return out;
  }
  std::vector<std::string> stored() const {
    std::vector<std::string> names;
    for (const json& r : inventory->cells.flat()) {
      if (!ItemScaling::isEmpty(r)) names.push_back(ItemScaling::text(r, "name"));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(GearMoves, FromOneHeroToAnother) {
  using Worn = std::map<std::string, std::string>;
  using Items = std::vector<std::pair<std::string, json>>;
  const json sword = item("weapon", "Sword"), bow = item("weapon", "Bow", true), buckler = item("shield", "Buckler");
  auto ring = [](int i) { return item("ring", "Ring " + std::to_string(i)); };
  struct Case {
    const char* what;
    Items owner, other;  // worn before
    const char* slot;    // the owner's slot that is dragged
    Worn ownerAfter, otherAfter;
    std::vector<std::string> sent;  // to the inventory
  } cases[] = {
      {"into an empty slot", {{"weapon", sword}}, {}, "weapon", {}, {{"weapon", "Sword"}}, {}},
      {"swapped with what the other wore",
       {{"weapon", sword}},
       {{"weapon", bow}},
       "weapon",
       {{"weapon", "Bow"}},
       {{"weapon", "Sword"}},
       {}},
      {"a two-handed weapon pushes the other's shield to the inventory",
       {{"weapon", bow}},
       {{"shield", buckler}},
       "weapon",
       {},
       {{"weapon", "Bow"}},
       {"Buckler"}},
      {"a two-handed weapon coming back pushes the owner's shield out",
       {{"weapon", sword}, {"shield", buckler}},
       {{"weapon", bow}},
       "weapon",
       {{"weapon", "Bow"}},
       {{"weapon", "Sword"}},
       {"Buckler"}},
      {"a ring goes to the first free ring slot",
       {{"ring3", ring(1)}},
       {{"ring1", ring(2)}},
       "ring3",
       {},
       {{"ring1", "Ring 2"}, {"ring2", "Ring 1"}},
       {}},
      {"five rings: ring5 comes back to the slot the ring left",
       {{"ring2", ring(0)}},
       {{"ring1", ring(1)}, {"ring2", ring(2)}, {"ring3", ring(3)}, {"ring4", ring(4)}, {"ring5", ring(5)}},
       "ring2",
       {{"ring2", "Ring 5"}},
       {{"ring1", "Ring 1"}, {"ring2", "Ring 2"}, {"ring3", "Ring 3"}, {"ring4", "Ring 4"}, {"ring5", "Ring 0"}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    inventory->fillEmpty(true);
    auto owner = bare("Owner"), other = bare("Other");
    wear(*owner, c.owner);
    wear(*other, c.other);
    EXPECT_TRUE(owner->equipment.moveTo(*Equipment::slotToIndex(c.slot), *other));
    EXPECT_EQ(worn(*owner), c.ownerAfter);
    EXPECT_EQ(worn(*other), c.otherAfter);
    EXPECT_EQ(stored(), c.sent);
  }
}

TEST_F(GearMoves, StatsFollowTheMoveAndRefusalsChangeNothing) {
  auto owner = bare("Owner"), other = bare("Other");
  const int base = owner->lifeMax;
  wear(*owner, {{"chest", item("chest", "Vest")}});
  ASSERT_EQ(owner->lifeMax, base + 10);
  ASSERT_TRUE(owner->equipment.moveTo(*Equipment::slotToIndex("chest"), *other));
  EXPECT_EQ(owner->lifeMax, base);
  EXPECT_EQ(other->lifeMax, base + 10);

  EXPECT_FALSE(owner->equipment.moveTo(*Equipment::slotToIndex("chest"), *other)) << "an empty slot";
  EXPECT_FALSE(other->equipment.moveTo(*Equipment::slotToIndex("chest"), *other)) << "to itself";
  EXPECT_EQ(worn(*other), (std::map<std::string, std::string>{{"chest", "Vest"}}));
}

TEST_F(GearMoves, BackToTheInventoryOrSoldWhenItIsFull) {
  auto h = bare("Owner");
  wear(*h, {{"head", item("head", "Cap")}});
  ASSERT_TRUE(h->equipment.takeOff(*Equipment::slotToIndex("head")));
  EXPECT_FALSE(h->equipment.getItem("head"));
  EXPECT_EQ(stored(), (std::vector<std::string>{"Cap"}));
  EXPECT_FALSE(h->equipment.takeOff(*Equipment::slotToIndex("head"))) << "nothing to take off";

  for (int i = 0; inventory->itemCount() < world::kInventoryColumns * world::kInventoryRows; ++i)
    inventory->add(item("boots", "Filler " + std::to_string(i)), false);
  wear(*h, {{"head", item("head", "Crown")}});
  const double gold = player->gold();
  ASSERT_TRUE(h->equipment.takeOff(*Equipment::slotToIndex("head")));
  EXPECT_EQ(player->gold(), gold + 10) << "a full inventory sells it";
  EXPECT_FALSE(h->equipment.getItem("head"));
}

// The same moves made by the player: the slot's widget picked up and let go
// over another hero's column, or over the open inventory.
TEST_F(GearMoves, ByDraggingTheSlotsWidgets) {
  // Names of no class: nothing to start with.
  auto warrior = bare("Ann"), healer = bare("Bo"), archer = bare("Cy");
  auto widget = [](const Hero& h, const std::string& slot) {
    return dynamic_cast<Portrait&>(*h.portrait).slots.at(slot);
  };
  wear(*warrior, {{"weapon", item("weapon", "Sword")}, {"ring1", item("ring", "Ring A")}});
  wear(*archer, {{"weapon", item("weapon", "Bow", true)}});
  const int64_t sword = widget(*warrior, "weapon")->uid();

  // The sword to the archer's column (394 < x < 592), above the inventory: a swap.
  auto picked = widget(*warrior, "weapon");
  picked->drag();
  picked->dropAt(490, 200);
  EXPECT_EQ(worn(*warrior)["weapon"], "Bow");
  EXPECT_EQ(worn(*archer)["weapon"], "Sword");
  EXPECT_EQ(widget(*archer, "weapon")->uid(), sword) << "the same item, with its identity";
  EXPECT_FALSE(picked->image) << "the old widget left the panel";
  EXPECT_FALSE(director->player->itemBoard->drag.draggedItem());
  EXPECT_EQ(widget(*warrior, "weapon")->image->parent(), dynamic_cast<Portrait&>(*warrior->portrait).holder.get());

  // A ring to the healer's column.
  auto ring = widget(*warrior, "ring1");
  ring->drag();
  ring->dropAt(300, 200);
  EXPECT_EQ(worn(*healer)["ring1"], "Ring A");
  EXPECT_FALSE(warrior->equipment.getItem("ring1"));

  // Back to the open inventory, from below its top.
  player->inventoryPanel->open();
  for (int i = 0; i < 30; ++i) player->update();
  auto bow = widget(*warrior, "weapon");
  bow->drag();
  bow->dropAt(100, player->inventoryPanel->top() + 40);
  EXPECT_FALSE(warrior->equipment.getItem("weapon"));
  EXPECT_EQ(stored(), (std::vector<std::string>{"Bow"}));
}

}  // namespace

namespace {

TEST_F(GearMoves, EmptyingAllSlotsEmptiesTheWidgetsAndTheStats) {
  auto h = bare("Ann");
  const int base = h->lifeMax;
  wear(*h, {{"chest", item("chest", "Vest")}, {"ring3", item("ring", "Ring")}});
  h->equipment.fillEmpty();
  EXPECT_EQ(h->lifeMax, base);
  for (const auto& [slot, widget] : dynamic_cast<Portrait&>(*h->portrait).slots) {
    EXPECT_TRUE(widget->isEmpty()) << slot;
    EXPECT_EQ(widget->image->name, "emptyItem") << slot;
  }
  EXPECT_EQ(stored(), std::vector<std::string>{}) << "nothing is stored";
}

}  // namespace

namespace {

// A tap on a worn item picks it up where the finger is, not where the pointer
// was last seen: let go at once, it stays with its hero.
TEST_F(GearMoves, ATapOnASlotMovesNothing) {
  auto stage = std::make_shared<platform::Stage>();
  stage->addChild(game);
  auto ann = bare("Ann"), bo = bare("Bo");
  json ring = item("ring", "Ring B");
  ring["texture"] = "jade";  // a picture that takes touches
  wear(*bo, {{"ring1", ring}});
  auto& panel = dynamic_cast<Portrait&>(*bo->portrait);
  for (int i = 0; i < 60; ++i) player->update();
  stage->touch(platform::TouchPhase::Began, 100, 100);  // the pointer is last seen in Ann's column
  stage->touch(platform::TouchPhase::Ended, 100, 100);
  const platform::Point at = panel.slotCentre("ring1");
  ASSERT_GT(at.x, 198);
  stage->touch(platform::TouchPhase::Began, at.x, at.y);
  stage->touch(platform::TouchPhase::Ended, at.x, at.y);
  EXPECT_EQ(worn(*bo), (std::map<std::string, std::string>{{"ring1", "Ring B"}}));
  EXPECT_TRUE(worn(*ann).empty());
}

}  // namespace
