// The state dump: what scripts and tools read about a running game.
#include "shell/StateDump.h"

#include "WorldFixture.h"
#include "items/InventoryGrid.h"

using nlohmann::json;

using StateDumpTest = WorldFixture;

TEST_F(StateDumpTest, InventoryListsWhatTheGridHolds) {
  InventoryGrid& grid = *director->player->inventory;
  grid.fillEmpty(true);
  EXPECT_EQ(StateDump::build(*game, 0)["inventory"], json::array());

  const json& items = (*game->json)["Items"];
  grid.add(items["weapon_bow"], false);
  grid.add(items["usable_healing_potion"], false);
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
