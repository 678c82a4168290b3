#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "actors/EffectRecord.h"
#include "core/EnumArray.h"
#include "core/RecordFields.h"
#include "items/ItemRecord.h"
#include "items/ItemView.h"
#include "items/Rarity.h"
#include "world/TileKind.h"

// One record of the data file's Dungeons list.
struct DungeonRecord {
  std::string name;
  // The family of the enemies that live there.
  std::string enemies;
  // What opening it costs; none when the record has no price.
  std::optional<double> price;

  // The record read from its fields, which report what they cannot read.
  static DungeonRecord read(const RecordFields& fields);
};

// One record of a list of Tiles. The tiles laid from it read the open record.
struct TileRecord {
  // The code the tile maps mark it with; -1 for none.
  int tileMapId = -1;
  // The dungeons whose floors it may be laid on.
  std::vector<int> dungeons;
  nlohmann::json record;

  // The record read from its fields, which report what they cannot read. The
  // fields the laid tiles read from the open record are read here too, for
  // their report.
  static TileRecord read(const nlohmann::json& record, const RecordFields& fields);
};

// One record of the Heroes, Enemies or Bosses sections. The actor made from it
// keeps the open record (a champion or a boss changes its copy).
struct ActorRecord {
  // The section a record comes from: heroes have greetings, enemies and bosses a family, a rarity, a herd, an AI
  // and effects; a boss may count as an Enemies record.
  enum class Section { Heroes, Enemies, Bosses };

  // Its key in Heroes or Enemies; for a boss, the Enemies record it counts as ("" for none).
  std::string key;
  std::string family;
  std::optional<Rarity> rarity;
  std::string name;
  // The picture: the hero's own, or the enemy's within its family.
  std::string texture;
  // The projectile the record's stats name ("" for none).
  std::string bullet;
  // What a hero says on joining.
  std::vector<std::string> greetings;
  // How many come together; none for one.
  std::optional<double> herd;
  // The AI modules, joined by '*'.
  std::string ai;
  std::vector<ItemEffect> effects;
  nlohmann::json record;

  // The record as the game loads it.
  static ActorRecord read(std::string key, const nlohmann::json& record, Section section);
  // The two halves of the reading, each on its own for the checker, whose
  // rules tell of them apart: what the actor looks like (its picture, its
  // projectile; a boss's key), and what it fights with (its name, rarity,
  // stats, herd, AI and effects; a hero's name, greetings and stats). Their
  // fields report what they cannot read.
  static void readLooks(ActorRecord& out, const RecordFields& fields, Section section);
  static void readFighting(ActorRecord& out, const RecordFields& fields, Section section);
};

// The parts of the data file the game reads as records, read once at start-up
// (the checker has told what is wrong with the file by then; what is not of its
// form here reads as not there). The rest of the file stays open JSON in
// World::data().
class GameContent {
 public:
  // The item keys of a family's drops, for each rarity, in the file's order
  // (an entry that is no text is kept as "", so the draws stay the same).
  using DropLists = EnumArray<Rarity, std::vector<std::string>>;

  // Where a reading of drop lists reports what it cannot read: under `path`
  // (the family's key path, "Drops.goblin"), into `faults`; `itemKey` is the
  // checker's further rule for each item key, called as it is read with its path.
  struct DropReport {
    const std::string& path;
    std::vector<FieldFault>& faults;
    std::function<void(const std::string& path, const std::string& key)> itemKey;
  };

  GameContent() = default;
  explicit GameContent(const nlohmann::json& data);

  // The dungeon of that index; null when the file has none.
  const DungeonRecord* dungeon(int index) const;
  // The Effects record `key`; null when there is none.
  const EffectRecord* effect(std::string_view key) const;
  // The Heroes, Enemies and Bosses records; null when there is none of that key or index.
  const ActorRecord* hero(std::string_view key) const;
  const ActorRecord* enemy(std::string_view key) const;
  const ActorRecord* boss(int index) const;
  // The Items record `key`; null when there is none.
  const ItemRecord* item(std::string_view key) const;
  // The keys of a family's enemies of a rarity, in key order.
  const std::vector<std::string>& enemyKeys(std::string_view family, Rarity rarity) const;

  // The records of a list of Tiles, in the file's order.
  const std::vector<TileRecord>& tiles(TileKind kind) const { return tiles_[kind]; }
  // The first record of the list with that map code; null when none has it.
  const TileRecord* tileWithCode(TileKind kind, int code) const;

  // The title colour of things of that rarity; none when the file gives none.
  std::optional<double> rarityColour(Rarity rarity) const { return rarityColours_[rarity]; }

  // A family's drops of a rarity (empty when the family lists none of it); null for a family the file has no
  // drops for.
  const std::vector<std::string>* drops(std::string_view family, Rarity rarity) const;
  // A family's record of Drops (rarity -> item keys) read in the file's order; with a report, it also tells
  // each list that is not one, an empty one, an entry that is no text and a rarity no enemy has.
  static DropLists readDrops(const nlohmann::json& byRarity, const DropReport* report = nullptr);

 private:
  std::vector<DungeonRecord> dungeons_;
  std::map<std::string, EffectRecord, std::less<>> effects_;
  std::map<std::string, DropLists, std::less<>> drops_;
  std::map<std::string, ActorRecord, std::less<>> heroes_, enemies_;
  std::vector<ActorRecord> bosses_;
  std::map<std::string, ItemRecord, std::less<>> items_;
  EnumArray<Rarity, std::optional<double>> rarityColours_;
  EnumArray<TileKind, std::vector<TileRecord>> tiles_;
  EnumArray<TileKind, std::map<int, std::size_t>> tileCodes_;
  std::map<std::string, EnumArray<Rarity, std::vector<std::string>>, std::less<>> enemyKeys_;
};
