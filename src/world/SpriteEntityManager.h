#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "world/SpriteEntity.h"

class World;

// Keeps every entity of the world, makes heroes and enemies (the spawn roll),
// clears the world between floors and sorts and updates the entities.
class SpriteEntityManager {
 public:
  explicit SpriteEntityManager(World& world) : world(world) {}
  ~SpriteEntityManager();

  World& world;
  std::vector<std::shared_ptr<SpriteEntity>> sprites;
  std::vector<std::shared_ptr<SpriteEntity>> enemies;
  std::vector<std::shared_ptr<SpriteEntity>> heroes;
  std::vector<std::shared_ptr<SpriteEntity>> items;

  // A hero: key is a Heroes key; an enemy: key is an enemy family (other kinds make nothing).
  std::shared_ptr<SpriteEntity> add(SpriteEntity::Kind kind, int x, int y, const std::string& key);
  // An enemy from the Enemies record of that key that belongs to no room, at
  // full life and shown at once (the final boss, the hidden floor's enemy);
  // null when the data has no such record.
  std::shared_ptr<SpriteEntity> addLoneEnemy(const std::string& key, int x, int y);
  void clear();
  void update();

  // The rarity rank (1 common .. 4 legendary) an enemy of floor `level` gets.
  static int rollRarity(int level);
  static const char* rarityName(int rank);
  // The key of an enemy of that family and rarity rank, drawn uniformly; "" when none.
  std::string pickEnemy(const std::string& family, int rank) const;
};
