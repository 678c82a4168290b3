/*
 * Makes, lists, updates and frees the entities of the world. Removal has two stages: during a
 * frame an entity only has its marks changed (floor slot, listed flag, live token), and the next
 * sweep compacts the lists and frees what was discarded. This lets loops run on while entities
 * vanish under them. update sweeps first, then sorts the floor by height and updates each entity
 * still drawn. Whatever reorders or compacts the floor list has to renumber the slots straight
 * away.
 */
#include "world/SpriteEntityManager.h"

#include <algorithm>
#include <iterator>

#include "actors/Enemy.h"
#include "actors/Hero.h"
#include "actors/Item.h"
#include "core/MyUtils.h"
#include "world/GameContent.h"
#include "world/LevelManager.h"
#include "world/SpriteEntity.h"
#include "world/World.h"

// The entities go first (the owner is the last member), while the tiles they
// stand on are still there; the lists of plain pointers are not read again.
SpriteEntityManager::~SpriteEntityManager() = default;

const char* SpriteEntityManager::rarityName(int rank) {
  return rank >= 1 && rank <= static_cast<int>(std::size(kRecordRarities)) ? name(kRecordRarities[rank - 1]) : "";
}

int SpriteEntityManager::rollRarity(int level) {
  const double L = level;
  int cap = std::min(level, 4);
  if (level > 1 && cap < 4 && MyUtils::random() > 0.5) ++cap;
  // The base draw stays below the cap when the cap is above 1, so the top rank comes only from the
  // two raises below. Level 1 has a cap of 1 and gives rank 1.
  int r = static_cast<int>(MyUtils::rndInt(1, std::max(cap - 1, 1)));
  // On level 10 the raises have chances of 35% and 2%. The first is certain from level 29 on, as
  // 0.035 * 29 is above 1, but the cap still holds.
  if (MyUtils::random() < 0.035 * L && r < cap) ++r;
  if (MyUtils::random() < 0.0002 * L * L && r < cap) ++r;
  return r;
}

std::string SpriteEntityManager::pickEnemy(const std::string& family, int rank) const {
  if (rank < 1 || rank > static_cast<int>(std::size(kRecordRarities))) return "";
  const std::vector<std::string>& candidates = world.content().enemyKeys(family, kRecordRarities[rank - 1]);
  if (candidates.empty()) return "";
  return candidates[static_cast<size_t>(MyUtils::rndInt(0, static_cast<double>(candidates.size()) - 1))];
}

Hero* SpriteEntityManager::addHero(int x, int y, const std::string& key) {
  const ActorRecord* record = world.content().hero(key);
  if (!record) return nullptr;
  return make<Hero>(record->record, x, y);
}

Enemy* SpriteEntityManager::addEnemy(int x, int y, const std::string& family) {
  int rank = rollRarity(world.level().currentLevel);
  std::string enemyKey = pickEnemy(family, rank);
  // There is no second roll when the family has no enemy of the drawn rank; a room filling itself
  // stops there.
  if (enemyKey.empty()) return nullptr;
  Enemy* enemy = make<Enemy>(world.content().enemy(enemyKey)->record, x, y);
  enemy->key = enemyKey;
  return enemy;
}

SpriteEntity* SpriteEntityManager::add(SpriteEntity::Kind kind, int x, int y, const std::string& key) {
  if (kind == SpriteEntity::Kind::Hero) return addHero(x, y, key);
  if (kind == SpriteEntity::Kind::Enemy) return addEnemy(x, y, key);
  return nullptr;
}

Enemy* SpriteEntityManager::addLoneEnemy(const std::string& key, int x, int y) {
  const ActorRecord* record = world.content().enemy(key);
  if (!record) return nullptr;
  Enemy* enemy = make<Enemy>(record->record, x, y);
  enemy->key = key;
  enemy->life = enemy->lifeMax = MyUtils::toInt(enemy->stats.health);
  enemy->image->visible = true;
  if (enemy->lifeBar) enemy->lifeBar->update();
  return enemy;
}

void SpriteEntityManager::clear() {
  // Removing only marks entries, so neither walk sees its list shift. Enemies go first through
  // their own list, which also reaches those off the floor.
  enemies.walkBackwards([](Enemy* e, size_t) { e->remove(); });
  sprites.walkBackwards([](SpriteEntity* e, size_t) { e->remove(); });
  for (Enemy* e : enemies) delist(*e);
  for (Item* e : items) delist(*e);
}

void SpriteEntityManager::putOnFloor(SpriteEntity& e) {
  if (e.floorSlot_ >= 0) return;
  // The slot is the index the entry is about to get. An entity that leaves slot 3 and returns
  // while the list holds 10 entries gets slot 10, and its old entry no longer matches and is
  // skipped.
  e.floorSlot_ = static_cast<int>(sprites.entries().size());
  sprites.add(&e);
}

void SpriteEntityManager::takeOffFloor(SpriteEntity& e) {
  if (e.floorSlot_ < 0) return;
  e.floorSlot_ = -1;
  pending_ = true;
}

void SpriteEntityManager::delist(SpriteEntity& e) {
  if (!e.listed_) return;
  e.listed_ = false;
  pending_ = true;
}

void SpriteEntityManager::discard(SpriteEntity& e) {
  takeOffFloor(e);
  delist(e);
  e.live_.reset();
  // Set here as well, because both calls above return early for an entity already off the floor
  // and delisted, and the sweep must still run to free it.
  pending_ = true;
}

void SpriteEntityManager::discardAll(SpriteEntity::Kind kind) {
  for (SpriteEntity* e : owned_) {
    if (e->kind != kind) continue;
    e->image->removeFromParent();
    // Unlike remove, this lets go of heroes too. The entry on the tile stays until the destructor
    // erases it.
    discard(*e);
  }
}

void SpriteEntityManager::delistAll(SpriteEntity::Kind kind) {
  for (SpriteEntity* e : owned_) {
    if (e->kind == kind) delist(*e);
  }
}

void SpriteEntityManager::renumberFloor() {
  std::vector<SpriteEntity*>& floor = sprites.entries();
  // Run this only on a compacted list: a stale entry would get a valid slot again and count as on
  // the floor.
  for (size_t i = 0; i < floor.size(); ++i) floor[i]->floorSlot_ = static_cast<int>(i);
}

void SpriteEntityManager::sweep() {
  if (!pending_) return;
  pending_ = false;
  // The lists read marks inside the entities to decide what to drop, so they are compacted before
  // anything is freed.
  sprites.compact();
  renumberFloor();
  heroes.compact();
  enemies.compact();
  items.compact();
  // Freed here, in the order they were made, once no list holds them.
  owned_.sweep();
}

void SpriteEntityManager::update() {
  sweep();
  std::vector<SpriteEntity*>& floor = sprites.entries();
  // The stable sort keeps entities of equal height in their former order, so they do not swap
  // places from frame to frame.
  std::stable_sort(floor.begin(), floor.end(), [](const SpriteEntity* a, const SpriteEntity* b) { return a->y < b->y; });
  renumberFloor();
  // Entries stay where they are until the next sweep: an entity that leaves
  // the floor during its own update (or another's) is passed over by the
  // layer test, and those that arrive meanwhile wait for the next frame.
  for (size_t i = floor.size(); i-- > 0;) {
    SpriteEntity& e = *floor[i];
    platform::Container* layer = e.image->parent();
    if (!layer) continue;
    layer->setChildIndex(e.image.get(), static_cast<int>(i));
    e.update();
  }
}
