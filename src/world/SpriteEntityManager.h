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
  void clear();
  void update();

  // The rarity rank (1 common .. 4 legendary) an enemy of floor `level` gets.
  static int rollRarity(int level);
  static const char* rarityName(int rank);
  // The key of an enemy of that family and rarity rank, drawn uniformly; "" when none.
  std::string pickEnemy(const std::string& family, int rank) const;
};
