// The state dump: what scripts and tools read about a running game.
#include "shell/StateDump.h"

#include "WorldFixture.h"
#include "actors/Hero.h"
#include "items/InventoryGrid.h"
#include "ui/Inventory.h"
#include "ui/ItemUI.h"

using nlohmann::json;

using StateDumpTest = WorldFixture;

// Builds the JSON dump of a live game and compares it with the objects it describes: the inventory
// grid, its widgets, the dragged item and the hero's equipment. Each build is a snapshot, so a
// test changes the game and builds again to see the effect. The inventory is emptied first because
// cells and counts are checked exactly.
TEST_F(StateDumpTest, InventoryListsWhatTheGridHolds) {
  InventoryGrid& grid = *director->player->inventory;
  grid.fillEmpty(true);
  // An empty grid must give an empty array, not null.
  EXPECT_EQ(StateDump::build(*game, 0)["inventory"], json::array());

  const json& items = (*game->json)["Items"];
  grid.add(items["weapon_bow"], false);
  grid.add(items["usable_healing_potion"], false);
  // The second potion joins the first one's stack, so two entries are expected, not three.
  grid.add(items["usable_healing_potion"], false);
  const json inventory = StateDump::build(*game, 7)["inventory"];
  ASSERT_EQ(inventory.size(), 2u) << inventory.dump();
  EXPECT_EQ(inventory[0]["cell"], json({0, 0}));
  EXPECT_EQ(inventory[0]["item"]["name"], "Short Bow");
  EXPECT_EQ(inventory[1]["cell"], json({1, 0}));
  EXPECT_EQ(inventory[1]["item"]["name"], "Healing Potion");
  EXPECT_EQ(inventory[1]["item"]["amount"], 2) << "a stack is one entry";
  EXPECT_EQ(inventory, grid.toJson());
}

TEST_F(StateDumpTest, ItemWidgetsDragAndHeroSlots) {
  Player& player = *director->player;
  const json& items = (*game->json)["Items"];
  player.inventoryPanel->fillEmpty(true);
  player.inventoryPanel->add(items["weapon_bow"]);
  auto hero = player.createHero("warrior");
  // Takes off whatever the hero was created with, so that only the hood is worn below.
  hero->equipment.remove(true);
  hero->equipment.autoEquip(items["head_hood"]);
  json dump = StateDump::build(*game, 0);
  EXPECT_EQ(dump["inventoryOpen"], false);
  ASSERT_EQ(dump["inventoryWidgets"].size(), 1u);
  // A reference into dump, which stays valid because later builds make separate values.
  const json& widget = dump["inventoryWidgets"][0];
  EXPECT_EQ(widget["cell"], json({0, 0}));
  EXPECT_EQ(widget["name"], "Short Bow");
  EXPECT_EQ(widget["UID"], player.inventory->at(0, 0)["UID"]);
  // -1 means that nothing is being dragged.
  EXPECT_EQ(dump["draggedUID"], -1);
  ASSERT_EQ(dump["heroes"].size(), 1u);
  EXPECT_EQ(dump["heroes"][0]["slots"]["head"]["name"], "Poacher's Hood");
  EXPECT_EQ(dump["heroes"][0]["slots"]["head"]["UID"], hero->equipment.getItem("head")->at("UID"));
  EXPECT_TRUE(dump["heroes"][0]["slots"]["weapon"].is_null());

  player.inventoryPanel->at(0, 0)->drag();
  EXPECT_EQ(StateDump::build(*game, 1)["draggedUID"], widget["UID"]);
}
