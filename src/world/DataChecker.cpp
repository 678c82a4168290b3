/*
 * Checks a parsed game data document section by section and gathers broken rules as pairs of key
 * path and message, so one run can report many of them. commandLine() reads and parses the text,
 * loads the picture atlas and runs check(), which calls the section checks in a fixed order; they
 * share the `violations` list, filled by fail() and by the record readers that are handed it.
 * Records go through read functions such as ItemRecord::read, and FieldRules hooks add the further
 * rules while the fields are being read. A check that compares two sections looks the other one up
 * again and stays silent when it is absent or malformed. Without an atlas the picture rules are
 * skipped.
 */
#include "world/DataChecker.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "actors/AIModule.h"
#include "actors/EffectRecord.h"
#include "actors/EffectKind.h"
#include "actors/StatModifier.h"
#include "actors/Stats.h"
#include "items/ItemFamily.h"
#include "items/ItemRecord.h"
#include "items/Rarity.h"
#include "platform/app/Resources.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureAtlas.h"
#include "platform/system/MessageText.h"
#include "platform/system/RegularFile.h"
#include "core/MyUtils.h"
#include "core/RecordFields.h"
#include "world/GameContent.h"
#include "world/WorldConstants.h"

using nlohmann::json;

namespace {

// Most rules report every offending value; the per-cell rules of a map stop
// after a few lines so that one wrong layer does not bury the rest.
constexpr int kCellReportsPerRule = 5;

// The ranges of the numbers the game counts, sizes, levels and times with.
using Range = DataChecker::Range;
constexpr double kMostLife = 1e7;              // life points of a record, a hit, a heal
constexpr double kMostGrowth = 1e6;            // life points gained a level
// 60 * 60 * 60 is 216,000 ticks, which makes one second 60 ticks. It is the upper end of both the
// cool-down and the duration range.
constexpr double kLongestTime = 60 * 60 * 60;  // ticks: an hour of play
// Bounds the codes of tile records and the cells of a map alike. A cell above it is counted as
// badly formed rather than as an unknown code, and what passes fits an int when readMapLayer()
// converts it.
constexpr double kHighestTileCode = 9999;
constexpr Range kResolution{1, 16384, "pixels"};
constexpr Range kTileCode{1, kHighestTileCode, "tile codes"};
constexpr Range kVariations{1, 64, "pictures"};
constexpr Range kHerd{1, 16, "enemies in a group"};
constexpr Range kCoolDown{0, kLongestTime, "ticks"};
constexpr Range kDuration{1, kLongestTime, "ticks"};
constexpr Range kEffectAmount{0, kMostLife, "life points"};
constexpr Range kEffectReach{0, world::kMapWidth, "tiles"};
constexpr Range kItemLevel{1, 999, "levels"};
constexpr Range kStack{1, 999, "units in a stack"};
constexpr Range kCharges{0, 999, "charges"};
// Seven days of 24 hours of 3600 seconds: 604,800 seconds. Zero is allowed.
constexpr Range kAwayLimit{0, 7 * 24 * 3600, "seconds"};

// The stats of hero and enemy records that become life, ticks or path lengths.
const std::map<std::string, Range>& actorStatRanges() {
  // Built on the first call and kept until the program ends. checkActorFighting() hands the
  // c_str() of these keys to FieldRules, which stores the bare pointer, so the map must not become
  // a temporary or be changed later.
  static const std::map<std::string, Range> ranges{
      {"health", {1, kMostLife, "life points"}},
      {"healthGrowth", {0, kMostGrowth, "life points a level"}},
      {"attackDamage", {0, kMostLife, "life points a hit"}},
      {"attackDamageGrowth", {0, kMostGrowth, "life points a hit, a level"}},
      {"attackSpeed", {0.01, 60, "attacks are timed by it"}},
      {"moveSpeed", {0.01, 15, "steps are timed by it"}},
      {"range", {1, 8, "path steps"}},
      {"knockback", {0, world::kMapWidth, "tiles"}},
      {"pathRange", {1, world::kMapCells, "path steps"}}};
  return ranges;
}

// The bonuses of item records that are added to those stats.
const std::map<std::string, Range>& itemStatRanges() {
  // Health, damage and range run below zero because an item may take away as well as add;
  // knockback starts at 0. As with the actor ranges, the rules in checkItem() keep pointers to
  // these key strings, so the map has to stay static.
  static const std::map<std::string, Range> ranges{{"health", {-kMostLife, kMostLife, "life points"}},
                                                   {"attackDamage", {-kMostLife, kMostLife, "life points a hit"}},
                                                   {"range", {-8, 8, "path steps"}},
                                                   {"knockback", {0, world::kMapWidth, "tiles"}}};
  return ranges;
}

// Records the first parse error of a text that did not parse.
struct ParseErrorProbe : nlohmann::json_sax<json> {
  // Stays empty until parse_error() runs. The other events return true and drop their values,
  // which lets the parser run on to the place where the text breaks.
  std::string message;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    // The exception object belongs to the parser, so its text is copied. Returning false ends the
    // parse at this first error.
    message = ex.what();
    return false;
  }
};

// The four steps between neighbouring cells of a map.
constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Column and row are tested apart because a cell number alone hides the edge: one step right from
// the last cell of row 0 gives the number kMapWidth, which is the first cell of row 1.
bool insideMap(int x, int y) { return x >= 0 && y >= 0 && x < world::kMapWidth && y < world::kMapHeight; }

// The cells of a map the heroes reach on foot from `start`, crossing open cells only.
std::vector<char> cellsReachedFrom(int start, const std::vector<char>& open) {
  // A breadth-first walk. `start` must be a cell number inside the map; it counts as reached
  // without a look at its own `open` flag, so the caller tests that first.
  std::vector<char> reached(world::kMapCells, 0);
  std::deque<int> queue{start};
  reached[start] = 1;
  while (!queue.empty()) {
    int k = queue.front();
    queue.pop_front();
    for (const auto& d : kSteps) {
      // A cell number is row * width + column, so the remainder gives the column and the quotient
      // the row; the step is added to each before the edge test.
      int x = k % world::kMapWidth + d[0], y = k / world::kMapWidth + d[1];
      if (!insideMap(x, y)) continue;
      int n = y * world::kMapWidth + x;
      if (open[n] && !reached[n]) {
        // Marked when queued and not when taken out, so a cell enters the queue at most once and
        // the loop ends even where paths form rings.
        reached[n] = 1;
        queue.push_back(n);
      }
    }
  }
  return reached;
}

// The written names of an enum's values, as the game reads them.
template <NamedEnum E>
std::set<std::string> namesOf() {
  // The set sorts the names, which also fixes the order in which wordList() prints them in
  // messages.
  std::set<std::string> names;
  for (const auto& [value, written] : EnumNames<E>::table) names.insert(written);
  return names;
}

// The written names of some of an enum's values.
template <NamedEnum E, std::size_t N>
std::set<std::string> namesOf(const E (&values)[N]) {
  std::set<std::string> names;
  for (E value : values) names.insert(name(value));
  return names;
}

const std::set<std::string>& itemFamilies() {
  static const std::set<std::string> families = namesOf<ItemFamily>();
  return families;
}

// The families whose items are drawn on the heroes who wear them.
const std::set<std::string>& wornFamilies() {
  static const std::set<std::string> worn = namesOf(kWornFamilies);
  return worn;
}

const std::set<std::string>& rarityNames() {
  // Taken from kRecordRarities, the same list checkActorRecords() walks, while checkRarityColors()
  // goes through the whole Rarity table. A name that is only in that table is not accepted as the
  // rarity of a record.
  static const std::set<std::string> rarities = namesOf(kRecordRarities);
  return rarities;
}

const std::set<std::string>& aiModules() {
  static const std::set<std::string> modules = namesOf<AIModule>();
  return modules;
}

// The section `key` when it is of the form, else null.
const json* sectionOf(const json& data, const char* key, bool (json::*is)() const noexcept) {
  // Reports nothing itself: it serves rules that compare one section with another, and the
  // section's own check speaks about a missing or malformed one. Callers take null as "cannot
  // compare" and skip the rule.
  const json* value = RecordFields(data).peek(key);
  return value && (value->*is)() ? value : nullptr;
}

// The family of the Items record `key`; "" when there is none.
std::string itemFamily(const json* items, const std::string& key) {
  // The contains() test has to come before the [] below, because reading a missing key of a const
  // json object with [] is undefined. A record that is no object, or whose family is no text, also
  // gives "".
  if (!items || !items->contains(key)) return "";
  const json& rec = (*items)[key];
  return rec.is_object() && rec.contains("family") && rec["family"].is_string() ? rec["family"].get<std::string>() : "";
}
}  // namespace

// The checker's rules for the fields of a record beyond their forms, by key:
// each runs when its field has been read (with the value, or null when it was
// absent or not of its form), so that the findings come in the record's order.
class DataChecker::FieldRules : public RecordFields::AfterRead {
 public:
  using Rule = std::function<void(const json* value)>;
  // The pairs are copied but the keys stay bare pointers, so they must be literals or strings that
  // outlive this object. Rules usually capture locals of the check that builds them, which ties
  // the object to that call.
  FieldRules(std::initializer_list<std::pair<const char*, Rule>> rules = {}) : rules_(rules) {}

  void add(const char* key, Rule rule) { rules_.emplace_back(key, std::move(rule)); }
  // The rules for the records nested under `key` (a record, or each entry of
  // a list); `path` is told the key path of each as it is read.
  FieldRules& within(const char* key, FieldRules& rules, std::string& path) {
    // Stores addresses only: `rules` and `path` must live until the record has been read. Rules
    // added to the nested object afterwards still count. Returning *this allows the chain in
    // checkItem().
    inner_.push_back({key, &rules, &path});
    return *this;
  }

  void field(const char* key, const json* value) override {
    // Keys are compared by their characters, since equal keys may have different addresses. The
    // loop does not stop at a match: several rules for one key run in the order they were added,
    // and each also runs with a null value.
    for (const auto& [ruled, rule] : rules_) {
      if (std::strcmp(ruled, key) == 0) rule(value);
    }
  }

  AfterRead* inner(const char* key, const std::string& path) override {
    for (const Inner& nested : inner_) {
      // The path is written before the rules are handed out, because they captured that variable
      // by reference and build their messages from it. For the second entry of an item's effects
      // it would hold the item's path followed by ".effects[1]". The first entry with the key
      // wins, and null means there are no extra rules for that nested record.
      if (std::strcmp(nested.key, key) != 0) continue;
      *nested.path = path;
      return nested.rules;
    }
    return nullptr;
  }

 private:
  struct Inner {
    const char* key;
    FieldRules* rules;
    std::string* path;
  };
  // Bare key pointers, compared by content in field(). They are not owned here.
  std::vector<std::pair<const char*, Rule>> rules_;
  std::vector<Inner> inner_;
};

std::vector<DataChecker::Violation> DataChecker::check() {
  // Clearing first makes a repeated call start afresh instead of adding to the earlier findings.
  // The caller receives a copy of the list.
  violations.clear();
  // The section checks look their parts up by key, which needs an object, so any other document
  // ends here with a single finding.
  if (!data.is_object()) {
    fail("(document)", "must be one JSON object of sections, not " + typeName(data));
    return violations;
  }
  // The order of the calls is the order of the report. The cross-section rules do not need an
  // earlier check to have passed; they fetch what they compare with from `data` again.
  checkGame();
  checkWebAddresses();
  checkAway();
  checkDungeons();
  checkTiles();
  checkTileMap("BaseTileMap", baseSpots());
  checkTileMap("EndTileMap", endSpots());
  checkHeroes();
  checkEnemies();
  checkBosses();
  checkActorRecords();
  checkEffects();
  checkItems();
  checkItemOrder();
  checkRarityColors();
  checkDrops();
  checkMessages();
  return violations;
}

std::vector<DataChecker::Spot> DataChecker::baseSpots() {
  // The order matters: checkSpotsReachable() walks from the first entry, (14, 11), to the others.
  // The halves of the gate set neither flag, so a tile of either layer satisfies them and it is
  // enough to reach a cell beside them. The places of the heroes set both, so they need a floor
  // tile and must be reached themselves.
  return {{14, 11, "where the heroes are placed", true, true}, {15, 11, "where the heroes are placed", true, true},
          {14, 12, "where the heroes are placed", true, true}, {15, 12, "where the heroes are placed", true, true},
          {6, 14, "the door to dungeon 0", false, true},       {23, 14, "the door to dungeon 1", false, true},
          {11, 7, "the door to dungeon 2", false, true},       {18, 7, "the door to dungeon 3", false, true},
          {14, 19, "the left half of the gate", false, false}, {15, 19, "the right half of the gate", false, false}};
}

std::vector<DataChecker::Spot> DataChecker::endSpots() {
  // The heroes' start comes first because the walk begins there. Both spots must be floor, and the
  // boss's own cell must be reached, not just one next to it.
  return {{15, 1, "where the heroes start", true, true}, {16, 16, "where the final boss stands", true, true}};
}

// ---------------------------------------------------------------------------
// The sections of the dungeon world.

void DataChecker::checkGame() {
  const json* game = section("Game", Form::Object, true);
  if (!game) return;
  if (const json* res = field(*game, "Game", "resolution", Form::Array)) {
    if (res->size() != 2) {
      fail("Game.resolution", "must hold two integers (width, height), not " + std::to_string(res->size()) + " values");
    } else {
      for (size_t i = 0; i < 2; ++i) {
        const json& v = (*res)[i];
        // The sign is tested on the double, because a huge unsigned number read as a signed
        // integer could come out negative. Zero, negatives and fractions get this message;
        // positive integers go on to the upper limit of 16384.
        if (!v.is_number_integer() || v.get<double>() <= 0) {
          fail(index("Game.resolution", i), "must be a positive integer, not " + typeName(v));
        } else {
          inRange(v, index("Game.resolution", i), kResolution);
        }
      }
    }
  }
  if (const json* bg = field(*game, "Game", "bg", Form::String)) {
    const std::string& s = bg->get_ref<const std::string&>();
    // Eight characters are the "0x" and six hex digits, and the digit search starts at position 2
    // to pass over the x. "0x1A2B3C" passes, "0x1A2B" fails on its length and "0x1A2B3G" on its
    // last character.
    bool ok = s.size() == 8 && s.compare(0, 2, "0x") == 0 &&
              s.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
    if (!ok) fail("Game.bg", "must be a colour written as \"0xRRGGBB\", not \"" + s + "\"");
  }
}

void DataChecker::checkWebAddresses() {
  for (const char* key : {"SponsorUrl", "androidUrl", "iosUrl"}) {
    const json* url = section(key, Form::String, true);
    if (!url) continue;
    const std::string& s = url->get_ref<const std::string&>();
    // rfind() with position 0 can match only at the start, so it works as a prefix test. The two
    // prefixes are 8 and 7 characters long, and the size tests ask for at least one character
    // after them.
    bool ok = (s.rfind("https://", 0) == 0 && s.size() > 8) || (s.rfind("http://", 0) == 0 && s.size() > 7);
    if (!ok) fail(key, "must be a web address starting with https:// or http://, not \"" + s + "\"");
  }
}

void DataChecker::checkAway() {
  // The section and both of its fields may be left out without a finding; only a wrong form or a
  // value outside 0 to 604,800 is reported.
  const json* away = section("Away", Form::Object, false);
  if (!away) return;
  for (const char* key : {"limitSeconds", "minimumSeconds"}) {
    if (const json* v = optionalField(*away, "Away", key, Form::Number)) inRange(*v, join("Away", key), kAwayLimit);
  }
}

void DataChecker::checkDungeons() {
  const json* list = section("Dungeons", Form::Array, true);
  if (!list) return;
  // A wrong count does not end the check: the loop below goes by the list's real size, so the
  // records that are there still get their own findings.
  if (list->size() != world::kDungeonCount) {
    fail("Dungeons", "must hold " + std::to_string(world::kDungeonCount) +
                         " dungeon records, one per dungeon index, not " + std::to_string(list->size()));
  }
  // The families that the enemy records carry, when they are there to compare with.
  std::set<std::string> families;
  // Without an Enemies object the family comparison is dropped, so that one missing section does
  // not bring a further finding for each dungeon. An Enemies object whose records carry no family
  // is still compared with.
  bool haveEnemies = data.contains("Enemies") && data["Enemies"].is_object();
  if (haveEnemies) {
    for (const auto& [key, rec] : data["Enemies"].items()) {
      if (rec.is_object() && rec.contains("family") && rec["family"].is_string()) {
        families.insert(rec["family"].get<std::string>());
      }
    }
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const json& rec = (*list)[i];
    std::string path = index("Dungeons", i);
    if (!rec.is_object()) {
      fail(path, "must be a dungeon record (an object), not " + typeName(rec));
      continue;
    }
    // The rules capture `path` and the locals above by reference, so they are built anew for each
    // record and used before the loop step ends. Each one must cope with null, which stands for a
    // field that is absent or not of its form.
    FieldRules rules{{"name",
                      [&](const json* name) {
                        if (name && name->get_ref<const std::string&>().empty()) fail(join(path, "name"), "must not be empty");
                      }},
                     {"enemies",
                      [&](const json* enemies) {
                        if (!enemies) return;
                        const std::string& family = enemies->get_ref<const std::string&>();
                        if (family.empty()) {
                          fail(join(path, "enemies"), "must not be empty");
                        } else if (haveEnemies && !families.count(family)) {
                          fail(join(path, "enemies"), "no record in Enemies has the family \"" + family + "\"");
                        }
                      }},
                     {"price", [&](const json* price) {
                        if (price && price->get<double>() < 0) fail(join(path, "price"), "must not be negative");
                      }}};
    // The reader gets the same violations list, so findings about form and those of the rules come
    // out mixed in reading order.
    DungeonRecord::read(RecordFields(rec, path, violations, &rules));
  }
}

// The records of one list of Tiles while they are read: what the list rules
// compare each record with.
struct DataChecker::TileList {
  const char* kind;  // "floor" or "wall"
  std::string path;  // "Tiles.floor"
  // From a tile code to the position of the first record that carries it, so a later duplicate can
  // name that record.
  std::map<long long, size_t> firstWithCode;
  // One counter for each dungeon index from the start, so a dungeon no record lists still shows up
  // as 0 in checkTileCoverage(). tileDungeons() hands out valid indexes only, which keeps the
  // increments inside the vector.
  std::vector<int> listedBy = std::vector<int>(world::kDungeonCount, 0);  // records per dungeon index
};

void DataChecker::checkTiles() {
  const json* tiles = section("Tiles", Form::Object, true);
  if (!tiles) return;
  for (const char* kind : {"floor", "wall"}) {
    // Floor and wall each get their own list, so one code may stand for a floor and for a wall at
    // once; a map keeps its two layers apart in the same way.
    TileList list{kind, join("Tiles", kind), {}};
    const json* records = field(*tiles, "Tiles", kind, Form::Array);
    // A missing or malformed list has been reported by field(). Going on would add a coverage
    // finding for nearly each dungeon.
    if (!records) continue;
    for (size_t i = 0; i < records->size(); ++i) checkTileRecord((*records)[i], i, list);
    checkTileCoverage(list);
  }
}

void DataChecker::checkTileRecord(const json& rec, size_t i, TileList& list) {
  std::string path = index(list.path, i);
  if (!rec.is_object()) {
    fail(path, "must be a tile record (an object), not " + typeName(rec));
    return;
  }
  // Both stay null unless the field passed its rule. The picture check after the read needs the
  // pair, so a bad name or count gets its own finding and no string of missing pictures.
  const json* name = nullptr;
  const json* variations = nullptr;
  FieldRules rules{
      {"id",
       [&](const json* id) {
         // The id repeats the position: the record at position 3 must say 3. Inserting a record in
         // the middle therefore means renumbering those after it.
         if (id && id->get<long long>() != static_cast<long long>(i)) {
           fail(join(path, "id"), "must be " + std::to_string(i) + ", the record's position in its array");
         }
       }},
      {"tileMapId", [&](const json* code) { if (code) checkTileCode(*code, path, i, list); }},
      {"name",
       [&](const json* value) {
         if (value && value->get_ref<const std::string&>().empty()) {
           fail(join(path, "name"), "must not be empty");
         } else {
           name = value;
         }
       }},
      {"variations",
       [&](const json* value) {
         // Below 1 has its own message; otherwise the range of 1 to 64 applies. The upper end also
         // bounds the loop in checkTilePictures(), which looks up one picture for each variation.
         if (value && value->get<double>() < 1) {
           fail(join(path, "variations"), "must be at least 1");
         } else if (value && inRange(*value, join(path, "variations"), kVariations)) {
           variations = value;
         }
       }},
      {"dungeons", [&](const json* dungeons) {
         if (!dungeons) return;
         // tileDungeons() returns a set, so a record that lists [2, 2] counts once for dungeon 2
         // and cannot pass for two floor records.
         for (int d : tileDungeons(*dungeons, join(path, "dungeons"))) ++list.listedBy[d];
       }}};
  TileRecord::read(rec, RecordFields(rec, path, violations, &rules));
  if (atlas && name && variations) {
    checkTilePictures(path, list.kind, name->get<std::string>(), variations->get<long long>());
  }
}

void DataChecker::checkTileCode(const json& code, const std::string& path, size_t i, TileList& list) {
  // Converted here but used only behind the range test below; the sign test goes through the
  // double, where a very large unsigned value does not wrap.
  long long c = code.get<long long>();
  if (code.get<double>() <= 0) {
    fail(join(path, "tileMapId"), "must be above 0 (0 marks a cell left alone in a map)");
  } else if (inRange(code, join(path, "tileMapId"), kTileCode)) {
    // emplace() leaves an existing entry alone. If records 0, 4 and 6 share a code, the findings
    // for 4 and 6 both point to record 0. A code outside the range is not entered and so cannot
    // clash.
    if (auto [it, fresh] = list.firstWithCode.emplace(c, i); !fresh) {
      fail(join(path, "tileMapId"), std::to_string(c) + " is already the tileMapId of " + index(list.path, it->second) +
                                        "; codes must be unique within " + list.path);
    }
  }
}

std::set<int> DataChecker::tileDungeons(const json& dungeons, const std::string& dPath) {
  // An empty list is not the way to say "no generated floor"; that is the single entry -1, which
  // gives back an empty set without a finding.
  if (dungeons.empty()) fail(dPath, "must list at least one dungeon index, or the single entry -1");
  std::set<int> listed;
  for (size_t k = 0; k < dungeons.size(); ++k) {
    const json& d = dungeons[k];
    if (!d.is_number_integer()) {
      fail(index(dPath, k), "must be a dungeon index (an integer), not " + typeName(d));
    } else if (d.get<double>() == -1) {
      // Each entry is judged alone: in [-1, 2] the first is reported and dungeon 2 is still
      // counted.
      if (dungeons.size() != 1) fail(index(dPath, k), "-1 (no generated floor) must be the only entry");
    } else if (d.get<double>() < 0 || d.get<double>() >= world::kDungeonCount) {
      fail(index(dPath, k),
           d.dump() + " is not a dungeon index (0 to " + std::to_string(world::kDungeonCount - 1) + ")");
    } else {
      // Reached only for integers from 0 to kDungeonCount - 1, so the conversion to int cannot
      // overflow.
      listed.insert(d.get<int>());
    }
  }
  return listed;
}

void DataChecker::checkTilePictures(const std::string& path, const char* kind, const std::string& name,
                                    long long variations) {
  // Needs an atlas; checkTileRecord() tests that before the call. The missing pictures are
  // gathered first so that a record gives one finding, however many it lacks.
  std::vector<std::string> missing;
  for (long long v = 0; v < variations; ++v) {
    // The variants are numbered from 0. A floor record named "moss" with 3 variations needs
    // floor/moss0, floor/moss1 and floor/moss2; if the last two are absent, the message names
    // floor/moss1 and "1 more".
    std::string picture = std::string(kind) + "/" + name + std::to_string(v);
    if (!atlas->has(picture)) missing.push_back(picture);
  }
  if (missing.empty()) return;
  std::string more = missing.size() > 1 ? " (nor " + std::to_string(missing.size() - 1) + " more of its variants)" : "";
  fail(path, "the atlas has no picture '" + missing.front() + "'" + more);
}

// Every generated floor draws two different floor records and a wall record
// of its dungeon; the secret floor only needs a wall.
void DataChecker::checkTileCoverage(const TileList& list) {
  // Copied into a string so that == compares the text; on two char pointers it would compare
  // addresses.
  const std::string kind = list.kind;
  for (int d = 0; d < world::kDungeonCount; ++d) {
    // For the floor list 2 records are needed, or 0 on the secret floor; for the wall list 1
    // everywhere. A dungeon with a single floor record is reported as listed by 1 and needing 2,
    // while the secret floor without any passes.
    int needed = kind == "floor" ? (d != world::kSecretFloor ? 2 : 0) : 1;
    int listedBy = list.listedBy[d];
    if (listedBy >= needed) continue;
    const std::string count = listedBy == 0 ? std::string("no") : std::to_string(listedBy);
    fail(list.path, dungeonLabel(d) + " is listed by " + count + " " + kind + " record" + (listedBy == 1 ? "" : "s") +
                        "; it needs at least " + std::to_string(needed));
  }
}

void DataChecker::checkTileMap(const std::string& key, const std::vector<Spot>& spots) {
  const json* map = section(key, Form::Object, true);
  if (!map) return;
  for (const auto& [layerKey, layer] : map->items()) {
    if (layerKey != "floor" && layerKey != "wall") {
      fail(join(key, layerKey), "is not a tile kind: a map's layers are \"floor\" and \"wall\"");
    }
  }
  // The cell's code when it names a record of the layer's kind, else 0.
  std::vector<int> floor, wall;
  bool complete = readMapLayer(*map, key, "floor", floor);
  // The wall layer is read on the left of &&, so it is checked even when the floor layer was not
  // whole. With the operands swapped, a short floor layer would hide the findings of the wall.
  complete = readMapLayer(*map, key, "wall", wall) && complete;
  if (!complete) return;  // the cell rules below need both layers whole
  checkCellsInBothLayers(key, floor, wall);
  checkSpots(key, spots, floor, wall);
  checkSpotsReachable(key, spots, floor, wall);
}

bool DataChecker::readMapLayer(const json& map, const std::string& key, const char* kind, std::vector<int>& codes) {
  // Fills `codes` with one entry for each cell of the layer and returns whether the layer has
  // exactly kMapCells of them. Single bad cells do not make the result false: they are reported
  // and stored as 0, so later rules treat them as empty.
  std::string path = join(key, kind);
  const json* layer = field(map, key, kind, Form::Array);
  if (!layer) return false;
  bool whole = true;
  // The cells of a layer of the wrong length are still checked one by one, but the false result
  // keeps checkTileMap() from indexing the two vectors by map cell.
  if (static_cast<int>(layer->size()) != world::kMapCells) {
    fail(path, "must hold " + std::to_string(world::kMapCells) + " cell codes (" + std::to_string(world::kMapWidth) +
                   " by " + std::to_string(world::kMapHeight) + ", row by row), not " + std::to_string(layer->size()));
    whole = false;
  }
  // Empty when the Tiles list itself is missing or malformed. Codes are then taken as they are,
  // since there is nothing to compare them with.
  const std::optional<std::set<long long>> known = tileCodes(kind);
  int badForm = 0, unknown = 0;
  for (size_t k = 0; k < layer->size(); ++k) {
    const json& v = (*layer)[k];
    int code = 0;
    int x = static_cast<int>(k % world::kMapWidth), y = static_cast<int>(k / world::kMapWidth);
    if (!v.is_number_integer() || v.get<double>() < 0 || v.get<double>() > kHighestTileCode) {
      // The counter goes up for each bad cell while only the first five are printed. Twelve bad
      // cells give five lines and, after the loop, one that says "7 more".
      if (badForm++ < kCellReportsPerRule) {
        fail(index(path, k), "must be a cell code (an integer, 0 for none), not " + typeName(v));
      }
    } else if (v.get<long long>() != 0 && known && !known->count(v.get<long long>())) {
      if (unknown++ < kCellReportsPerRule) {
        fail(index(path, k), "code " + v.dump() + " at " + cellText(x, y) + " names no record in Tiles." + kind);
      }
    } else {
      // Also reached for 0, the code of an empty cell. Larger values have passed the limit of 9999
      // above, so they fit an int.
      code = v.get<int>();
    }
    codes.push_back(code);
  }
  if (badForm > kCellReportsPerRule) {
    fail(path, std::to_string(badForm - kCellReportsPerRule) + " more cell codes are not integers of 0 or more");
  }
  if (unknown > kCellReportsPerRule) {
    fail(path, std::to_string(unknown - kCellReportsPerRule) + " more cell codes name no record in Tiles." + kind);
  }
  return whole;
}

std::optional<std::set<long long>> DataChecker::tileCodes(const char* kind) const {
  bool haveRecords = data.contains("Tiles") && data["Tiles"].is_object() && data["Tiles"].contains(kind) &&
                     data["Tiles"][kind].is_array();
  // No value and an empty set differ: the first switches the comparison off, while the second, a
  // list whose records carry no integer code, makes any non-zero cell unknown.
  if (!haveRecords) return std::nullopt;
  std::set<long long> known;
  for (const json& rec : data["Tiles"][kind]) {
    if (rec.is_object() && rec.contains("tileMapId") && rec["tileMapId"].is_number_integer()) {
      known.insert(rec["tileMapId"].get<long long>());
    }
  }
  return known;
}

void DataChecker::checkCellsInBothLayers(const std::string& key, const std::vector<int>& floor,
                                         const std::vector<int>& wall) {
  int both = 0;
  for (int k = 0; k < world::kMapCells; ++k) {
    // `both` is increased only after the first two tests have held, so it counts the doubly set
    // cells and not the cells looked at. The vectors must hold kMapCells entries, which
    // checkTileMap() has made sure of before the call.
    if (floor[k] && wall[k] && both++ < kCellReportsPerRule) {
      fail(index(join(key, "wall"), k),
           cellText(k % world::kMapWidth, k / world::kMapWidth) + " is set in both layers; a cell takes one tile");
    }
  }
  if (both > kCellReportsPerRule) {
    fail(key, std::to_string(both - kCellReportsPerRule) + " more cells are set in both layers");
  }
}

void DataChecker::checkSpots(const std::string& key, const std::vector<Spot>& spots, const std::vector<int>& floor,
                             const std::vector<int>& wall) {
  for (const Spot& s : spots) {
    // Rows follow one another in the layer, so a spot lies at row * width + column.
    int k = s.y * world::kMapWidth + s.x;
    std::string where = cellText(s.x, s.y) + ", " + s.what + ",";
    // A spot of this kind needs a floor code and no wall code; with both set it is reported as
    // wall. For the other spots the branch below accepts a tile in either layer.
    if (s.mustBeFloor && (!floor[k] || wall[k])) {
      fail(index(join(key, "floor"), k), where + " must be floor; it is " + (wall[k] ? "wall" : "empty"));
    } else if (!floor[k] && !wall[k]) {
      fail(index(join(key, "floor"), k), where + " must hold a tile for the game to replace");
    }
  }
}

// The heroes must be able to walk from the first spot to all the others: to a
// walkable spot itself, to a cell next to one they cannot enter.
void DataChecker::checkSpotsReachable(const std::string& key, const std::vector<Spot>& spots,
                                      const std::vector<int>& floor, const std::vector<int>& wall) {
  if (spots.empty()) return;
  std::vector<char> open(world::kMapCells, 0);
  // Open ground is a cell with floor and no wall; cells with no tile at all are closed.
  for (int k = 0; k < world::kMapCells; ++k) open[k] = floor[k] && !wall[k];
  // The spots then overrule the map. A walkable one counts as open whatever tile lies there, and
  // one that is not walkable counts as closed even on floor, so no path can run through it.
  for (const Spot& s : spots) open[s.y * world::kMapWidth + s.x] = s.walkable;
  const Spot& start = spots.front();
  int startCell = start.y * world::kMapWidth + start.x;
  if (!open[startCell]) return;  // reported by checkSpots
  const std::vector<char> reached = cellsReachedFrom(startCell, open);
  for (size_t i = 1; i < spots.size(); ++i) {
    const Spot& s = spots[i];
    bool ok = reached[s.y * world::kMapWidth + s.x];
    // A closed spot is itself never reached, so any of its four neighbours will do. For the gate
    // half at (14, 19) those are (15, 19), (13, 19), (14, 20) and (14, 18); the first is the other
    // half and closed as well, so the path has to end at one of the other three.
    if (!s.walkable) {
      for (const auto& d : kSteps) {
        int x = s.x + d[0], y = s.y + d[1];
        if (insideMap(x, y) && reached[y * world::kMapWidth + x]) ok = true;
      }
    }
    if (!ok) {
      fail(key, cellText(s.x, s.y) + ", " + s.what + ", cannot be reached on foot from " + cellText(start.x, start.y) +
                    ", " + start.what);
    }
  }
}

// ---------------------------------------------------------------------------
// The sections of the actors: their fixed keys and pictures, then what they
// fight with. Their records are read with the game's readings (ActorRecord).

void DataChecker::checkHeroes() {
  const json* heroes = section("Heroes", Form::Object, true);
  if (!heroes) return;
  const std::string sectionPath = "Heroes";
  const RecordFields records(*heroes, sectionPath, violations);
  // The records are fetched by these fixed keys, and other keys in the section are not looked at.
  // Only the looks are checked here; checkActorRecords() reads the same records again for what
  // they fight with.
  for (const char* key : {"warrior", "healer", "archer", "wizard"}) {
    if (const json* rec = records.object(key, RecordFields::Need::Required)) {
      checkActorLooks(*rec, join("Heroes", key), ActorRecord::Section::Heroes);
    }
  }
}

void DataChecker::checkEnemies() {
  const json* enemies = section("Enemies", Form::Object, true);
  if (!enemies) return;
  // Only the presence of these keys is tested in this loop. The records behind them are checked
  // with the others in the next one.
  for (const char* key : {"rat", "hellwing", "halberdine", "none", "whiskerlord"}) {
    if (!enemies->contains(key)) fail(join("Enemies", key), "is missing (the game looks this enemy up by name)");
  }
  for (const auto& [key, rec] : enemies->items()) {
    std::string path = join("Enemies", key);
    if (!rec.is_object()) {
      fail(path, "must be an enemy record (an object), not " + typeName(rec));
      continue;
    }
    checkActorLooks(rec, path, ActorRecord::Section::Enemies);
  }
}

void DataChecker::checkBosses() {
  const json* bosses = section("Bosses", Form::Array, true);
  if (!bosses) return;
  // Too few bosses is a finding and more than needed is not; the loop below checks as many as
  // there are.
  if (bosses->size() < world::kBossDungeons) {
    fail("Bosses", "must hold the bosses of dungeons 0 to " + std::to_string(world::kBossDungeons - 1) + ", not " +
                       std::to_string(bosses->size()) + " records");
  }
  for (size_t i = 0; i < bosses->size(); ++i) {
    const json& rec = (*bosses)[i];
    if (!rec.is_object()) {
      fail(index("Bosses", i), "must be an enemy record (an object), not " + typeName(rec));
      continue;
    }
    checkActorLooks(rec, index("Bosses", i), ActorRecord::Section::Bosses);
  }
}

// The pictures: the hero's own, the enemy's within its family, the projectile's.
void DataChecker::checkActorLooks(const json& rec, const std::string& path, ActorRecord::Section kind) {
  // Kept for the family rule, because an enemy's picture is named by family and texture together.
  // That rule depends on the texture being read before the family: with the order turned round it
  // would find null here and look up nothing.
  const json* texture = nullptr;
  std::string statsPath;
  FieldRules stats{{kBulletStat, [&](const json* bullet) {
                      // An empty bullet text is accepted without a lookup. The rule may build its
                      // path from statsPath because inner() sets that before the nested stats are
                      // read.
                      if (bullet && !bullet->get_ref<const std::string&>().empty()) {
                        needPicture(join(statsPath, kBulletStat), "bullet/" + bullet->get<std::string>());
                      }
                    }}};
  FieldRules rules{{"texture",
                    [&](const json* value) {
                      texture = value;
                      // A hero's texture is a picture name by itself. An enemy or boss with family
                      // "bats" and texture "red" needs enemies/bats/red instead, looked up by the
                      // family rule.
                      if (value && kind == ActorRecord::Section::Heroes) {
                        needPicture(join(path, "texture"), value->get<std::string>());
                      }
                    }},
                   {"family", [&](const json* family) {
                      if (texture && family) {
                        needPicture(join(path, "texture"),
                                    "enemies/" + family->get<std::string>() + "/" + texture->get<std::string>());
                      }
                    }}};
  rules.within("stats", stats, statsPath);
  // The record that is read is thrown away; the read is done for the findings that it and the
  // rules leave in `violations`.
  ActorRecord read;
  ActorRecord::readLooks(read, RecordFields(rec, path, violations, &rules), kind);
}

void DataChecker::checkActorRecords() {
  static const std::pair<const char*, const char*> kHeroNames[] = {
      {"warrior", "Warrior"}, {"healer", "Healer"}, {"archer", "Archer"}, {"wizard", "Necro"}};
  if (const json* heroes = sectionOf(data, "Heroes", &json::is_object)) {
    for (const auto& hero : kHeroNames) {
      const char* key = hero.first;
      const char* name = hero.second;
      const json* rec = RecordFields(*heroes).peek(key);
      if (!rec || !rec->is_object()) continue;  // reported by checkHeroes
      const std::string path = join("Heroes", key);
      FieldRules rules{{"name",
                        [&](const json* n) {
                          // A missing name arrives as null and is passed over here.
                          if (n && *n != name) {
                            fail(join(path, "name"), std::string("must be \"") + name + "\" (it picks the starting equipment)");
                          }
                          // This rule hangs on the name field, which runs for an absent name too,
                          // so the texture is compared either way. It is fetched from the record
                          // directly because it is not part of what the name rule is given.
                          if (auto texture = RecordFields(*rec).text("texture"); texture && *texture != key) {
                            fail(join(path, "texture"), std::string("must be the record's own key \"") + key + "\"");
                          }
                        }},
                       {"hiMsg", [&](const json* greetings) {
                          if (greetings && greetings->empty()) fail(join(path, "hiMsg"), "must hold at least one greeting");
                        }}};
      checkActorFighting(*rec, path, ActorRecord::Section::Heroes, rules);
    }
  }
  // The families and rarities of the enemy records, for the families the dungeons spawn from.
  std::set<std::pair<std::string, std::string>> spawnable;
  const json* enemies = sectionOf(data, "Enemies", &json::is_object);
  if (enemies) {
    std::optional<std::string> finalName;
    for (const auto& [key, rec] : enemies->items()) {
      if (!rec.is_object()) continue;
      ActorRecord read = checkEnemyFields(rec, join("Enemies", key), ActorRecord::Section::Enemies);
      // A record without a valid rarity adds nothing. One without a family is entered under "",
      // which keeps it from counting for a named family.
      if (read.rarity) spawnable.emplace(RecordFields(rec).text("family").value_or(""), name(*read.rarity));
      if (key == "whiskerlord") finalName = read.name;
    }
    if (finalName && *finalName != "Mr. Big Stache") {
      fail("Enemies.whiskerlord.name", "must be \"Mr. Big Stache\" (killing it plays the ending)");
    }
  }
  if (const json* bosses = sectionOf(data, "Bosses", &json::is_array)) {
    for (size_t i = 0; i < bosses->size(); ++i) {
      if ((*bosses)[i].is_object()) checkEnemyFields((*bosses)[i], index("Bosses", i), ActorRecord::Section::Bosses);
    }
  }
  // Every family a dungeon spawns from needs an enemy of every rarity.
  const json* dungeons = sectionOf(data, "Dungeons", &json::is_array);
  // With either section missing there is nothing to compare, and that absence has been reported by
  // the section's own check.
  if (!enemies || !dungeons) return;
  std::set<std::string> checked;
  for (size_t d = 0; d < dungeons->size(); ++d) {
    const std::optional<std::string> family = RecordFields((*dungeons)[d]).text("enemies");
    // insert() tells whether the family is new. Several dungeons with one family are tested once,
    // and the message names the first of them.
    if (!family || !checked.insert(*family).second) continue;
    for (Rarity rarity : kRecordRarities) {
      if (!spawnable.count({*family, name(rarity)})) {
        fail("Enemies", "family \"" + *family + "\" (spawned in " + dungeonLabel(static_cast<int>(d)) + ") has no " +
                            name(rarity) + " enemy");
      }
    }
  }
}

// name, rarity, stats, herd, ai modules and effect entries of an enemy or boss.
ActorRecord DataChecker::checkEnemyFields(const json& record, const std::string& path, ActorRecord::Section kind) {
  const json* known = sectionOf(data, "Effects", &json::is_object);
  // Set by the type rule for each effect entry and used by the coolDown rule, so the type must be
  // read before the cool-down. An entry without a type sets it back to null, so the previous
  // entry's type is not tested again.
  const json* type = nullptr;
  std::string entryPath;
  FieldRules effect{{"type", [&](const json* value) { type = value; }},
                    {"amount",
                     [&](const json* amount) {
                       if (amount) inRange(*amount, join(entryPath, "amount"), kEffectAmount);
                     }},
                    {"coolDown", [&](const json* coolDown) {
                       if (coolDown) inRange(*coolDown, join(entryPath, "coolDown"), kCoolDown);
                       // Stands outside the test for a cool-down on purpose of order: the rule
                       // also runs when that field is absent, so the type is compared with the
                       // Effects records in both cases.
                       if (type && known && !known->contains(type->get<std::string>())) {
                         fail(join(entryPath, "type"), "names no Effects record \"" + type->get<std::string>() + "\"");
                       }
                     }}};
  FieldRules rules{
      {"rarity",
       [&](const json* rarity) {
         if (rarity && !rarityNames().count(rarity->get<std::string>())) {
           fail(join(path, "rarity"),
                "must be common, uncommon, epic or legendary, not \"" + rarity->get<std::string>() + "\"");
         }
       }},
      {"herd",
       [&](const json* herd) {
         if (herd && herd->get<double>() < 1) {
           fail(join(path, "herd"), "must be 1 or more");
         } else if (herd) {
           inRange(*herd, join(path, "herd"), kHerd);
         }
       }},
      {"ai", [&](const json* ai) {
         if (!ai) return;
         const std::string& text = ai->get_ref<const std::string&>();
         size_t start = 0;
         while (start <= text.size()) {
           // The text is a list of names parted by '*'. For "x*y" the first end is 1, giving "x"
           // and the next start 2; then find() gives npos, which is clamped to the size 3, giving
           // "y" and start 4, which ends the loop. Because the loop runs up to and including the
           // size, a trailing '*' or an empty text produces an empty name that is tested too.
           size_t end = std::min(text.find('*', start), text.size());
           std::string module = text.substr(start, end - start);
           if (!aiModules().count(module)) fail(join(path, "ai"), "names an unknown module \"" + module + "\"");
           start = end + 1;
         }
       }}};
  // entryPath and the nested rules are locals of this method. That works because
  // checkActorFighting() finishes the read before it returns.
  rules.within("effects", effect, entryPath);
  return checkActorFighting(record, path, kind, rules);
}

// Reads what an actor fights with under `rules`, with the ranges of its stats.
ActorRecord DataChecker::checkActorFighting(const json& record, const std::string& path, ActorRecord::Section kind,
                                            FieldRules& rules) {
  std::string statsPath;
  FieldRules stats{};
  for (const auto& [stat, range] : actorStatRanges()) {
    // A speed of 0 or less has its own message, told by the reading.
    const bool speed = stat == "attackSpeed" || stat == "moveSpeed";
    // Copied for the lambda, which runs after this loop step is over. The key given to add() is
    // different: it is a pointer into the static map, not into these copies.
    const Range bound = range;
    const std::string written = stat;
    stats.add(stat.c_str(), [this, &statsPath, speed, bound, written](const json* value) {
      // For the two speeds, -1 is passed over here, while 0.005 is above 0 yet below the lower end
      // of 0.01 and is reported by inRange().
      if (value && (!speed || value->get<double>() > 0)) inRange(*value, join(statsPath, written), bound);
    });
  }
  rules.within("stats", stats, statsPath);
  ActorRecord read;
  ActorRecord::readFighting(read, RecordFields(record, path, violations, &rules), kind);
  // Returned even when there were findings, so a field may be unset; checkActorRecords() tests the
  // rarity before it uses it.
  return read;
}

void DataChecker::checkEffects() {
  const json* effects = section("Effects", Form::Object, true);
  if (!effects) return;
  for (const auto& entry : effects->items()) {
    // Named references rather than a structured binding: the rules below capture them.
    const json& rec = entry.value();
    const std::string path = join("Effects", entry.key());
    if (!rec.is_object()) {
      fail(path, "must be an effect record (an object), not " + typeName(rec));
      continue;
    }
    FieldRules rules{
        {"filter",
         [&](const json*) {
           // The value handed in is ignored, as one key may stand in for the other. The rule runs
           // once for each record, whether or not a filter is there, and looks for both keys in
           // the record itself.
           if (!rec.contains("target") && !rec.contains("filter"))
             fail(path, "needs a \"target\" or a \"filter\": without either it reaches nobody");
         }},
        {"range", [&](const json* range) {
           if (range) inRange(*range, join(path, "range"), kEffectReach);
         }},
        {"duration", [&](const json* duration) {
           if (!duration) return;
           if (duration->get<double>() <= 0) {
             fail(join(path, "duration"), "must be above 0 (leave it out for an effect that stays)");
           } else {
             // A duration of 0.5 gets past the test above and is reported here, since the range
             // begins at 1 tick.
             inRange(*duration, join(path, "duration"), kDuration);
           }
         }}};
    EffectRecord::read(RecordFields(rec, path, violations, &rules));
  }
}

void DataChecker::checkItems() {
  const json* items = section("Items", Form::Object, true);
  if (!items) return;
  checkFixedItems(*items);
  // Null when there is no Effects object; checkItem() then leaves the effect names of the items
  // uncompared.
  const json* effectTypes = sectionOf(data, "Effects", &json::is_object);
  for (const auto& [key, rec] : items->items()) checkItem(rec, join("Items", key), effectTypes);
}

void DataChecker::checkFixedItems(const json& items) {
  // The keys the game looks up by name, with the family their slot or use needs.
  const std::pair<const char*, const char*> fixed[] = {
      {"gold_pile", "gold"},    {"ring_looter", "ring"}, {"ring_heal", "ring"},      {"ring_ranger", "ring"},
      {"weapon_bow", "weapon"}, {"ring_night", "ring"},  {"boots_assassin", "boots"}};
  const RecordFields records(items);
  for (const auto& [key, family] : fixed) {
    const json* rec = records.peek(key);
    if (!rec) {
      fail(join("Items", key), "is missing (the game looks this item up by name)");
      continue;
    }
    // Compares only a family that is written as text. The rest of the record is left to
    // checkItem(), which sees these items as well.
    if (auto written = RecordFields(*rec).text("family"); written && *written != family) {
      fail(join(join("Items", key), "family"),
           std::string("must be \"") + family +
               "\": " + (std::string(family) == "gold" ? "it is dropped as money" : "it is worn from the start"));
    }
  }
}

void DataChecker::checkItem(const json& rec, const std::string& path, const json* effectTypes) {
  if (!rec.is_object()) {
    fail(path, "must be an item record (an object), not " + typeName(rec));
    return;
  }
  // The rules share these locals: one field's rule stores a value and a later one uses it. The
  // family has to be read before the texture, the modifiers and the cool-downs, and the effects
  // and modifiers before the AI. A changed reading order in ItemRecord would make such rules
  // compare with null or "".
  const json* name = nullptr;
  const json* family = nullptr;  // when it names a family
  std::string fam;               // "" when the family is missing or unknown
  const json* effects = nullptr;
  const json* modifiers = nullptr;
  // How many of its own a field of the record must be, as the item counts them.
  auto counted = [&](const char* key, double least, const char* below, const Range& range) {
    // Makes one entry for the rule list. A value under `least` gets the plain message and any
    // other the range: an amount of 0 "must be at least 1", while 1000 is over the stack limit of
    // 999. `path` is held by reference and the rest by value, since the parameters are gone when
    // the rule runs.
    return std::pair<const char*, FieldRules::Rule>{key, [this, &path, key, least, below, range](const json* value) {
                                                      if (value && value->get<double>() < least) {
                                                        fail(join(path, key), below);
                                                      } else if (value) {
                                                        inRange(*value, join(path, key), range);
                                                      }
                                                    }};
  };
  FieldRules rules{
      {"name",
       [&](const json* value) {
         name = value;
         if (name && name->get_ref<const std::string&>().empty()) fail(join(path, "name"), "must not be empty");
       }},
      {"type",
       [&](const json* type) {
         if (type && *type != "items") fail(join(path, "type"), "must be \"items\", not \"" + type->get<std::string>() + "\"");
       }},
      {"family",
       [&](const json* value) {
         if (value && !itemFamilies().count(value->get<std::string>())) {
           fail(join(path, "family"),
                "\"" + value->get<std::string>() + "\" is not an item family (" + wordList(itemFamilies()) + ")");
         } else if (value) {
           family = value;
           // Set only for a known family. While it is "", rules that depend on the family keep
           // quiet, so a misspelt family is reported once and not once more for each of them.
           fam = value->get<std::string>();
         }
       }},
      {"texture", [&](const json* texture) { checkItemTexture(texture, path, fam); }},
      {"rarity",
       [&](const json* rarity) {
         if (rarity && !rarityNames().count(rarity->get<std::string>())) {
           fail(join(path, "rarity"),
                "\"" + rarity->get<std::string>() + "\" is not a rarity (" + wordList(rarityNames()) + ")");
         }
       }},
      {"price",
       [&](const json* price) {
         if (price && price->get<double>() < 0) fail(join(path, "price"), "must not be negative");
       }},
      counted("level", 1, "must be at least 1", kItemLevel),
      counted("amount", 1, "must be at least 1", kStack),
      counted("charges", 0, "must not be negative", kCharges),
      {"effects", [&](const json* value) { effects = value; }},
      {"modifiers",
       [&](const json* value) {
         modifiers = value;
         if (value && !fam.empty() && fam != "usable") {
           fail(join(path, "modifiers"), "only usable items hand out timed modifiers");
         }
       }},
      {"ai",
       [&](const json* ai) {
         // Read once the effects and modifiers are.
         if (fam == "usable" && (!effects || effects->empty()) && (!modifiers || modifiers->empty())) {
           fail(path, "a usable item needs effects or modifiers, or using it does nothing");
         }
         // An item names one AI module, so the text is looked up whole; it is not split at '*' as
         // an enemy's is.
         if (ai && !aiModules().count(ai->get<std::string>())) {
           fail(join(path, "ai"), "\"" + ai->get<std::string>() + "\" is not an AI module (" + wordList(aiModules()) + ")");
         }
       }},
      {"twoHanded", [&](const json* two) {
         if (two) checkTwoHanded(*two, join(path, "twoHanded"), fam);
         // The name rule waits for this field because it needs the name, the family and the
         // effects together. It runs for an item without "twoHanded" too, since the rule is called
         // with null then.
         if (name && family) checkSpecialItemName(name->get_ref<const std::string&>(), path, fam, effects);
       }}};

  std::string statsPath;
  FieldRules stats{{kBulletStat, [&](const json* bullet) {
                      if (bullet && !bullet->get_ref<const std::string&>().empty()) {
                        needPicture(join(statsPath, kBulletStat), "bullet/" + bullet->get<std::string>());
                      }
                    }}};
  for (const auto& [stat, range] : itemStatRanges()) {
    const Range bound = range;
    const std::string written = stat;
    stats.add(stat.c_str(), [this, &statsPath, bound, written](const json* value) {
      if (value) inRange(*value, join(statsPath, written), bound);
    });
  }

  std::string effectPath;
  FieldRules effect{
      {"type",
       [&](const json* type) {
         // Compared at once, as the entry's type is the only value needed; the null test on
         // effectTypes covers a document without an Effects object.
         if (type && effectTypes && !effectTypes->contains(type->get<std::string>())) {
           fail(join(effectPath, "type"), "names no Effects record \"" + type->get<std::string>() + "\"");
         }
       }},
      {"amount",
       [&](const json* amount) {
         if (amount) inRange(*amount, join(effectPath, "amount"), kEffectAmount);
       }},
      {"coolDown", [&](const json* coolDown) {
         // A worn effect recasts after its cool-down; scaling never takes it below 60 ticks.
         if (coolDown && !fam.empty() && fam != "usable" && coolDown->get<double>() < 60) {
           fail(join(effectPath, "coolDown"), "must be at least 60 ticks on an item that is worn, not " + coolDown->dump());
         } else if (coolDown) {
           // Reached by usable items, for which 0 is fine, by items of unknown family, and by worn
           // ones from 60 ticks up. The upper end of 216,000 holds for all three.
           inRange(*coolDown, join(effectPath, "coolDown"), kCoolDown);
         }
       }}};

  std::string modifierPath;
  FieldRules modifier{{"key",
                       [&](const json* key) {
                         // Built when the first modifier key is read and shared by later items.
                         static const std::set<std::string> keys = namesOf<Modifier>();
                         if (key && !keys.count(key->get<std::string>())) {
                           fail(join(modifierPath, "key"),
                                "\"" + key->get<std::string>() + "\" is not a modifier (" + wordList(keys) + ")");
                         }
                       }},
                      {"duration", [&](const json* duration) {
                         if (duration && duration->get<double>() < 1) {
                           fail(join(modifierPath, "duration"), "must be at least 1 tick");
                         } else if (duration) {
                           inRange(*duration, join(modifierPath, "duration"), kDuration);
                         }
                       }}};

  // Binds each nested rule set to the path variable that its rules captured. A mismatched pair
  // would put the findings under the wrong key path.
  rules.within("stats", stats, statsPath).within("effects", effect, effectPath).within("modifiers", modifier, modifierPath);
  // The read must happen in this scope: the rules and the values they fill are locals of this
  // call.
  ItemRecord::read(rec, RecordFields(rec, path, violations, &rules));
}

void DataChecker::checkItemTexture(const json* texture, const std::string& path, const std::string& fam) {
  if (texture && (texture->get_ref<const std::string&>().empty() || *texture == "emptyItem")) {
    fail(join(path, "texture"),
         *texture == "emptyItem" ? "\"emptyItem\" marks an empty place, not an item" : "must not be empty");
    // Clearing the local pointer skips the picture lookup below, so an empty or reserved name does
    // not bring a second finding about a picture.
    texture = nullptr;
  }
  if (texture && !fam.empty()) {
    std::string picture = fam + "/" + texture->get<std::string>();
    needPicture(join(path, "texture"), "items/" + picture);
    // An item of a worn family needs two pictures under the same name. For family "boots" and
    // texture "iron" the lookup is items/boots/iron, and overlayItems/boots/iron if the family is
    // a worn one.
    if (wornFamilies().count(fam)) needPicture(join(path, "texture"), "overlayItems/" + picture);
  }
}

void DataChecker::checkTwoHanded(const json& two, const std::string& path, const std::string& fam) {
  // False and 0 are refused like any other form, so an item that takes one hand has to leave the
  // field out. The family is tested separately below, and one item can get both findings.
  bool ok = (two.is_boolean() && two.get<bool>()) || (two.is_number() && two.get<double>() != 0);
  if (!ok) fail(path, "must be true or a non-zero number, not " + typeName(two));
  if (!fam.empty() && fam != "weapon" && fam != "shield") fail(path, "only weapons and shields take both hands");
}

// Names the game treats specially.
void DataChecker::checkSpecialItemName(const std::string& n, const std::string& path, const std::string& fam,
                                       const json* effects) {
  // The two branches tie name and family together in both directions: the name asks for the family
  // gold, and gold asks for the name.
  if (n == "Gold Coins" && fam != "gold") {
    fail(join(path, "name"), "\"Gold Coins\" turn into money when picked up; only gold may carry the name");
  } else if (fam == "gold" && n != "Gold Coins") {
    fail(join(path, "name"), "gold must be named \"Gold Coins\" to reach the purse, not \"" + n + "\"");
  }
  // Found by part of the name, so "Small Healing Potion" is held to the rule as well. Renaming an
  // item can therefore bring it under this rule or take it out.
  bool potion = n.find("Healing Potion") != std::string::npos || n.find("Great Healing") != std::string::npos;
  if (potion && (fam != "usable" || !effects || effects->empty())) {
    fail(path, "\"" + n + "\" is a potion the heroes drink by themselves: it must be usable, with an effect");
  }
  if (n == "Mirror of the Past" && fam != "usable") {
    fail(join(path, "family"), "the Mirror of the Past must be usable");
  }
}

void DataChecker::checkItemOrder() {
  const json* order = section("ItemOrder", Form::Object, true);
  if (!order) return;
  for (const auto& [family, rank] : order->items()) {
    // The section is compared both ways: keys that are no family here, and families without a key
    // in the second loop. A misspelt family thus gives two findings, one for each side.
    if (!itemFamilies().count(family)) fail(join("ItemOrder", family), "is not an item family");
    if (!rank.is_number()) fail(join("ItemOrder", family), "must be a sort rank (a number), not " + typeName(rank));
  }
  for (const auto& family : itemFamilies()) {
    if (!order->contains(family)) fail(join("ItemOrder", family), "is missing (every item family needs a sort rank)");
  }
}

void DataChecker::checkRarityColors() {
  const json* colours = section("RarityColors", Form::Object, true);
  if (!colours) return;
  // "combine" colours the results of the combining panel.
  for (const auto& [rarity, written] : EnumNames<Rarity>::table) {
    if (!colours->contains(written)) fail(join("RarityColors", written), "is missing (a colour for every rarity)");
  }
  for (const auto& [rarity, colour] : colours->items()) {
    // The integer test comes first, as the conversions after it are meant for integers. 0xFFFFFF
    // is 16,777,215, the highest value three bytes of colour can hold.
    bool ok = colour.is_number_integer() && colour.get<long long>() >= 0 && colour.get<long long>() <= 0xFFFFFF;
    if (!ok) {
      fail(join("RarityColors", rarity), "must be a 24-bit colour number (0 to 16777215), not " + typeName(colour));
    }
  }
}

// Who drops loot from the Drops lists.
struct DataChecker::LootFamilies {
  // The wider of the two sets: a family that only a dungeon names is in here but has no entry in
  // `spawned`.
  std::set<std::string> families;                        // of the dungeons and the enemy records
  std::map<std::string, std::set<std::string>> spawned;  // family -> rarities of its enemies
};
// The families that drop loot: those of the dungeons and of the enemy records.
DataChecker::LootFamilies DataChecker::lootFamilies(const json& data) {
  LootFamilies loot;
  if (data.contains("Dungeons") && data["Dungeons"].is_array()) {
    for (const json& d : data["Dungeons"]) {
      if (d.is_object() && d.contains("enemies") && d["enemies"].is_string()) {
        loot.families.insert(d["enemies"].get<std::string>());
      }
    }
  }
  if (data.contains("Enemies") && data["Enemies"].is_object()) {
    for (const auto& [key, rec] : data["Enemies"].items()) {
      if (!rec.is_object() || !rec.contains("family") || !rec["family"].is_string()) continue;
      loot.families.insert(rec["family"].get<std::string>());
      if (rec.contains("rarity") && rec["rarity"].is_string()) {
        // Stored as written, without a test against the known rarities; checkDropsFound() leaves
        // out unknown ones when it looks for their lists.
        loot.spawned[rec["family"].get<std::string>()].insert(rec["rarity"].get<std::string>());
      }
    }
  }
  return loot;
}

void DataChecker::checkDrops() {
  const json* drops = section("Drops", Form::Object, true);
  if (!drops) return;
  const json* items = data.contains("Items") && data["Items"].is_object() ? &data["Items"] : nullptr;
  const LootFamilies loot = lootFamilies(data);
  for (const auto& [family, byRarity] : drops->items()) {
    std::string familyPath = join("Drops", family);
    // With no families at all there is nothing to compare, so the test is skipped rather than
    // failing each entry.
    if (!loot.families.empty() && !loot.families.count(family)) {
      fail(familyPath, "no dungeon or enemy has the family \"" + family + "\"");
    }
    if (!byRarity.is_object()) {
      fail(familyPath, "must map rarities to lists of item keys (an object), not " + typeName(byRarity));
      continue;
    }
    // The reader of the drop lists gets the violations list and a callback for item keys. A key is
    // compared only when there is an Items object.
    const GameContent::DropReport report{familyPath, violations, [&](const std::string& path, const std::string& key) {
                                           if (items && !items->contains(key)) {
                                             fail(path, "\"" + key + "\" names no record in Items");
                                           }
                                         }};
    GameContent::readDrops(byRarity, &report);
  }
  checkDropsFound(*drops, loot);
  checkBossDrops(*drops, items);
}

// Every enemy that can die must find its list.
void DataChecker::checkDropsFound(const json& drops, const LootFamilies& loot) {
  for (const auto& family : loot.families) {
    if (!drops.contains(family)) {
      fail(join("Drops", family), "is missing (enemies of this family drop loot)");
      continue;
    }
    const json& byRarity = drops[family];
    // A wrong form was reported by checkDrops() already.
    if (!byRarity.is_object()) continue;
    auto rarities = loot.spawned.find(family);
    // No enemy record carries this family, so no rarity is known to ask for.
    if (rarities == loot.spawned.end()) continue;
    for (const auto& rarity : rarities->second) {
      if (rarityNames().count(rarity) && !byRarity.contains(rarity)) {
        fail(join(join("Drops", family), rarity), "is missing (an enemy of this family has this rarity)");
      }
    }
  }
}

// A boss draws from its family's epic and legendary lists, stepping back from
// usable items, and its first drop becomes soulbound.
void DataChecker::checkBossDrops(const json& drops, const json* items) {
  if (!data.contains("Bosses") || !data["Bosses"].is_array()) return;
  // A set, so a family with several bosses is checked and reported once.
  std::set<std::string> bossFamilies;
  for (const json& boss : data["Bosses"]) {
    if (boss.is_object() && boss.contains("family") && boss["family"].is_string()) {
      bossFamilies.insert(boss["family"].get<std::string>());
    }
  }
  for (const auto& family : bossFamilies) {
    if (!drops.contains(family) || !drops[family].is_object()) continue;
    for (const char* rarity : {"epic", "legendary"}) {
      std::string listPath = join(join("Drops", family), rarity);
      const json& byRarity = drops[family];
      if (!byRarity.contains(rarity)) {
        fail(listPath, "is missing (a boss of this family draws its loot from it)");
        continue;
      }
      const json& list = byRarity[rarity];
      // Lists of the wrong form, empty ones and those with a first entry that is no text are
      // passed over, since the rules below start from the first key.
      if (!list.is_array() || list.empty() || !list[0].is_string()) continue;
      // Stepping back needs a place to stop. From a list of sword, potion, potion a draw of the
      // last entry goes back over both potions to the sword; with a potion in front there would be
      // nothing left to step to.
      if (itemFamily(items, list[0].get<std::string>()) == "usable") {
        fail(index(listPath, 0), "must not be a usable item: a boss steps back from usable items to the first one");
      }
      for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].is_string() && itemFamily(items, list[i].get<std::string>()) == "gold") {
          fail(index(listPath, i), "a boss's loot must not be gold: its soulbound first drop would turn into money");
        }
      }
    }
  }
}

void DataChecker::checkMessages() {
  // Every list the game looks up, with the fewest entries it reads (and, for
  // the first base's lines, the most: its doors open at step 5).
  struct Need {
    const char* key;
    // Both ends are allowed: IntroMsg may have 1 to 6 lines.
    size_t least, most;
  };
  static constexpr Need kNeeded[] = {{"IntroMsg", 1, 6},        {"ResetMsg", 1, 1000},     {"Dungeon0Msg", 3, 1000},
                                     {"Kill0Msg", 3, 1000},     {"Equip0Msg", 4, 1000},    {"Dungeon0_1Msg", 2, 1000},
                                     {"AfterDeadMsg", 1, 1000}, {"NextLevelMsg", 1, 1000}, {"EndMsg", 3, 1000},
                                     {"GameOverMsg", 4, 1000},  {"FleeMsg", 1, 1000},      {"DieMsg", 1, 1000},
                                     {"TauntMsg", 1, 1000}};
  for (const Need& need : kNeeded) {
    // A list that is there but is no array falls through all three tests; the loop below reports
    // its form.
    if (!data.contains(need.key)) {
      fail(need.key, "is missing (the game speaks its lines)");
    } else if (data[need.key].is_array() && data[need.key].size() < need.least) {
      fail(need.key, "must hold at least " + std::to_string(need.least) + " lines");
    } else if (data[need.key].is_array() && data[need.key].size() > need.most) {
      fail(need.key, "must hold at most " + std::to_string(need.most) + " lines");
    }
  }
  for (const auto& [key, value] : data.items()) {
    // Picks up any top-level key that ends in "Msg", also those not in the table above. The length
    // test stands first because size() - 3 would wrap round for a shorter key.
    if (key.size() < 3 || key.compare(key.size() - 3, 3, "Msg") != 0) continue;
    if (!value.is_array()) {
      fail(key, "must be a list of texts (an array), not " + typeName(value));
      continue;
    }
    for (size_t i = 0; i < value.size(); ++i) {
      if (!value[i].is_string()) fail(index(key, i), "must be a text, not " + typeName(value[i]));
    }
  }
}

// ---------------------------------------------------------------------------
// Helpers.

void DataChecker::fail(const std::string& path, const std::string& message) { violations.push_back({path, message}); }

const json* DataChecker::field(const json& object, const std::string& path, const std::string& key, Form form) {
  // A null result always comes with a finding, so callers can simply return or skip. The pointer
  // leads into the document itself and is valid as long as that is.
  if (!object.is_object() || !object.contains(key)) {
    fail(join(path, key), "is missing (must be " + formName(form) + ")");
    return nullptr;
  }
  return optionalField(object, path, key, form);
}

const json* DataChecker::optionalField(const json& object, const std::string& path, const std::string& key, Form form) {
  // Null means two things here: absent, which is silent, and of the wrong form, which is reported.
  // Callers that must tell them apart use field().
  if (!object.is_object() || !object.contains(key)) return nullptr;
  const json& value = object[key];
  if (!hasForm(value, form)) {
    fail(join(path, key), "must be " + formName(form) + ", not " + typeName(value));
    return nullptr;
  }
  return &value;
}

const json* DataChecker::section(const std::string& key, Form form, bool required) {
  if (!data.contains(key)) {
    if (required) fail(key, "section is missing (must be " + formName(form) + ")");
    return nullptr;
  }
  // The empty parent path makes join() return the key alone, so the finding reads "Game" and not
  // ".Game".
  return optionalField(data, "", key, form);
}

bool DataChecker::hasForm(const json& value, Form form) const {
  switch (form) {
    case Form::Object:
      return value.is_object();
    case Form::Array:
      return value.is_array();
    case Form::String:
      return value.is_string();
    case Form::Integer:
      // The form as written counts: 2.0 is a floating-point number in JSON terms and fails as an
      // integer, while Number accepts both.
      return value.is_number_integer();
    case Form::Number:
      return value.is_number();
    case Form::Boolean:
      return value.is_boolean();
  }
  return false;
}

bool DataChecker::inRange(const json& value, const std::string& path, const Range& range) {
  const double v = value.get<double>();
  // Both ends belong to the range: for a herd 16 passes and 17 does not. The result lets a caller
  // use the value further only when it held, as the tile codes and variations do.
  if (v >= range.low && v <= range.high) return true;
  fail(path, "must be from " + MyUtils::numberText(range.low) + " to " + MyUtils::numberText(range.high) + " (" +
                 range.unit + "), not " + value.dump());
  return false;
}

void DataChecker::needPicture(const std::string& path, const std::string& name) {
  // Without an atlas nothing is reported, so the other rules still work when the pictures could
  // not be loaded.
  if (atlas && !atlas->has(name)) fail(path, "the atlas has no picture '" + name + "'");
}

std::string DataChecker::dungeonLabel(int i) const {
  std::string label = "dungeon " + std::to_string(i);
  // `i` must not be negative; only the upper end is tested, because a list that is too short is
  // checked too. Without a usable name the label stays at "dungeon 2".
  if (data.contains("Dungeons") && data["Dungeons"].is_array() && i < static_cast<int>(data["Dungeons"].size())) {
    const json& rec = data["Dungeons"][i];
    if (rec.is_object() && rec.contains("name") && rec["name"].is_string()) {
      label += " (" + rec["name"].get<std::string>() + ")";
    }
  }
  return label;
}

std::string DataChecker::wordList(const std::set<std::string>& words) { return RecordFields::wordList(words); }

std::string DataChecker::join(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}

std::string DataChecker::index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

std::string DataChecker::formName(Form form) {
  switch (form) {
    case Form::Object:
      return "an object";
    case Form::Array:
      return "an array";
    case Form::String:
      return "a text";
    case Form::Integer:
      return "an integer";
    case Form::Number:
      return "a number";
    case Form::Boolean:
      return "true or false";
  }
  return "?";
}

std::string DataChecker::typeName(const json& value) { return RecordFields::formOf(value); }

std::string DataChecker::textOf(const json& object, const std::string& key) {
  // Absent, not a text and no object all give "", so callers cannot tell these from an empty text.
  if (!object.is_object()) return "";
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

std::string DataChecker::cellText(int x, int y) {
  return "cell (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// ---------------------------------------------------------------------------
// The command line.

int DataChecker::commandLine(const std::optional<std::string>& file) {
  // Returns 0 only when the data was read, parsed and gave no finding, and 1 otherwise. Problems
  // go to the error stream and the single OK line to standard output, so a script can go by
  // either.
  std::string text;
  std::string what =
      file ? "the data file " + platform::MessageText::quote(*file) : std::string("the built-in data file");
  if (file) {
    // A device or a pipe given here would be read for ever; only a regular file of a data file's size is read.
    platform::RegularFile::Result read = platform::RegularFile::read(*file, {kMaxDataFileBytes});
    if (!read.ok()) {
      std::fprintf(stderr, "marrowdeep: cannot read %s: %s\n", what.c_str(), read.reason().c_str());
      return 1;
    }
    text = std::move(read.bytes);
  } else {
    text = std::string(platform::Resources::text("data.json"));
    if (text.empty()) {
      std::fprintf(stderr, "marrowdeep: %s is missing from the build\n", what.c_str());
      return 1;
    }
  }
  // The last argument turns exceptions off: a broken text gives a discarded value, which carries
  // no reason.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    // Hence the second pass over the same text, made only after a failure, to get the message with
    // the place of the error.
    ParseErrorProbe probe;
    json::sax_parse(text, &probe);
    std::fprintf(stderr, "marrowdeep: %s is not valid JSON: %s\n", what.c_str(),
                 platform::MessageText::line(probe.message).c_str());
    return 1;
  }
  if (!doc.is_object()) {
    std::fprintf(stderr, "marrowdeep: %s must be one JSON object of sections, not %s\n", what.c_str(),
                 typeName(doc).c_str());
    return 1;
  }

  // The pictures are looked up in the atlas built into this program.
  platform::TextureAtlas atlas;
  std::string why;
  // A failed decode leaves `pixels` empty and `atlas` as it was built by default; the message
  // below then takes its reason from `why` and otherwise from the atlas.
  auto pixels = platform::ImageCodec::decode(platform::Resources::get("atlas.png"), &why);
  if (pixels)
    atlas =
        platform::TextureAtlas(platform::Texture::create(std::move(*pixels)), platform::Resources::text("atlas.xml"));
  if (!atlas.ok()) {
    std::fprintf(stderr, "marrowdeep: the built-in atlas cannot be loaded (%s); pictures are not checked\n",
                 pixels ? atlas.error().c_str() : why.c_str());
  }

  // The document and the atlas are declared before the checker and so outlive it. A null atlas
  // turns the picture rules off, and a failed load does not by itself change the exit code.
  DataChecker checker(doc, atlas.ok() ? &atlas : nullptr);
  auto found = checker.check();
  for (const auto& v : found) {
    // Paths and messages can repeat keys and texts from the data file, so both pass through
    // MessageText before they are printed.
    std::fprintf(stderr, "%s: %s\n", platform::MessageText::cut(v.path, 120).c_str(),
                 platform::MessageText::line(v.message).c_str());
  }
  if (!found.empty()) return 1;
  std::printf("data file OK\n");
  return 0;
}
