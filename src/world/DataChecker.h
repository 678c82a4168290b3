#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/RecordFields.h"
#include "world/GameContent.h"

namespace platform {
class TextureAtlas;
}

// Checks a parsed game data file against the rules the game relies on: the
// sections and their forms, the eight dungeons, the tile records and the two
// fixed maps, the keys the code looks up by name, and (with an atlas) every
// picture the data names. The game runs it at start-up and refuses to start
// on a broken file; `marrowdeep --check-data` runs it on any file.
//
// Every section the game cannot run without is required; each has its own
// method, so new rules go where they belong. The Effects, Dungeons, Tiles,
// Heroes, Enemies, Bosses, Items and Drops records are checked by running the
// game's own readings of them (EffectRecord, DungeonRecord, TileRecord,
// ActorRecord, ItemRecord, GameContent::readDrops), which
// report the fields they cannot read; the checker adds the rules beyond a field's form. Every number the game turns into
// a count, a size, a level or a time must lie in a range the game can live
// with: a value beyond it would hang the game, exhaust its memory or overflow.
class DataChecker {
 public:
  // The key path of the offending value, e.g. "Tiles.floor[3].variations", and what is wrong with it.
  using Violation = FieldFault;

  // A cell of a fixed map that the game relies on.
  struct Spot {
    int x, y;
    std::string what;  // what the game does there, for messages
    bool mustBeFloor;  // else any tile will do: the game replaces it
    bool walkable;     // a hero can stand on it once the map is built
  };

  enum class Form { Object, Array, String, Integer, Number, Boolean };

  // The range of a number the game counts, sizes, levels or times with.
  struct Range {
    double low, high;
    const char* unit;  // what the number counts, for messages: "ticks", "tiles", ...
  };

  explicit DataChecker(const nlohmann::json& data, const platform::TextureAtlas* atlas = nullptr)
      : data(data), atlas(atlas) {}

  const nlohmann::json& data;
  const platform::TextureAtlas* atlas;
  std::vector<Violation> violations;

  // Runs every rule and returns the violations, in the order of the document's sections.
  std::vector<Violation> check();

  // `--check-data [FILE]`: checks FILE, or the built-in data file, against the
  // built-in atlas; prints "PATH: message" lines to stderr or "data file OK".
  // Returns the exit code.
  static int commandLine(const std::optional<std::string>& file);
  // The largest data file read (the shipped one is about 120 KB).
  static constexpr size_t kMaxDataFileBytes = 16u << 20;

  static std::vector<Spot> baseSpots();
  static std::vector<Spot> endSpots();

  void checkGame();
  void checkWebAddresses();
  // The time away played at a start: its limit and the least that is played.
  void checkAway();
  void checkDungeons();
  void checkTiles();
  void checkTileMap(const std::string& key, const std::vector<Spot>& spots);
  void checkHeroes();
  void checkEnemies();
  void checkBosses();
  // Heroes, Enemies and Bosses beyond their pictures: the fields every actor
  // record needs and their forms, the heroes' names and greetings, the final
  // enemy's name, and all four rarities for every family a dungeon names.
  void checkActorRecords();
  void checkEffects();
  void checkItems();
  void checkItemOrder();
  void checkRarityColors();
  void checkDrops();
  void checkMessages();

  // Helpers shared by the rules.
  void fail(const std::string& path, const std::string& message);
  // The value under `key` of `object` when it has the form; records a violation and returns null otherwise.
  const nlohmann::json* field(const nlohmann::json& object, const std::string& path, const std::string& key, Form form);
  // Like `field`, but an absent key is fine.
  const nlohmann::json* optionalField(const nlohmann::json& object, const std::string& path, const std::string& key,
                                      Form form);
  const nlohmann::json* section(const std::string& key, Form form, bool required);
  bool hasForm(const nlohmann::json& value, Form form) const;
  // Whether a number lies in the range; records "must be from LOW to HIGH (UNIT)" otherwise.
  bool inRange(const nlohmann::json& value, const std::string& path, const Range& range);
  void needPicture(const std::string& path, const std::string& name);
  std::string dungeonLabel(int index) const;

  static std::string join(const std::string& path, const std::string& key);
  // The words in order, separated by commas.
  static std::string wordList(const std::set<std::string>& words);
  static std::string index(const std::string& path, size_t i);
  static std::string formName(Form form);
  static std::string typeName(const nlohmann::json& value);
  // The text under `key` of `object`, or "" when it is absent or not a text.
  static std::string textOf(const nlohmann::json& object, const std::string& key);
  static std::string cellText(int x, int y);

 private:
  class FieldRules;
  struct TileList;
  struct LootFamilies;

  // Actors, read with the game's readings: the pictures of a record (the
  // hero's own, "enemies/<family>/<texture>", its projectile's), and what it
  // fights with under the caller's `rules` and the ranges of its stats; an
  // enemy's or a boss's with the rules of its rarity, herd, AI and effects.
  void checkActorLooks(const nlohmann::json& record, const std::string& path, ActorRecord::Section section);
  ActorRecord checkActorFighting(const nlohmann::json& record, const std::string& path, ActorRecord::Section section,
                                 FieldRules& rules);
  ActorRecord checkEnemyFields(const nlohmann::json& record, const std::string& path, ActorRecord::Section section);

  // Tiles: one record of a list, its code, the dungeons it lists, its pictures,
  // and the dungeons the whole list leaves short.
  void checkTileRecord(const nlohmann::json& rec, size_t i, TileList& list);
  void checkTileCode(const nlohmann::json& code, const std::string& path, size_t i, TileList& list);
  std::set<int> tileDungeons(const nlohmann::json& dungeons, const std::string& path);
  void checkTilePictures(const std::string& path, const char* kind, const std::string& name, long long variations);
  void checkTileCoverage(const TileList& list);

  // Fixed maps: a layer's codes into `codes` (false when the layer is missing
  // or not whole), the codes the Tiles records of a kind carry (none without
  // those records), and the rules between the two layers and the spots.
  bool readMapLayer(const nlohmann::json& map, const std::string& key, const char* kind, std::vector<int>& codes);
  std::optional<std::set<long long>> tileCodes(const char* kind) const;
  void checkCellsInBothLayers(const std::string& key, const std::vector<int>& floor, const std::vector<int>& wall);
  void checkSpots(const std::string& key, const std::vector<Spot>& spots, const std::vector<int>& floor,
                  const std::vector<int>& wall);
  void checkSpotsReachable(const std::string& key, const std::vector<Spot>& spots, const std::vector<int>& floor,
                           const std::vector<int>& wall);

  // Items: `fam` is the record's item family, "" when it is missing or unknown.
  void checkFixedItems(const nlohmann::json& items);
  void checkItem(const nlohmann::json& rec, const std::string& path, const nlohmann::json* effectTypes);
  // The texture read (null when it could not be).
  void checkItemTexture(const nlohmann::json* texture, const std::string& path, const std::string& fam);
  void checkTwoHanded(const nlohmann::json& value, const std::string& path, const std::string& fam);
  void checkSpecialItemName(const std::string& name, const std::string& path, const std::string& fam,
                            const nlohmann::json* effects);

  // Drops: the lists the enemies need, the lists of the bosses.
  static LootFamilies lootFamilies(const nlohmann::json& data);
  void checkDropsFound(const nlohmann::json& drops, const LootFamilies& loot);
  void checkBossDrops(const nlohmann::json& drops, const nlohmann::json* items);
};
