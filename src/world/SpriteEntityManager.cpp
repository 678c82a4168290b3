#include "world/SpriteEntityManager.h"

#include <algorithm>
#include <iterator>

#include "actors/Enemy.h"
#include "actors/Hero.h"
#include "core/MyUtils.h"
#include "world/GameContent.h"
#include "world/LevelManager.h"
#include "world/SpriteEntity.h"
#include "world/World.h"

SpriteEntityManager::~SpriteEntityManager() {
  // Entities that are still around must not reach back into a dying world.
  sprites.clear();
  enemies.clear();
  heroes.clear();
  items.clear();
}

const char* SpriteEntityManager::rarityName(int rank) {
  return rank >= 1 && rank <= static_cast<int>(std::size(kRecordRarities)) ? name(kRecordRarities[rank - 1]) : "";
}

int SpriteEntityManager::rollRarity(int level) {
  const double L = level;
  int cap = std::min(level, 4);
  if (level > 1 && cap < 4 && MyUtils::random() > 0.5) ++cap;
  int r = static_cast<int>(MyUtils::rndInt(1, std::max(cap - 1, 1)));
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

std::shared_ptr<SpriteEntity> SpriteEntityManager::add(SpriteEntity::Kind kind, int x, int y, const std::string& key) {
  const GameContent& content = world.content();
  if (kind == SpriteEntity::Kind::Hero) {
    const ActorRecord* record = content.hero(key);
    if (!record) return nullptr;
    auto hero = SpriteEntity::make<Hero>(this, record->record, x, y);
    heroes.push_back(hero);
    return hero;
  }
  if (kind == SpriteEntity::Kind::Enemy) {
    int rank = rollRarity(world.level().currentLevel);
    std::string enemyKey = pickEnemy(key, rank);
    if (enemyKey.empty()) return nullptr;
    auto enemy = SpriteEntity::make<Enemy>(this, content.enemy(enemyKey)->record, x, y);
    enemy->key = enemyKey;
    enemies.push_back(enemy);
    return enemy;
  }
  return nullptr;
}

std::shared_ptr<SpriteEntity> SpriteEntityManager::addLoneEnemy(const std::string& key, int x, int y) {
  const ActorRecord* record = world.content().enemy(key);
  if (!record) return nullptr;
  auto enemy = SpriteEntity::make<Enemy>(this, record->record, x, y);
  enemy->key = key;
  enemies.push_back(enemy);
  enemy->life = enemy->lifeMax = MyUtils::toInt(enemy->stats.health);
  enemy->image->visible = true;
  if (enemy->lifeBar) enemy->lifeBar->update();
  return enemy;
}

void SpriteEntityManager::clear() {
  for (int i = static_cast<int>(enemies.size()) - 1; i >= 0; --i) {
    if (i < static_cast<int>(enemies.size())) enemies[i]->remove();
  }
  for (int i = static_cast<int>(sprites.size()) - 1; i >= 0; --i) {
    if (i < static_cast<int>(sprites.size())) sprites[i]->remove();
  }
  enemies.clear();
  items.clear();
}

void SpriteEntityManager::update() {
  std::stable_sort(
      sprites.begin(), sprites.end(),
      [](const std::shared_ptr<SpriteEntity>& a, const std::shared_ptr<SpriteEntity>& b) { return a->y < b->y; });
  // A copy: an entity may remove itself during its own update.
  std::vector<std::shared_ptr<SpriteEntity>> order = sprites;
  for (int i = static_cast<int>(order.size()) - 1; i >= 0; --i) {
    SpriteEntity& e = *order[i];
    platform::Container* layer = e.image->parent();
    if (!layer) continue;
    layer->setChildIndex(e.image.get(), i);
    e.update();
  }
}
