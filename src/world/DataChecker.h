#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {
class TextureAtlas;
}

// Checks a parsed game data file against the rules the game relies on: the
// sections and their forms, the eight dungeons, the tile records and the two
// fixed maps, the keys the code looks up by name, and (with an atlas) every
// picture the data names. The game runs it at start-up and refuses to start
// on a broken file; `marrowdeep --check-data` runs it on any file.
//
// Sections that the game reads but that are not written yet are checked only
// when present: each has its own method, so new rules go where they belong.
class DataChecker {
 public:
  struct Violation {
    std::string path;     // key path of the offending value, e.g. "Tiles.floor[3].variations"
    std::string message;  // what is wrong with it
  };

  // A cell of a fixed map that the game relies on.
  struct Spot {
    int x, y;
    std::string what;  // what the game does there, for messages
    bool mustBeFloor;  // else any tile will do: the game replaces it
    bool walkable;     // a hero can stand on it once the map is built
  };

  enum class Form { Object, Array, String, Integer, Number, Boolean };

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

  static std::vector<Spot> baseSpots();
  static std::vector<Spot> endSpots();

  void checkGame();
  void checkWebAddresses();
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
  void needPicture(const std::string& path, const std::string& name);
  // The actor pictures of an enemy record: "enemies/<family>/<texture>" and its bullet.
  void checkEnemyRecord(const nlohmann::json& record, const std::string& path);
  void checkBulletPicture(const nlohmann::json& record, const std::string& path);
  // The stat map of an actor record: known names, numbers (a text for `bullet`),
  // health and speeds present, speeds above 0.
  void checkActorStats(const nlohmann::json& record, const std::string& path);
  // name, rarity, stats, herd, ai modules and effect entries of an enemy or boss.
  void checkEnemyFields(const nlohmann::json& record, const std::string& path);
  std::string dungeonLabel(int index) const;

  static std::string join(const std::string& path, const std::string& key);
  // The words in order, separated by commas.
  static std::string wordList(const std::set<std::string>& words);
  static std::string index(const std::string& path, size_t i);
  static std::string formName(Form form);
  static std::string typeName(const nlohmann::json& value);
  static std::string cellText(int x, int y);
};
