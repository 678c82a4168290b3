// The records read once from the data file: what each part reads, and what a
// part not of its form reads as.
#include "world/GameContent.h"

#include <gtest/gtest.h>

#include <functional>

using nlohmann::json;

// Each section of the data mixes good entries with malformed ones, so one construction shows two
// outcomes side by side: a broken entry that still holds a place, and one that reads as absent.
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
  // The price is optional, so a price of 0 must stay distinct from no price at all. Dungeon 0
  // holds the value 0.0, while dungeon 1 has none.
  EXPECT_EQ(content.dungeon(0)->price, 0.0);
  EXPECT_FALSE(content.dungeon(1)->price) << "no price: the door never opens";
  ASSERT_TRUE(content.dungeon(2)) << "a broken record keeps its index";
  EXPECT_EQ(content.dungeon(2)->name, "");
  // The list has three entries counting the broken one, so 3 is the first index past the end. Both
  // it and a negative index give null instead of reading out of bounds.
  EXPECT_FALSE(content.dungeon(3));
  EXPECT_FALSE(content.dungeon(-1));

  ASSERT_TRUE(content.effect("burn"));
  EXPECT_EQ(content.effect("burn")->kind, EffectKind::Dot);
  EXPECT_EQ(content.effect("burn")->description, "Sets a foe on fire");
  EXPECT_FALSE(content.effect("odd")) << "only records are effects";
  EXPECT_FALSE(content.effect("missing"));

  // The result is a pointer so that two cases stay apart: a family with a usable record gives a
  // list, possibly empty, while a family that is absent or not an object gives null.
  const std::vector<std::string>* common = content.drops("animal", Rarity::Common);
  ASSERT_TRUE(common);
  EXPECT_EQ(*common, (std::vector<std::string>{"sword", "", "potion"})) << "a non-text entry still takes its draw";
  // Epic is present but is text, and legendary is not in the record at all. Both read as an empty
  // list because the family itself was readable.
  EXPECT_TRUE(content.drops("animal", Rarity::Epic)->empty());
  EXPECT_TRUE(content.drops("animal", Rarity::Legendary)->empty());
  EXPECT_FALSE(content.drops("weird", Rarity::Common));
  EXPECT_FALSE(content.drops("undead", Rarity::Common));

  EXPECT_EQ(content.rarityColour(Rarity::Common), 15263976.0);
  EXPECT_FALSE(content.rarityColour(Rarity::Epic)) << "a colour that is no number is none: titles stay white";
  // This rarity has no entry in the data, and it gives the same empty result as the epic entry,
  // whose colour is a text.
  EXPECT_FALSE(content.rarityColour(Rarity::Combine));
}

// Heroes and enemies are looked up by key and bosses by position. Enemies are also grouped by
// family and rarity, and a record can be reachable by key without being in any group.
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
  // The data lists wolf before bat, but the JSON library's default object keeps its keys sorted,
  // so bat comes first. A seeded draw by position depends on this order staying stable.
  EXPECT_EQ(content.enemyKeys("animal", Rarity::Common), (std::vector<std::string>{"bat", "wolf"}))
      << "in key order, as the spawns draw from them";
  EXPECT_EQ(content.enemyKeys("animal", Rarity::Epic), (std::vector<std::string>{"bear"}));
  EXPECT_TRUE(content.enemyKeys("animal", Rarity::Legendary).empty()) << "a rarity nobody has is never drawn";
  // An unknown family gives an empty list here, whereas the drops lookup gives null for one.
  EXPECT_TRUE(content.enemyKeys("human", Rarity::Common).empty());
  ASSERT_TRUE(content.enemy("oddity"));
  // The word "rare" in the data does not read as a rarity, so the optional stays empty. The record
  // itself is kept, which is why the bat and wolf list above leaves it out.
  EXPECT_FALSE(content.enemy("oddity")->rarity) << "still made by key, never drawn";
  ASSERT_TRUE(content.hero("warrior"));
  EXPECT_EQ(content.hero("warrior")->record["name"], "Warrior") << "the open record the hero is made from";
  EXPECT_FALSE(content.hero("wizard"));
  ASSERT_TRUE(content.boss(1));
  EXPECT_EQ(content.boss(0)->key, "wolf");
  // A boss record without a key still takes its index, and the absent key reads as an empty text.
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
  // The text "x" is dropped and leaves no gap, so {0, 2, "x"} becomes {0, 2}. Drop lists differ:
  // there a bad entry stays as an empty text.
  EXPECT_EQ(floors[0].dungeons, (std::vector<int>{0, 2})) << "only whole numbers name dungeons";
  EXPECT_TRUE(floors[2].dungeons.empty());
  ASSERT_TRUE(content.tileWithCode(TileKind::Floor, 1));
  // Stone and moss both carry code 1. The lookup must settle on stone, which comes earlier in the
  // list.
  EXPECT_EQ(content.tileWithCode(TileKind::Floor, 1)->record["name"], "stone") << "the first record of a code";
  // Code 5 exists only among the walls, so asking for it among the floors must find nothing.
  EXPECT_FALSE(content.tileWithCode(TileKind::Floor, 5)) << "codes are looked up within their own list";
  EXPECT_EQ(content.tileWithCode(TileKind::Wall, 5)->record["name"], "brick");
}

// The bow has well-formed fields plus one bad effect, and the potion has a rarity that is not
// recognised. Together they show that one unreadable part does not discard the rest of an item.
TEST(GameContent, ReadsItemRecordsAsTyped) {
  const json data = {
      {"Items",
       {{"bow",
         {{"name", "Bow"}, {"type", "items"}, {"family", "weapon"}, {"texture", "bow"}, {"rarity", "epic"},
          {"price", 40}, {"level", 3}, {"stats", {{"range", 2}, {"bullet", "arrow"}}}, {"twoHanded", 1},
          {"effects", {{{"type", "burn"}, {"amount", 5}, {"coolDown", 120}}, "broken"}}}},
        {"potion",
         {{"name", "Rage"}, {"family", "usable"}, {"rarity", "shiny"}, {"twoHanded", 0},
          {"modifiers", {{{"key", "attackDamage"}, {"amount", 1}, {"duration", 900}}}}}}}}};
  const GameContent content(data);
  const ItemRecord* bow = content.item("bow");
  ASSERT_TRUE(bow);
  EXPECT_EQ(bow->family, ItemFamily::Weapon);
  EXPECT_EQ(bow->rarity, Rarity::Epic);
  EXPECT_EQ(bow->level, 3.0);
  // The projectile name sits inside the stats object among the numbers, but it is read into a text
  // field of its own.
  EXPECT_EQ(bow->bullet, "arrow");
  EXPECT_TRUE(bow->twoHanded);
  // Bad effects are skipped without a placeholder, so positions in this list can differ from those
  // in the data. Two entries go in and one comes out.
  ASSERT_EQ(bow->effects.size(), 1u) << "an entry that is no record is skipped";
  EXPECT_EQ(bow->effects[0].type, "burn");
  EXPECT_EQ(bow->effects[0].coolDown, 120.0);
  EXPECT_EQ(bow->record["name"], "Bow") << "the open record the items are made from";
  const ItemRecord* potion = content.item("potion");
  ASSERT_TRUE(potion);
  // The raw text is kept even when it matches no rarity, so the typed value is empty while the
  // name still says "shiny".
  EXPECT_EQ(potion->rarityName, "shiny");
  EXPECT_FALSE(potion->rarity);
  EXPECT_FALSE(potion->twoHanded) << "0 takes one hand";
  ASSERT_EQ(potion->modifiers.size(), 1u);
  EXPECT_EQ(potion->modifiers[0].duration, 900);
  EXPECT_FALSE(content.item("sword"));
}

// What the readings of actor and item records report, in reading order; the
// reading for a report keeps no copy of the record.
TEST(GameContent, ActorAndItemReadingsReportWhatTheyCannotRead) {
  using Section = ActorRecord::Section;
  // This one record serves two readings, and each must report only its own faults: the texture and
  // the bullet belong to the looks, the greeting and the other stats to the fighting. The wrong
  // key "speed" causes two reports, one for the unknown name and one for the missing moveSpeed.
  const json hero = {{"texture", 4},
                     {"name", "Warrior"},
                     {"hiMsg", {"Hi", 2}},
                     {"stats", {{"attackSpeed", 0}, {"speed", 1}, {"health", "lots"}, {"bullet", 3}}}};
  // Here healthGrowth is an accepted stat, while the item below gets a fault for the same name.
  // The first effect is a bare text and the second is an object with a bad amount and no coolDown,
  // so both levels of checking are reached.
  const json enemy = {{"family", "animal"},
                      {"rarity", "common"},
                      {"stats", {{"health", 5}, {"attackSpeed", 1}, {"moveSpeed", 1}, {"healthGrowth", 1}}},
                      {"herd", 1.5},
                      {"effects", {"poison", {{"type", "poison"}, {"amount", "x"}}}}};
  const json item = {{"name", "Bow"},   {"type", "items"},   {"family", "weapon"}, {"texture", "bow"},
                     {"rarity", "epic"}, {"price", "cheap"}, {"stats", {{"healthGrowth", 1}, {"bullet", 3}}},
                     {"modifiers", {3}}};
  // One reading to run, the record it runs on and the path and message pairs it must report. The
  // record is held by reference, so the JSON values above have to outlive the list of cases.
  struct Case {
    const char* what;
    std::function<void(const RecordFields&)> read;
    const json& record;
    std::vector<std::pair<std::string, std::string>> expected;
  };
  // The actor readings fill a record that is thrown away, since only the reported faults matter.
  // The item reading also checks that its open record is null, unlike the items GameContent keeps,
  // whose record stays filled.
  const std::vector<Case> cases = {
      {"hero looks", [](const RecordFields& f) { ActorRecord out; ActorRecord::readLooks(out, f, Section::Heroes); },
       hero,
       {{"R.texture", "must be a text, not the integer 4"},
        {"R.stats.bullet", "must be a projectile name (a text), not the integer 3"}}},
      {"hero fighting",
       [](const RecordFields& f) { ActorRecord out; ActorRecord::readFighting(out, f, Section::Heroes); }, hero,
       {{"R.hiMsg[1]", "must be a text"},
        {"R.stats.health", "must be a number, not a text"},
        {"R.stats.speed", "is not a stat name"},
        {"R.stats.moveSpeed", "is missing (must be a number)"},
        {"R.stats.attackSpeed", "must be above 0 (steps and attacks are timed by it)"}}},
      {"enemy looks", [](const RecordFields& f) { ActorRecord out; ActorRecord::readLooks(out, f, Section::Enemies); },
       enemy, {{"R.texture", "is missing (must be a text)"}}},
      {"enemy fighting",
       [](const RecordFields& f) { ActorRecord out; ActorRecord::readFighting(out, f, Section::Enemies); }, enemy,
       {{"R.name", "is missing (must be a text)"},
        {"R.herd", "must be an integer, not the number 1.5"},
        {"R.effects[0]", "must be an effect entry (an object), not a text"},
        {"R.effects[1].amount", "must be a number, not a text"},
        {"R.effects[1].coolDown", "is missing (must be a number)"}}},
      {"item", [&](const RecordFields& f) { EXPECT_TRUE(ItemRecord::read(item, f).record.is_null()); }, item,
       {{"R.price", "must be a number, not a text"},
        {"R.stats.healthGrowth",
         "is not a stat an item gives (attackDamage, attackSpeed, bullet, critChance, critDamage, health, knockback, "
         "lifeSteal, moveSpeed, range)"},
        {"R.stats.bullet", "must be a projectile name (a text), not the integer 3"},
        {"R.modifiers[0]", "must be a modifier entry (an object with key, amount and duration), not the integer 3"}}},
  };
  // Reported paths start from this prefix and grow with each step inward, as in
  // R.effects[1].amount for the second effect's amount.
  const std::string path = "R";
  for (const Case& c : cases) {
    // A fresh list for each case keeps the faults of the two hero readings, and of the two enemy
    // readings, from running together.
    std::vector<FieldFault> faults;
    c.read(RecordFields(c.record, path, faults));
    std::vector<std::pair<std::string, std::string>> found;
    for (const FieldFault& f : faults) found.emplace_back(f.path, f.message);
    // The comparison covers order as well as content, so moving a check inside a reading changes
    // the result. A mismatch does not stop the loop, and the label tells which case it came from.
    EXPECT_EQ(found, c.expected) << c.what;
  }
}
