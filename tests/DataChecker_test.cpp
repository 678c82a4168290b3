// The data file checker: the shipped file passes, broken copies of it fail
// with the right path, and `marrowdeep --check-data` reports both.
#include "world/DataChecker.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CheckerReport.h"
#include "GameProcess.h"
#include "shell/Embed.h"
#include "world/WorldConstants.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Runs DataChecker over the shipped data, which must give no findings, and over copies spoiled by
// small edits, which must give a finding with the expected path and message. Cells are numbered
// row by row on a map 30 wide, so cell (15, 12) is 12 * 30 + 15 = 375, the index seen in the
// reported paths. The tables of cases hand their edits to expectReported, while the tests of
// picture lookups, long reports and deep nesting call the checker directly. The last test runs the
// game itself with --check-data and reads its exit code and output.
int cell(int x, int y) { return y * world::kMapWidth + x; }

}  // namespace

TEST(DataChecker, ShippedDataPassesWithTheAtlas) {
  Embed& e = shipped();
  for (const auto& err : e.errors) ADD_FAILURE() << err;
  // The checker is handed a pointer to this atlas, so a failed load stops the test here instead of
  // showing up as a crowd of missing pictures.
  ASSERT_TRUE(e.atlas.ok());
  auto found = DataChecker(e.json, &e.atlas).check();
  EXPECT_TRUE(found.empty()) << describe(found);

  // The gate stands in the base's wall line: walls on both sides, floor in front.
  const json& base = e.json["BaseTileMap"];
  // Code 0 means no tile. The gate takes up x 14 and 15 of row 19, so the walls beside it are at
  // 13 and 16, and the floor in front is in row 18.
  EXPECT_NE(base["wall"][cell(13, 19)], 0);
  EXPECT_NE(base["wall"][cell(16, 19)], 0);
  EXPECT_NE(base["floor"][cell(14, 18)], 0);
}

TEST(DataChecker, BrokenCopiesOfTheShippedFile) {
  // A case holds its name, the edit, the path to be reported and a piece of the message. One edit
  // can cause several findings: losing floor record 15 leaves dungeon 4 with a single floor and
  // also leaves code 16 in the end map without a record, so two cases share that edit.
  const BrokenCase cases[] = {
      {"floor record lost", [](json& d) { d["Tiles"]["floor"].erase(15); },  // volcanic_floor
       "Tiles.floor", "dungeon 4 (Draco's Lair) is listed by 1 floor record; it needs at least 2"},
      {"lost record's code still in a map", [](json& d) { d["Tiles"]["floor"].erase(15); }, "EndTileMap.floor[45]",
       "code 16 at cell (15, 1) names no record in Tiles.floor"},
      {"dungeon with one floor record", [](json& d) { d["Tiles"]["floor"][13]["dungeons"] = {0}; }, "Tiles.floor",
       "dungeon 6 (Dragon Nest) is listed by 1 floor record"},
      {"dungeon without a wall", [](json& d) { d["Tiles"]["wall"][3]["dungeons"] = {2}; }, "Tiles.wall",
       "dungeon 3 (King's Keep) is listed by no wall record"},
      {"duplicate tileMapId", [](json& d) { d["Tiles"]["wall"][3]["tileMapId"] = 17; }, "Tiles.wall[3].tileMapId",
       "17 is already the tileMapId of Tiles.wall[0]"},
      {"id out of place", [](json& d) { d["Tiles"]["floor"].erase(0); }, "Tiles.floor[0].id",
       "must be 0, the record's position"},
      {"wrong type", [](json& d) { d["Tiles"]["floor"][3]["variations"] = "6"; }, "Tiles.floor[3].variations",
       "must be an integer, not a text"},
      {"field missing", [](json& d) { d["Tiles"]["wall"][2].erase("rotable"); }, "Tiles.wall[2].rotable",
       "is missing (must be true or false)"},
      {"-1 with other indices",
       [](json& d) {
         // The path points at the -1 itself, entry 0, and not at the 2 beside it, which would be a
         // valid dungeon index alone.
         d["Tiles"]["floor"][5]["dungeons"] = {-1, 2};
       },
       "Tiles.floor[5].dungeons[0]", "-1 (no generated floor) must be the only entry"},
      {"not a dungeon index", [](json& d) { d["Tiles"]["floor"][5]["dungeons"] = {8}; }, "Tiles.floor[5].dungeons[0]",
       "8 is not a dungeon index (0 to 7)"},
      {"missing section", [](json& d) { d.erase("Dungeons"); }, "Dungeons", "section is missing (must be an array)"},
      {"seven dungeons", [](json& d) { d["Dungeons"].erase(7); }, "Dungeons", "must hold 8 dungeon records"},
      {"dungeon without a price", [](json& d) { d["Dungeons"][2].erase("price"); }, "Dungeons[2].price",
       "is missing (must be a number)"},
      {"resolution of three",
       [](json& d) {
         // The length is what is wrong here; the number ranges of the two entries are tested
         // further down.
         d["Game"]["resolution"] = {900, 700, 1};
       },
       "Game.resolution", "must hold two integers"},
      {"colour not in 0x form", [](json& d) { d["Game"]["bg"] = "#A7DBD8"; }, "Game.bg", "\"0xRRGGBB\""},
      {"web address without scheme", [](json& d) { d["iosUrl"] = "marrowdeep.example"; }, "iosUrl",
       "must be a web address"},
      {"away limit as a text", [](json& d) { d["Away"]["limitSeconds"] = "24h"; }, "Away.limitSeconds",
       "must be a number, not a text"},
      {"map with 899 codes", [](json& d) { d["BaseTileMap"]["floor"].erase(899); }, "BaseTileMap.floor",
       "must hold 900 cell codes (30 by 30, row by row), not 899"},
      {"map without its wall layer", [](json& d) { d["EndTileMap"].erase("wall"); }, "EndTileMap.wall",
       "is missing (must be an array)"},
      {"layer of an unknown kind", [](json& d) { d["EndTileMap"]["door"] = json::array(); }, "EndTileMap.door",
       "is not a tile kind"},
      {"code naming no record", [](json& d) { d["EndTileMap"]["wall"][0] = 99; }, "EndTileMap.wall[0]",
       "code 99 at cell (0, 0) names no record in Tiles.wall"},
      {"code that is not an integer", [](json& d) { d["EndTileMap"]["wall"][3] = 17.5; }, "EndTileMap.wall[3]",
       "must be a cell code (an integer, 0 for none), not the number 17.5"},
      {"cell in both layers", [](json& d) { d["BaseTileMap"]["wall"][cell(7, 8)] = 17; }, "BaseTileMap.wall[247]",
       "cell (7, 8) is set in both layers"},
      {"party cell made wall",
       [](json& d) {
         // Both layers have to change. With the floor code left in place the cell would be set in
         // both layers, which is a different finding, tested by the case for cell (7, 8).
         d["BaseTileMap"]["floor"][cell(15, 12)] = 0;
         d["BaseTileMap"]["wall"][cell(15, 12)] = 17;
       },
       "BaseTileMap.floor[375]", "cell (15, 12), where the heroes are placed, must be floor; it is wall"},
      {"boss cell made empty", [](json& d) { d["EndTileMap"]["floor"][cell(16, 16)] = 0; }, "EndTileMap.floor[496]",
       "cell (16, 16), where the final boss stands, must be floor; it is empty"},
      {"door cell without a tile", [](json& d) { d["BaseTileMap"]["floor"][cell(23, 14)] = 0; },
       "BaseTileMap.floor[443]", "cell (23, 14), the door to dungeon 1, must hold a tile"},
      {"door walled in",
       [](json& d) {
         // The door at (11, 7) stays as it is; only the cell next to it in row 8 is closed. The
         // finding is about the walk from (14, 11), not about one cell's code, so its path names
         // just the map.
         d["BaseTileMap"]["floor"][cell(11, 8)] = 0;
         d["BaseTileMap"]["wall"][cell(11, 8)] = 17;
       },
       "BaseTileMap", "cell (11, 7), the door to dungeon 2, cannot be reached on foot from cell (14, 11)"},
      {"gate walled in",
       [](json& d) {
         // Both cells in front of the gate must be closed. The halves lie side by side, so one
         // open cell would still lead to the other half.
         for (int x : {14, 15}) {
           d["BaseTileMap"]["floor"][cell(x, 18)] = 0;
           d["BaseTileMap"]["wall"][cell(x, 18)] = 17;
         }
       },
       "BaseTileMap", "cell (15, 19), the right half of the gate, cannot be reached on foot"},
      {"end corridor blocked",
       [](json& d) {
         // These cells are emptied rather than walled: a cell without a tile stops the walk just
         // as a wall does. Row 4 has to be cut at all three cells to part (15, 1) from the boss at
         // (16, 16).
         for (int x : {14, 15, 16}) d["EndTileMap"]["floor"][cell(x, 4)] = 0;
       },
       "EndTileMap", "cell (16, 16), where the final boss stands, cannot be reached on foot from cell (15, 1)"},
      {"fixed enemy missing",
       [](json& d) {
         // Nested braces whose entries are pairs starting with a text become a JSON object, so
         // this is one record under the key rat. Replacing the whole section removes whiskerlord
         // along with the rest.
         d["Enemies"] = {{"rat", {{"texture", "rat"}, {"family", "animal"}}}};
       },
       "Enemies.whiskerlord", "is missing (the game looks this enemy up by name)"},
      {"dungeon family without enemies",
       [](json& d) {
         // The same edit seen from the other side: the only family left is animal, so a dungeon
         // that asks for weird enemies has none to draw from.
         d["Enemies"] = {{"rat", {{"texture", "rat"}, {"family", "animal"}}}};
       },
       "Dungeons[1].enemies", "no record in Enemies has the family \"weird\""},
      {"boss key that is not a text", [](json& d) { d["Bosses"][3]["key"] = 3; }, "Bosses[3].key",
       "must be a text, not the integer 3"},
      {"fixed item missing", [](json& d) { d["Items"] = json::object(); }, "Items.ring_night",
       "is missing (the game looks this item up by name)"},
      {"drop naming no item",
       [](json& d) {
         // Items is emptied first, so the key in the drop list is certain to have no record.
         d["Items"] = json::object();
         d["Drops"] = {{"animal", {{"common", {"sword"}}}}};
       },
       "Drops.animal.common[0]", "\"sword\" names no record in Items"},
      {"drop list of a rarity no enemy has",
       [](json& d) { d["Drops"]["animal"]["combine"] = d["Drops"]["animal"]["common"]; }, "Drops.animal.combine",
       "\"combine\" is not an enemy rarity"},
      {"drop list that is no list", [](json& d) { d["Drops"]["animal"]["epic"] = "sword"; }, "Drops.animal.epic",
       "must be a list of item keys (an array), not a text"},
      {"empty drop list", [](json& d) { d["Drops"]["animal"]["uncommon"] = json::array(); },
       "Drops.animal.uncommon", "must not be empty: a drop is drawn from it"},
      {"drop entry that is no text", [](json& d) { d["Drops"]["animal"]["legendary"][2] = 3; },
       "Drops.animal.legendary[2]", "must be an item key (a text), not the integer 3"},
      {"unknown effect kind", [](json& d) { d["Effects"]["curse"]["effect"] = "hex"; }, "Effects.curse.effect",
       "\"hex\" is not one of"},
      {"effect reaching nobody", [](json& d) { d["Effects"]["healParty"].erase("filter"); }, "Effects.healParty",
       "needs a \"target\" or a \"filter\""},
      {"effect lasting no time", [](json& d) { d["Effects"]["burn"]["duration"] = 0; }, "Effects.burn.duration",
       "must be above 0"},
      {"message list with a number",
       [](json& d) {
         // A text followed by a number is no list of pairs, so this becomes an array of two
         // entries, and entry 1 is the one refused.
         d["IntroMsg"] = {"Hello", 3};
       },
       "IntroMsg[1]", "must be a text, not the integer 3"},
  };
  // The unedited file must come out empty first; otherwise a finding it already had could make a
  // case below pass without its edit being noticed.
  auto baseline = DataChecker(shipped().json).check();
  ASSERT_TRUE(baseline.empty()) << describe(baseline);
  expectReported(cases);
}

// Numbers the game turns into counts, sizes, levels and times have ranges it
// can live with; huge, tiny and negative values are refused by name.
TEST(DataChecker, NumbersTheGameCountsWithAreBounded) {
  // Kept as JSON values so that signed and unsigned stay distinct. The largest unsigned number
  // would turn into -1 if it were read as a signed 64-bit one, and must still be refused as out of
  // range.
  const json kMaxInt64 = std::numeric_limits<int64_t>::max();
  const json kMaxUint64 = std::numeric_limits<uint64_t>::max();
  // Values are chosen to slip through careless conversions as well as to be far too large.
  // 4294967313 is 2^32 + 17, so cut down to 32 bits it would be 17, a code that Tiles.wall really
  // has. A herd of 17 is just one above its limit, and the path range limit of 900 equals the
  // number of cells on a 30 by 30 map.
  const BrokenCase cases[] = {
      {"herd of 2^63-1", [&](json& d) { d["Enemies"]["rat"]["herd"] = kMaxInt64; }, "Enemies.rat.herd",
       "must be from 1 to 16 (enemies in a group), not 9223372036854775807"},
      {"herd of 2^64-1", [&](json& d) { d["Enemies"]["rat"]["herd"] = kMaxUint64; }, "Enemies.rat.herd",
       "must be from 1 to 16"},
      {"herd of a million", [](json& d) { d["Enemies"]["rat"]["herd"] = 1000000; }, "Enemies.rat.herd",
       "must be from 1 to 16"},
      {"boss herd", [](json& d) { d["Bosses"][0]["herd"] = 17; }, "Bosses[0].herd", "must be from 1 to 16"},
      {"huge health growth", [](json& d) { d["Enemies"]["rat"]["stats"]["healthGrowth"] = 1e308; },
       "Enemies.rat.stats.healthGrowth", "must be from 0 to 1000000 (life points a level), not 1e+308"},
      {"negative health growth", [](json& d) { d["Heroes"]["healer"]["stats"]["healthGrowth"] = -5; },
       "Heroes.healer.stats.healthGrowth", "must be from 0 to 1000000"},
      {"huge knockback", [](json& d) { d["Heroes"]["warrior"]["stats"]["knockback"] = 1e308; },
       "Heroes.warrior.stats.knockback", "must be from 0 to 30 (tiles)"},
      {"huge health", [](json& d) { d["Bosses"][2]["stats"]["health"] = 1e300; }, "Bosses[2].stats.health",
       "must be from 1 to 10000000 (life points)"},
      {"huge damage", [](json& d) { d["Enemies"]["bat"]["stats"]["attackDamage"] = 1e20; },
       "Enemies.bat.stats.attackDamage", "must be from 0 to 10000000 (life points a hit)"},
      {"vanishing attack speed", [](json& d) { d["Enemies"]["rat"]["stats"]["attackSpeed"] = 1e-300; },
       "Enemies.rat.stats.attackSpeed", "must be from 0.01 to 60 (attacks are timed by it)"},
      {"vanishing move speed", [](json& d) { d["Heroes"]["archer"]["stats"]["moveSpeed"] = 1e-300; },
       "Heroes.archer.stats.moveSpeed", "must be from 0.01 to 15 (steps are timed by it)"},
      {"range beyond reach", [](json& d) { d["Enemies"]["rat"]["stats"]["range"] = 1e9; }, "Enemies.rat.stats.range",
       "must be from 1 to 8 (path steps)"},
      {"path range beyond the map", [](json& d) { d["Enemies"]["rat"]["stats"]["pathRange"] = -1; },
       "Enemies.rat.stats.pathRange", "must be from 1 to 900 (path steps)"},
      {"enemy effect cool-down", [](json& d) { d["Enemies"]["snake"]["effects"][0]["coolDown"] = 1e308; },
       "Enemies.snake.effects[0].coolDown", "must be from 0 to 216000 (ticks), not 1e+308"},
      {"negative enemy effect cool-down", [](json& d) { d["Enemies"]["snake"]["effects"][0]["coolDown"] = -1; },
       "Enemies.snake.effects[0].coolDown", "must be from 0 to 216000 (ticks)"},
      {"enemy effect amount", [](json& d) { d["Enemies"]["snake"]["effects"][0]["amount"] = 1e30; },
       "Enemies.snake.effects[0].amount", "must be from 0 to 10000000 (life points)"},
      {"item effect cool-down", [](json& d) { d["Items"]["ring_heal"]["effects"][0]["coolDown"] = 1e308; },
       "Items.ring_heal.effects[0].coolDown", "must be from 0 to 216000 (ticks)"},
      {"effect lasting for ever", [&](json& d) { d["Effects"]["burn"]["duration"] = kMaxInt64; },
       "Effects.burn.duration", "must be from 1 to 216000 (ticks)"},
      {"effect reaching across worlds", [](json& d) { d["Effects"]["curse"]["range"] = 1e12; }, "Effects.curse.range",
       "must be from 0 to 30 (tiles)"},
      {"modifier lasting for ever",
       [&](json& d) {
         // The outer braces make a list and the inner ones a single modifier object, which is why
         // the path has the index 0 before the duration.
         d["Items"]["usable_healing_potion"]["modifiers"] = {
             {{"key", "protection"}, {"amount", 0.5}, {"duration", kMaxUint64}}};
       },
       "Items.usable_healing_potion.modifiers[0].duration", "must be from 1 to 216000 (ticks)"},
      {"item level", [](json& d) { d["Items"]["ring_heal"]["level"] = 1000000000; }, "Items.ring_heal.level",
       "must be from 1 to 999 (levels)"},
      {"item stack", [](json& d) { d["Items"]["ring_heal"]["amount"] = 5000; }, "Items.ring_heal.amount",
       "must be from 1 to 999 (units in a stack)"},
      {"item charges", [&](json& d) { d["Items"]["ring_heal"]["charges"] = kMaxInt64; }, "Items.ring_heal.charges",
       "must be from 0 to 999 (charges)"},
      {"item knockback",
       [](json& d) {
         // The item's stats are replaced by this one entry. The limit of 30 tiles is the same as
         // for a hero's knockback.
         d["Items"]["ring_heal"]["stats"] = {{"knockback", 1e100}};
       },
       "Items.ring_heal.stats.knockback", "must be from 0 to 30 (tiles)"},
      {"item health",
       [](json& d) {
         // An item's health may be negative, down to -10000000, unlike a boss's, which starts at
         // 1. Only the size of this number is wrong, not its sign.
         d["Items"]["ring_heal"]["stats"] = {{"health", -1e100}};
       },
       "Items.ring_heal.stats.health", "must be from -10000000 to 10000000 (life points)"},
      {"picture variants", [&](json& d) { d["Tiles"]["wall"][0]["variations"] = kMaxInt64; },
       "Tiles.wall[0].variations", "must be from 1 to 64 (pictures)"},
      {"tile code", [](json& d) { d["Tiles"]["wall"][0]["tileMapId"] = 4294967313LL; }, "Tiles.wall[0].tileMapId",
       "must be from 1 to 9999 (tile codes)"},
      {"cell code", [](json& d) { d["EndTileMap"]["wall"][0] = 4294967313LL; }, "EndTileMap.wall[0]",
       "must be a cell code (an integer, 0 for none), not the integer 4294967313"},
      {"resolution", [&](json& d) { d["Game"]["resolution"][0] = kMaxUint64; }, "Game.resolution[0]",
       "must be from 1 to 16384 (pixels)"},
      {"time away played", [](json& d) { d["Away"]["minimumSeconds"] = -60; }, "Away.minimumSeconds",
       "must be from 0 to 604800 (seconds)"},
  };
  expectReported(cases);
}

// Without these the game would start with nobody to play, nothing to find or
// nobody to fight; they are never optional.
TEST(DataChecker, SectionsTheGameCannotRunWithout) {
  // Some cases remove two sections at once. ItemOrder and Drops must be reported even when Items
  // is gone too, so one missing section must not silence the findings about another.
  const BrokenCase cases[] = {
      {"no heroes", [](json& d) { d.erase("Heroes"); }, "Heroes", "section is missing (must be an object)"},
      {"no items", [](json& d) { d.erase("Items"); }, "Items", "section is missing (must be an object)"},
      {"no items, no sort ranks", [](json& d) { d.erase("Items"), d.erase("ItemOrder"); }, "ItemOrder",
       "section is missing (must be an object)"},
      {"no enemies", [](json& d) { d.erase("Enemies"); }, "Enemies", "section is missing (must be an object)"},
      {"no bosses", [](json& d) { d.erase("Bosses"); }, "Bosses", "section is missing (must be an array)"},
      {"no effects", [](json& d) { d.erase("Effects"); }, "Effects", "section is missing (must be an object)"},
      {"no drops", [](json& d) { d.erase("Items"), d.erase("Drops"); }, "Drops", "section is missing"},
  };
  expectReported(cases);
}

TEST(DataChecker, PicturesAreCheckedOnlyWithAnAtlas) {
  Embed& e = shipped();
  // A copy, because shipped() hands out a reference and an edit through it would reach whoever
  // uses the same data next.
  json broken = e.json;
  // Pictures are numbered from 0, so four of them end at bog_green3. Six variations ask for
  // bog_green4 and bog_green5 as well, and the two are reported in one finding: the first by name,
  // the other as 1 more.
  broken["Tiles"]["floor"][0]["variations"] = 6;  // bog_green has four pictures
  broken["Heroes"]["healer"]["texture"] = "nobody";
  // A bullet is looked up under bullet/, while the hero's texture above is looked up by its plain
  // name.
  broken["Heroes"]["archer"]["stats"]["bullet"] = "pebble";
  // Keeps only the findings about pictures, so anything else these edits might cause does not
  // disturb the count. The element type is taken from the list itself, with its reference and
  // const removed.
  auto pictureFaults = [](const auto& all) {
    std::vector<std::decay_t<decltype(all[0])>> out;
    for (const auto& v : all) {
      if (v.message.find("the atlas has no picture") != std::string::npos) out.push_back(v);
    }
    return out;
  };
  auto found = pictureFaults(DataChecker(broken, &e.atlas).check());
  EXPECT_TRUE(reports(found, "Tiles.floor[0]", "the atlas has no picture 'floor/bog_green4' (nor 1 more"))
      << describe(found);
  EXPECT_TRUE(reports(found, "Heroes.healer.texture", "the atlas has no picture 'nobody'")) << describe(found);
  EXPECT_TRUE(reports(found, "Heroes.archer.stats.bullet", "the atlas has no picture 'bullet/pebble'"))
      << describe(found);
  // Four pictures are missing but three findings are expected, since the two tile pictures share
  // one.
  EXPECT_EQ(found.size(), 3u) << describe(found);
  // The same broken data without an atlas gives no picture findings, because there is nothing to
  // look the names up in.
  EXPECT_TRUE(pictureFaults(DataChecker(broken).check()).empty());
}

TEST(DataChecker, BrokenCellLayerIsReportedBriefly) {
  json broken = shipped().json;
  // All 900 wall cells get a code without a record. Five are reported one by one and the other 895
  // in a single closing line.
  for (auto& code : broken["BaseTileMap"]["wall"]) code = 99;
  auto found = DataChecker(broken).check();
  int lines = 0;
  // rfind with position 0 matches only at the start of the path, so this counts the findings for
  // the layer and for cells in it. The limit of 6 is the five cells plus the closing line.
  for (const auto& v : found) lines += v.path.rfind("BaseTileMap.wall", 0) == 0;
  EXPECT_LE(lines, 6) << describe(found);
  EXPECT_TRUE(reports(found, "BaseTileMap.wall", "895 more cell codes name no record in Tiles.wall"))
      << describe(found);
}

// A file can nest a value far deeper than any record: the check reads it
// where it lies and reports it, without copying it (a copy recurses once a
// level and overflows the stack).
TEST(DataChecker, AValueNestedFarTooDeepIsReportedNotCopied) {
  json broken = shipped().json;
  json deep = json::array();
  // Follows the innermost array. The pointer stays good because each array gets just one entry,
  // and later additions go into the new array without moving its parent's storage.
  json* inner = &deep;
  for (int i = 0; i < 30000; ++i) {
    inner->push_back(json::array());
    inner = &inner->back();
  }
  // Moved in, since copying the nested value here would already run into the deep recursion.
  broken["Tiles"]["floor"][0]["name"] = std::move(deep);
  auto found = DataChecker(broken).check();
  EXPECT_TRUE(reports(found, "Tiles.floor[0].name", "must be a text, not an array")) << describe(found);
}

TEST(DataChecker, DocumentThatIsNotAnObject) {
  auto found = DataChecker(json::array({1, 2})).check();
  // Exactly one finding: the check ends at the wrong kind of document and does not go on to list
  // every section as missing.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].path, "(document)");
  EXPECT_EQ(found[0].message, "must be one JSON object of sections, not an array");
}

namespace {

using CheckRun = GameRun;

// The arguments are appended as they stand, so a path must come already quoted. With empty
// arguments the game checks its built-in data.
CheckRun checkData(const std::string& args) { return runGame("--check-data " + args); }

// A temporary folder that lasts as long as the object. The process id in its name keeps test
// processes running side by side out of each other's files, and removal takes an error code so
// that the destructor does not throw.
struct DataFolder {
  fs::path path = fs::temp_directory_path() / ("marrowdeep-data-" + std::to_string(::getpid()));
  DataFolder() { fs::create_directories(path); }
  ~DataFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  // The stream is a temporary, so the file is flushed and closed at the end of that statement,
  // before the game is started on it. The path comes back in single quotes, ready for the command
  // line.
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(path / name, std::ios::binary) << text;
    return "'" + (path / name).string() + "'";
  }
};

}  // namespace

TEST(DataChecker, CommandLine) {
  DataFolder dir;
  json good = shipped().json;

  CheckRun builtIn = checkData("");
  EXPECT_EQ(builtIn.exitCode, 0) << builtIn.output;
  EXPECT_EQ(builtIn.output, "data file OK\n");

  CheckRun file = checkData(dir.write("good.json", good.dump()));
  EXPECT_EQ(file.exitCode, 0) << file.output;
  EXPECT_EQ(file.output, "data file OK\n");

  json broken = good;
  broken["Tiles"]["floor"][3]["variations"] = "6";
  // The second fault lies in another section, so the run must go on past the first one. Cell (14,
  // 11) is 11 * 30 + 14 = 344.
  broken["BaseTileMap"]["floor"][cell(14, 11)] = 0;
  CheckRun bad = checkData(dir.write("broken.json", broken.dump()));
  EXPECT_EQ(bad.exitCode, 1);
  // The added line break lets the searches below demand that a finding starts its line, even when
  // it is the very first line of the output.
  std::string lines = "\n" + bad.output;
  EXPECT_NE(lines.find("\nTiles.floor[3].variations: must be an integer, not a text\n"), std::string::npos)
      << bad.output;
  EXPECT_NE(lines.find("\nBaseTileMap.floor[344]: cell (14, 11), where the heroes are placed, must be floor"),
            std::string::npos)
      << bad.output;
  EXPECT_EQ(bad.output.find("data file OK"), std::string::npos);

  // Files that cannot be checked at all: one line each.
  struct Unusable {
    // The folder and the absent file are passed as plain paths, while the other two are written as
    // the array is filled. The first 200 characters of the good file end in the middle of its
    // JSON; the list parses, but is not an object.
    std::string arg, message;
  } unusable[] = {
      {"'" + (dir.path / "absent.json").string() + "'", "cannot read the data file"},
      {"'" + dir.path.string() + "'", "it is a folder"},
      {dir.write("cut.json", good.dump().substr(0, 200)), "is not valid JSON: "},
      {dir.write("list.json", "[1, 2]"), "must be one JSON object of sections, not an array"},
  };
  for (const auto& u : unusable) {
    CheckRun r = checkData(u.arg);
    EXPECT_EQ(r.exitCode, 1) << u.arg;
    // These messages start with the program's name, whereas findings about the data start with a
    // path.
    EXPECT_EQ(r.output.rfind("marrowdeep: ", 0), 0u) << r.output;
    EXPECT_NE(r.output.find(u.message), std::string::npos) << r.output;
    // The first line break must also be the last character, which means one complete line. Empty
    // output would give npos on both sides, so it is the prefix check above that rules it out.
    EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
  }
}
