// The records read once from the data file: what each part reads, and what a
// part not of its form reads as.
#include "world/GameContent.h"

#include <gtest/gtest.h>

using nlohmann::json;

TEST(GameContent, ReadsDungeonsEffectsDropsAndRarityColoursOnce) {
  const json data = {
      {"Dungeons", {{{"name", "Cellar"}, {"enemies", "animal"}, {"price", 0}}, {{"name", "Keep"}}, "broken"}},
      {"Effects", {{"burn", {{"effect", "dot"}, {"target", "enemy"}, {"description", "Sets a foe on fire"}}},
                   {"odd", "not a record"}}},
      {"Drops", {{"animal", {{"common", {"sword", 3, "potion"}}, {"epic", "not a list"}, {"mythic", {"crown"}}}},
                 {"weird", "not an object"}}},
      {"RarityColors", {{"common", 15263976}, {"epic", "red"}}}};
  const GameContent content(data);

  ASSERT_TRUE(content.dungeon(0));
  EXPECT_EQ(content.dungeon(0)->name, "Cellar");
  EXPECT_EQ(content.dungeon(0)->enemies, "animal");
  EXPECT_EQ(content.dungeon(0)->price, 0.0);
  EXPECT_FALSE(content.dungeon(1)->price) << "no price: the door never opens";
  ASSERT_TRUE(content.dungeon(2)) << "a broken record keeps its index";
  EXPECT_EQ(content.dungeon(2)->name, "");
  EXPECT_FALSE(content.dungeon(3));
  EXPECT_FALSE(content.dungeon(-1));

  ASSERT_TRUE(content.effect("burn"));
  EXPECT_EQ(content.effect("burn")->kind, EffectKind::Dot);
  EXPECT_EQ(content.effect("burn")->description, "Sets a foe on fire");
  EXPECT_FALSE(content.effect("odd")) << "only records are effects";
  EXPECT_FALSE(content.effect("missing"));

  const std::vector<std::string>* common = content.drops("animal", Rarity::Common);
  ASSERT_TRUE(common);
  EXPECT_EQ(*common, (std::vector<std::string>{"sword", "", "potion"})) << "a non-text entry still takes its draw";
  EXPECT_TRUE(content.drops("animal", Rarity::Epic)->empty());
  EXPECT_TRUE(content.drops("animal", Rarity::Legendary)->empty());
  EXPECT_FALSE(content.drops("weird", Rarity::Common));
  EXPECT_FALSE(content.drops("undead", Rarity::Common));

  EXPECT_EQ(content.rarityColour(Rarity::Common), 15263976.0);
  EXPECT_FALSE(content.rarityColour(Rarity::Epic)) << "a colour that is no number is none: titles stay white";
  EXPECT_FALSE(content.rarityColour(Rarity::Combine));
}

TEST(GameContent, IndexesTheActorRecordsByKeyFamilyAndRarity) {
  const json data = {
      {"Heroes", {{"warrior", {{"name", "Warrior"}}}}},
      {"Enemies",
       {{"wolf", {{"family", "animal"}, {"rarity", "common"}}},
        {"bat", {{"family", "animal"}, {"rarity", "common"}}},
        {"bear", {{"family", "animal"}, {"rarity", "epic"}}},
        {"ghost", {{"family", "undead"}, {"rarity", "common"}}},
        {"oddity", {{"family", "animal"}, {"rarity", "rare"}}}}},
      {"Bosses", {{{"key", "wolf"}, {"name", "Alpha"}}, {{"name", "Nameless"}}}}};
  const GameContent content(data);
  EXPECT_EQ(content.enemyKeys("animal", Rarity::Common), (std::vector<std::string>{"bat", "wolf"}))
      << "in key order, as the spawns draw from them";
  EXPECT_EQ(content.enemyKeys("animal", Rarity::Epic), (std::vector<std::string>{"bear"}));
  EXPECT_TRUE(content.enemyKeys("animal", Rarity::Legendary).empty()) << "a rarity nobody has is never drawn";
  EXPECT_TRUE(content.enemyKeys("human", Rarity::Common).empty());
  ASSERT_TRUE(content.enemy("oddity"));
  EXPECT_FALSE(content.enemy("oddity")->rarity) << "still made by key, never drawn";
  ASSERT_TRUE(content.hero("warrior"));
  EXPECT_EQ(content.hero("warrior")->record["name"], "Warrior") << "the open record the hero is made from";
  EXPECT_FALSE(content.hero("wizard"));
  ASSERT_TRUE(content.boss(1));
  EXPECT_EQ(content.boss(0)->key, "wolf");
  EXPECT_EQ(content.boss(1)->key, "");
  EXPECT_FALSE(content.boss(2));
}

TEST(GameContent, TileRecordsKeepTheirOrderAndTheFirstOfEachCode) {
  const json data = {{"Tiles",
                      {{"floor",
                        {{{"name", "stone"}, {"tileMapId", 1}, {"dungeons", {0, 2, "x"}}},
                         {{"name", "moss"}, {"tileMapId", 1}, {"dungeons", {1}}},
                         "broken"}},
                       {"wall", {{{"name", "brick"}, {"tileMapId", 5}}}}}}};
  const GameContent content(data);
  const std::vector<TileRecord>& floors = content.tiles(TileKind::Floor);
  ASSERT_EQ(floors.size(), 3u) << "a broken record keeps its place";
  EXPECT_EQ(floors[0].dungeons, (std::vector<int>{0, 2})) << "only whole numbers name dungeons";
  EXPECT_TRUE(floors[2].dungeons.empty());
  ASSERT_TRUE(content.tileWithCode(TileKind::Floor, 1));
  EXPECT_EQ(content.tileWithCode(TileKind::Floor, 1)->record["name"], "stone") << "the first record of a code";
  EXPECT_FALSE(content.tileWithCode(TileKind::Floor, 5)) << "codes are looked up within their own list";
  EXPECT_EQ(content.tileWithCode(TileKind::Wall, 5)->record["name"], "brick");
}
