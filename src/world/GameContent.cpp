/*
 * Turns the parsed data file into typed records in the constructor, after which the lookups only
 * read them. Each section is fetched together with the JSON form it must have, so one that is
 * missing or of another form leaves its container empty and its lookups answer null, none or an
 * empty list. Enemies are read before the rarity index, which is built from the finished records.
 * The static read functions also serve a checking run: the same code then reports faults through
 * its fields or its report, and still returns whatever could be read.
 */
#include "world/GameContent.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "actors/ActorStats.h"
#include "core/MyUtils.h"
#include "core/RecordFields.h"

using nlohmann::json;

namespace {
// The section `key` when it has that form, else null.
const json* section(const json& data, const char* key, json::value_t form) {
  if (!data.is_object()) return nullptr;
  auto it = data.find(key);
  // The form must match exactly: a list where an object is asked for counts as absent. The pointer
  // leads into data and is good only while data lives.
  return it != data.end() && it->type() == form ? &*it : nullptr;
}
void readActors(const json& data, const char* key, ActorRecord::Section kind,
                std::map<std::string, ActorRecord, std::less<>>& into) {
  if (const json* records = section(data, key, json::value_t::object)) {
    for (const auto& [name, rec] : records->items()) into.emplace(name, ActorRecord::read(name, rec, kind));
  }
}

// Every stat an actor's record may give.
constexpr auto kActorStats = [] {
  // Filled from the name table at compile time, so the list follows the enum and needs no second
  // list kept by hand.
  std::array<Stat, enumCount<Stat>()> all{};
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = EnumNames<Stat>::table[i].first;
  return all;
}();

// The maps compare with std::less<>, so a string_view is searched for without building a string.
// The pointer stays good while the map lives unchanged, since a std::map does not move its
// entries.
template <typename Map>
const typename Map::mapped_type* lookUp(const Map& map, std::string_view key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}
}  // namespace

GameContent::GameContent(const json& data) {
  readActors(data, "Heroes", ActorRecord::Section::Heroes, heroes_);
  readActors(data, "Enemies", ActorRecord::Section::Enemies, enemies_);
  // Walking the finished map gives each list its key order, whatever order the file has. An enemy
  // without a readable rarity gets into no list, but enemy() still finds it by key.
  for (const auto& [key, rec] : enemies_) {
    if (rec.rarity) enemyKeys_[rec.family][*rec.rarity].push_back(key);
  }
  if (const json* tiles = section(data, "Tiles", json::value_t::object)) {
    for (const auto& [kind, written] : EnumNames<TileKind>::table) {
      auto list = tiles->find(written);
      if (list == tiles->end() || !list->is_array()) continue;
      for (const json& rec : *list) {
        TileRecord tile = TileRecord::read(rec, RecordFields(rec));
        // The size before the push is the index the tile is about to get. An index is kept, not a
        // pointer, because the vector moves its records as it grows. emplace keeps the first of a
        // repeated code: codes 7, 9, 7 give 7 -> 0 and 9 -> 1. An entry that is no object still
        // takes its place in the list but gets no code.
        if (rec.is_object()) tileCodes_[kind].emplace(tile.tileMapId, tiles_[kind].size());
        tiles_[kind].push_back(std::move(tile));
      }
    }
  }
  if (const json* colours = section(data, "RarityColors", json::value_t::object)) {
    const RecordFields fields(*colours);
    for (const auto& [rarity, written] : EnumNames<Rarity>::table) rarityColours_[rarity] = fields.number(written);
  }
  // The list has no keys, so "" goes in and readLooks takes the key from the record. Malformed
  // entries are pushed too, here and for the dungeons, so that an index always means the position
  // in the file.
  if (const json* list = section(data, "Bosses", json::value_t::array)) {
    for (const json& rec : *list) bosses_.push_back(ActorRecord::read("", rec, ActorRecord::Section::Bosses));
  }
  if (const json* list = section(data, "Dungeons", json::value_t::array)) {
    for (const json& rec : *list) dungeons_.push_back(DungeonRecord::read(RecordFields(rec)));
  }
  if (const json* effects = section(data, "Effects", json::value_t::object)) {
    for (const auto& [key, rec] : effects->items()) {
      // An entry that is no object is left out, so effect() gives null for it, while the items
      // below are stored whatever their form.
      if (rec.is_object()) effects_.emplace(key, EffectRecord::read(rec));
    }
  }
  if (const json* items = section(data, "Items", json::value_t::object)) {
    for (const auto& [key, rec] : items->items()) items_.emplace(key, ItemRecord::read(rec, RecordFields(rec)));
  }
  if (const json* drops = section(data, "Drops", json::value_t::object)) {
    for (const auto& [family, byRarity] : drops->items()) {
      // Skipping the family keeps it out of the map, so drops() answers null for it and not a set
      // of empty lists.
      if (!byRarity.is_object()) continue;
      drops_[family] = readDrops(byRarity);
    }
  }
}

GameContent::DropLists GameContent::readDrops(const json& byRarity, const DropReport* report) {
  DropLists lists;
  if (!byRarity.is_object()) return lists;
  // Without a report this does nothing, so the game's load and the check walk the same code and
  // cannot differ in what they keep.
  auto fault = [&](const std::string& path, std::string message) {
    if (report) report->faults.push_back({path, std::move(message)});
  };
  for (const auto& [written, list] : byRarity.items()) {
    const std::optional<Rarity> rarity = fromName<Rarity>(written);
    // Paths such as Drops.goblin with the rarity and [1] behind it are needed for reports alone,
    // so the load does not build them.
    const std::string listPath = report ? report->path + "." + written : std::string();
    // An unknown name gives an empty optional, which matches no enemy rarity, so it is reported
    // here along with real rarities that enemies do not have. The reading goes on: the entries of
    // an unknown rarity are still checked, but not stored.
    if (report && std::find(std::begin(kRecordRarities), std::end(kRecordRarities), rarity) ==
                      std::end(kRecordRarities)) {
      fault(listPath, "\"" + written + "\" is not an enemy rarity");
    }
    if (!list.is_array()) {
      fault(listPath, "must be a list of item keys (an array), not " + RecordFields::formOf(list));
      continue;
    }
    if (list.empty()) fault(listPath, "must not be empty: a drop is drawn from it");
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& key = list[i];
      // An entry that is no text is kept as "", so that the draws stay the same.
      if (rarity) lists[*rarity].push_back(key.is_string() ? key.get<std::string>() : std::string());
      if (!report) continue;
      const std::string keyPath = listPath + "[" + std::to_string(i) + "]";
      if (!key.is_string()) {
        fault(keyPath, "must be an item key (a text), not " + RecordFields::formOf(key));
      } else if (report->itemKey) {
        // The further rule is optional and sees only keys that are texts; an empty function is
        // skipped by the test above.
        report->itemKey(keyPath, key.get_ref<const std::string&>());
      }
    }
  }
  return lists;
}

DungeonRecord DungeonRecord::read(const RecordFields& fields) {
  using Need = RecordFields::Need;
  // Required does not stop the reading: a missing name or family becomes "" and a missing price
  // stays empty, so a record always comes back.
  DungeonRecord out;
  out.name = fields.text("name", Need::Required).value_or("");
  out.enemies = fields.text("enemies", Need::Required).value_or("");
  out.price = fields.number("price", Need::Required);
  return out;
}

TileRecord TileRecord::read(const json& record, const RecordFields& fields) {
  using Need = RecordFields::Need;
  TileRecord out;
  fields.whole("id", Need::Required);
  out.tileMapId = fields.whole("tileMapId", Need::Required).value_or(-1);
  fields.text("name", Need::Required);
  fields.whole("variations", Need::Required);
  if (const json* dungeons = fields.list("dungeons", Need::Required)) {
    for (const json& d : *dungeons) {
      // A number written as 1.0 is a float to the JSON library and is skipped like a text would
      // be.
      if (d.is_number_integer()) out.dungeons.push_back(d.get<int>());
    }
  }
  fields.flag("rotable", Need::Required);
  // The check reads a file it cannot trust yet: a value nested thousands deep
  // would overflow the stack when copied. Only the game's load keeps the record.
  if (!fields.reporting()) out.record = record;
  return out;
}

ActorRecord ActorRecord::read(std::string key, const json& record, Section section) {
  ActorRecord out;
  out.key = std::move(key);
  const RecordFields fields(record);
  // The two halves fill different fields of out, so neither relies on the other having run.
  readLooks(out, fields, section);
  readFighting(out, fields, section);
  out.record = record;
  return out;
}

void ActorRecord::readLooks(ActorRecord& out, const RecordFields& fields, Section section) {
  using Need = RecordFields::Need;
  out.texture = fields.text("texture", Need::Required).value_or("");
  if (section != Section::Heroes) out.family = fields.text("family", Need::Required).value_or("");
  // Stats that are missing or no object just leave the bullet empty here; readFighting is the half
  // that requires them.
  if (const json* stats = fields.peek("stats"); stats && stats->is_object()) {
    const std::string path = fields.pathOf("stats");
    out.bullet = fields.inner("stats", *stats, path).text(kBulletStat, Need::Optional, "a projectile name (a text)")
                     .value_or("");
  }
  // Replaces the key passed in.
  if (section == Section::Bosses) out.key = fields.text("key").value_or("");
}

void ActorRecord::readFighting(ActorRecord& out, const RecordFields& fields, Section section) {
  using Need = RecordFields::Need;
  out.name = fields.text("name", Need::Required).value_or("");
  if (section == Section::Heroes) {
    if (const json* lines = fields.list("hiMsg", Need::Required)) {
      for (std::size_t i = 0; i < lines->size(); ++i) {
        const json& line = (*lines)[i];
        if (line.is_string()) {
          out.greetings.push_back(line.get<std::string>());
        } else {
          // The bad line is left out but reported by its place in the file: "hi", 3, "yo" gives
          // two greetings and a report for hiMsg[1].
          fields.report(fields.pathOf("hiMsg") + "[" + std::to_string(i) + "]", "must be a text");
        }
      }
    }
  } else {
    // A record without a rarity spawns as a common one; "combine" is no rarity of an enemy.
    const std::optional<std::string> rarity = fields.text("rarity", Need::Required);
    out.rarity = rarity ? fromName<Rarity>(*rarity) : std::nullopt;
  }
  // The stats are loaded by the actor (ActorStats::loadData); read here for their report.
  if (const json* stats = fields.object("stats", Need::Required); stats && fields.reporting()) {
    const std::string path = fields.pathOf("stats");
    const RecordFields entries = fields.inner("stats", *stats, path);
    ActorStats::readEntries(entries, *stats, kActorStats, "is not a stat name");
    for (const char* stat : {"health", "attackSpeed", "moveSpeed"}) {
      if (!entries.has(stat)) entries.report(entries.pathOf(stat), "is missing (must be a number)");
    }
    for (const char* speed : {"attackSpeed", "moveSpeed"}) {
      const json* value = entries.peek(speed);
      // Only numbers are compared, so a missing speed is not reported twice. Zero is refused, 0.1
      // passes.
      if (value && value->is_number() && value->get<double>() <= 0) {
        entries.report(entries.pathOf(speed), "must be above 0 (steps and attacks are timed by it)");
      }
    }
  }
  // Heroes keep the defaults of the fields below: no herd, no AI text and no effects.
  if (section == Section::Heroes) return;
  out.herd = fields.wholeNumber("herd");
  out.ai = fields.text("ai").value_or("");
  if (const json* effects = fields.list("effects")) {
    fields.entries("effects", *effects, "an effect entry (an object)",
                   [&](const RecordFields& entry) { out.effects.push_back(ItemEffect::read(entry)); });
  }
}

const DungeonRecord* GameContent::dungeon(int index) const {
  // Negative indexes are turned away before the cast, which would make them huge.
  if (index < 0 || index >= static_cast<int>(dungeons_.size())) return nullptr;
  return &dungeons_[static_cast<std::size_t>(index)];
}

const EffectRecord* GameContent::effect(std::string_view key) const { return lookUp(effects_, key); }

const TileRecord* GameContent::tileWithCode(TileKind kind, int code) const {
  auto it = tileCodes_[kind].find(code);
  return it == tileCodes_[kind].end() ? nullptr : &tiles_[kind][it->second];
}

const ActorRecord* GameContent::hero(std::string_view key) const { return lookUp(heroes_, key); }

const ActorRecord* GameContent::enemy(std::string_view key) const { return lookUp(enemies_, key); }

const ItemRecord* GameContent::item(std::string_view key) const { return lookUp(items_, key); }

const ActorRecord* GameContent::boss(int index) const {
  if (index < 0 || index >= static_cast<int>(bosses_.size())) return nullptr;
  return &bosses_[static_cast<std::size_t>(index)];
}

const std::vector<std::string>& GameContent::enemyKeys(std::string_view family, Rarity rarity) const {
  // Static, so that the reference returned for an unknown family outlives the call.
  static const std::vector<std::string> none;
  auto it = enemyKeys_.find(family);
  return it == enemyKeys_.end() ? none : it->second[rarity];
}

const std::vector<std::string>* GameContent::drops(std::string_view family, Rarity rarity) const {
  auto it = drops_.find(family);
  if (it == drops_.end()) return nullptr;
  return &it->second[rarity];
}
