#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "world/EntityList.h"
#include "world/OwningList.h"
#include "world/SpriteEntity.h"

class Enemy;
class Hero;
class Item;
class World;

// Owns every entity of the world, makes heroes and enemies (the spawn roll),
// clears the world between floors and sorts and updates the entities.
//
// Entities are owned here alone. Removing one marks it: from then on it is
// neither updated, drawn nor found, and its handles read null; the sweep at
// the end of the frame frees it. Everything else holds handles or plain
// pointers that stay valid until then.
class SpriteEntityManager {
 public:
  // Entities on the floor are listed at the slot of their last arrival.
  struct OnFloor {
    bool operator()(const SpriteEntity* e, size_t at) const { return e->floorSlot_ == static_cast<int>(at); }
  };
  // The typed lists keep an entity until it leaves them (a dead enemy, a
  // taken item, a hero let go).
  struct Listed {
    template <typename T>
    bool operator()(const T* e, size_t) const {
      return e->listed();
    }
  };

  explicit SpriteEntityManager(World& world) : world(world) {}
  ~SpriteEntityManager();

  World& world;
  // The entities on the floor, updated from the last to the first and drawn
  // in that order.
  EntityList<SpriteEntity, OnFloor> sprites;
  EntityList<Hero, Listed> heroes;
  EntityList<Enemy, Listed> enemies;
  EntityList<Item, Listed> items;

  // Makes an entity, puts it on the floor and in its typed list; the manager
  // owns it from then on.
  template <typename T, typename... Args>
  T* make(Args&&... args) {
    T* e = owned_.make<T>(this, std::forward<Args>(args)...);
    e->attach();
    list(e);
    return e;
  }

  // A hero from the Heroes record of that key; null when there is none.
  Hero* addHero(int x, int y, const std::string& key);
  // An enemy of that family by the spawn roll; null when the data has none.
  Enemy* addEnemy(int x, int y, const std::string& family);
  // A hero: key is a Heroes key; an enemy: key is an enemy family (other kinds make nothing).
  SpriteEntity* add(SpriteEntity::Kind kind, int x, int y, const std::string& key);
  // An enemy from the Enemies record of that key that belongs to no room, at
  // full life and shown at once (the final boss, the hidden floor's enemy);
  // null when the data has no such record.
  Enemy* addLoneEnemy(const std::string& key, int x, int y);
  // Takes every enemy, item and other entity off the floor for good; the
  // heroes leave the floor and stay.
  void clear();
  // The sweep, the sort by height, then every entity's update from the last to the first.
  void update();
  // Frees the entities removed since the last sweep and drops the entries
  // that left the lists.
  void sweep();

  // What entities tell their manager.
  void putOnFloor(SpriteEntity& e);
  void takeOffFloor(SpriteEntity& e);
  // Out of its typed list (searches no longer see it).
  void delist(SpriteEntity& e);
  // Off the floor, out of its list and freed at the sweep.
  void discard(SpriteEntity& e);
  // Every entity of that kind discarded (for a world made anew).
  void discardAll(SpriteEntity::Kind kind);
  // Every entity of that kind out of its typed list (they stay on the floor).
  void delistAll(SpriteEntity::Kind kind);

  // The rarity rank (1 common .. 4 legendary) an enemy of floor `level` gets.
  static int rollRarity(int level);
  static const char* rarityName(int rank);
  // The key of an enemy of that family and rarity rank, drawn uniformly; "" when none.
  std::string pickEnemy(const std::string& family, int rank) const;

 private:
  void list(Hero* e) { heroes.add(e); }
  void list(Enemy* e) { enemies.add(e); }
  void list(Item* e) { items.add(e); }
  void list(SpriteEntity*) {}
  // Renumbers the floor slots after the floor list moved.
  void renumberFloor();

  OwningList<SpriteEntity> owned_;
  bool pending_ = false;
};
