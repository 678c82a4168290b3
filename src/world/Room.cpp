#include "world/Room.h"

#include <cmath>
#include <string>

#include "actors/Enemy.h"
#include "actors/Party.h"
#include "core/MyUtils.h"
#include "world/Layers.h"
#include "world/LevelManager.h"
#include "world/SpriteEntity.h"
#include "world/SpriteEntityManager.h"
#include "world/TileEntity.h"
#include "world/TileEntityManager.h"
#include "world/GameContent.h"
#include "world/World.h"
#include "world/WorldConstants.h"

Room::Room(LevelManager* owner, int x, int y, int w, int h, bool populate)
    : manager(owner), posX(x), posY(y), width(w), height(h), centerX(x + w / 2), centerY(y + h / 2) {
  layOut();
  if (populate) drawPopulation();
  // On a boss floor the fight is in view from the start. There are no doors
  // yet, so the room still counts as closed until one is used.
  if (manager->bossLevel) open();
}

void Room::layOut() {
  TileEntityManager& grid = manager->world.tileGrid();
  ringed = MyUtils::random() > 0.65;
  const int left = posX + 1, right = posX + width - 2, top = posY + 1, bottom = posY + height - 2;
  for (int x = left; x <= right; ++x) {
    for (int y = top; y <= bottom; ++y) {
      const bool outer = x == left || x == right || y == top || y == bottom;
      grid.addTile("floor", x, y, ringed && outer);
    }
  }
  for (int x = posX; x < posX + width; ++x) {
    for (int y = posY; y < posY + height; ++y) {
      if (!grid.tiles.get(x, y)) grid.addTile("wall", x, y);
    }
  }
}

void Room::drawPopulation() {
  const double L = manager->currentLevel;
  const int followerLevels = L > 1 ? static_cast<int>(L - 1) : 0;
  double k = 0;
  while (MyUtils::random() < (L + 1) / (k * k * k + 1)) {
    std::shared_ptr<SpriteEntity> enemy = addEnemy();
    if (!enemy) return;  // the data has no enemy to offer
    ++k;
    const nlohmann::json* record = recordOf(*enemy);
    const double herd =
        record && record->contains("herd") && record->at("herd").is_number() ? record->at("herd").get<double>() : 0;
    if (herd > 1) {
      const int followers = MyUtils::toInt(MyUtils::rndInt(1, herd)) - 1;
      std::shared_ptr<SpriteEntity> leader = enemy;
      for (int i = 0; i < followers; ++i) {
        const nlohmann::json* from = recordOf(*leader);
        if (!from) break;
        std::shared_ptr<SpriteEntity> follower = makeEnemy(*from, centerX, centerY);
        if (!follower) break;
        setKey(*follower, keyOf(*leader));
        adopt(follower, followerLevels);
        ++k;
        if (isChampion(*follower)) break;
        leader = follower;
      }
    }
    if (manager->bossLevel) return;  // the boss comes alone, in one pass
  }
}

std::shared_ptr<SpriteEntity> Room::addEnemy(const nlohmann::json* record, int x, int y) {
  LevelManager& level = *manager;
  const double L = level.currentLevel;
  const int levels = L > 1 ? static_cast<int>((L - 1) * 1.5) : 0;
  if (record) {
    std::shared_ptr<SpriteEntity> enemy = makeEnemy(*record, x, y);
    if (enemy) adopt(enemy, levels);
    return enemy;
  }
  if (level.bossLevel) {
    std::shared_ptr<SpriteEntity> last = makeBoss();
    if (last) adopt(last, levels);
    const ActorRecord* guardRecord = level.world.content().enemy("halberdine");
    if (level.currentDungeonIndex == world::kKingsKeep && guardRecord) {
      const nlohmann::json& guard = guardRecord->record;
      const int guards = 4 + static_cast<int>(std::floor(0.5 * level.world.party().reset));
      for (int i = 0; i < guards; ++i) {
        std::shared_ptr<SpriteEntity> enemy = makeEnemy(guard, centerX - 1, centerY - 1);
        if (!enemy) break;
        setKey(*enemy, "halberdine");
        adopt(enemy, levels);
        last = enemy;
      }
    }
    return last;
  }
  std::shared_ptr<SpriteEntity> enemy =
      level.world.sprites().add(SpriteEntity::Kind::Enemy, centerX - 1, centerY, level.currentEnemyFamily);
  if (enemy) adopt(enemy, levels);
  return enemy;
}

void Room::open() {
  for (const auto& member : population) {
    if (auto enemy = member.lock(); enemy && enemy->image) enemy->image->visible = true;
  }
  const World& world = manager->world;
  for (const auto& door : doors) {
    manager->replaceTile("floor", door->posX, door->posY);
    if (world.isMobile()) world.layers().tileHolder->flatten();
    opened = true;
  }
}

// Enemy hooks ---------------------------------------------------------------

std::shared_ptr<SpriteEntity> Room::makeEnemy(const nlohmann::json& record, int x, int y, bool boss) {
  if (!record.is_object()) return nullptr;
  SpriteEntityManager* sprites = &manager->world.sprites();
  auto enemy = SpriteEntity::make<Enemy>(sprites, record, x, y, boss);
  sprites->enemies.push_back(enemy);
  return enemy;
}

const nlohmann::json* Room::recordOf(const SpriteEntity& enemy) const {
  auto* e = dynamic_cast<const Enemy*>(&enemy);
  return e ? &e->data : nullptr;
}

std::string Room::keyOf(const SpriteEntity& enemy) const {
  auto* e = dynamic_cast<const Enemy*>(&enemy);
  return e ? e->key : "";
}

void Room::setKey(SpriteEntity& enemy, const std::string& key) {
  if (auto* e = dynamic_cast<Enemy*>(&enemy)) e->key = key;
}

bool Room::isChampion(const SpriteEntity& enemy) const {
  auto* e = dynamic_cast<const Enemy*>(&enemy);
  return e && e->champion;
}

std::shared_ptr<SpriteEntity> Room::makeBoss() {
  // Enemy hook: the boss of this dungeon is entry D of the Bosses list.
  const ActorRecord* record = manager->world.content().boss(manager->currentDungeonIndex);
  if (!record) return nullptr;
  std::shared_ptr<SpriteEntity> boss = makeEnemy(record->record, centerX - 1, centerY, true);
  if (boss) setKey(*boss, record->key);
  return boss;
}

void Room::adopt(const std::shared_ptr<SpriteEntity>& enemy, int levels) {
  if (auto* e = dynamic_cast<Enemy*>(enemy.get())) {
    e->room = this;
    if (levels > 0) e->levelUp(levels, false);
    e->lifeMax = MyUtils::toInt(e->stats.health);
    e->life = e->lifeMax;
    e->lifeBar->update();
  }
  // Hidden until the room opens, except on a boss floor.
  if (enemy->image) enemy->image->visible = manager->bossLevel;
  population.push_back(enemy);
}
