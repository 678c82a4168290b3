#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "actors/EffectRecord.h"
#include "core/EnumArray.h"
#include "items/Rarity.h"

// One record of the data file's Dungeons list.
struct DungeonRecord {
  std::string name;
  // The family of the enemies that live there.
  std::string enemies;
  // What opening it costs; none when the record has no price.
  std::optional<double> price;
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

  GameContent() = default;
  explicit GameContent(const nlohmann::json& data);

  // The dungeon of that index; null when the file has none.
  const DungeonRecord* dungeon(int index) const;
  // The Effects record `key`; null when there is none.
  const EffectRecord* effect(std::string_view key) const;
  // A family's drops of a rarity (empty when the family lists none of it); null for a family the file has no
  // drops for.
  const std::vector<std::string>* drops(std::string_view family, Rarity rarity) const;

 private:
  std::vector<DungeonRecord> dungeons_;
  std::map<std::string, EffectRecord, std::less<>> effects_;
  std::map<std::string, DropLists, std::less<>> drops_;
};
