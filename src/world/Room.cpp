/*
 * Builds one rectangle of a floor and fills it with enemies. Construction lays the tiles first,
 * then draws the enemies if asked, and on a boss floor shows them at once. Rolled, summoned, boss,
 * guard and follower enemies alike are made by the sprite manager and pass through adopt, which
 * ties them to the room and sets their levels, life and visibility. The room holds handles and
 * does not own its enemies, so open has to allow for entries that have gone since.
 */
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
      // This pass fills only cells without a tile, so it keeps the floor just laid and whatever an
      // overlapping neighbour already has there. With posX 2 and width 6 the floor spans 3 to 6
      // and the walls fall on 2 and 7.
      if (!grid.tiles.get(x, y)) grid.addTile("wall", x, y);
    }
  }
}

void Room::drawPopulation() {
  const double L = manager->currentLevel;
  const int followerLevels = L > 1 ? static_cast<int>(L - 1) : 0;
  double k = 0;
  // The chance falls with the cube of the enemies already placed, followers included. On level 3
  // the ratio is 4, 2, 0.44 and 0.14 for k of 0 to 3, so the first two draws pass and a large herd
  // makes another draw unlikely.
  while (MyUtils::random() < (L + 1) / (k * k * k + 1)) {
    Enemy* enemy = addEnemy();
    if (!enemy) return;  // the data has no enemy to offer
    ++k;
    const nlohmann::json& record = enemy->data;
    const double herd = record.contains("herd") && record.at("herd").is_number() ? record.at("herd").get<double>() : 0;
    if (herd > 1) {
      // The roll counts the leader, so one is taken off: a herd that rolls 3 brings 2 followers.
      const int followers = MyUtils::toInt(MyUtils::rndInt(1, herd)) - 1;
      Enemy* leader = enemy;
      for (int i = 0; i < followers; ++i) {
        Enemy* follower = makeEnemy(leader->data, centerX, centerY);
        if (!follower) break;
        follower->key = leader->key;
        adopt(*follower, followerLevels);
        ++k;
        if (follower->champion) break;  // a champion ends its herd
        leader = follower;
      }
    }
    if (manager->bossLevel) return;  // the boss comes alone, in one pass
  }
}

Enemy* Room::addEnemy(const nlohmann::json* record, int x, int y) {
  LevelManager& level = *manager;
  const double L = level.currentLevel;
  // These enemies get half as many levels again as herd followers: on level 4 that is 4 (4.5 cut
  // down) against 3.
  const int levels = L > 1 ? static_cast<int>((L - 1) * 1.5) : 0;
  if (record) {
    Enemy* enemy = makeEnemy(*record, x, y);
    if (enemy) adopt(*enemy, levels);
    return enemy;
  }
  if (level.bossLevel) {
    Enemy* last = makeBoss();
    if (last) adopt(*last, levels);
    const ActorRecord* guardRecord = level.world.content().enemy("halberdine");
    if (level.currentDungeonIndex == world::kKingsKeep && guardRecord) {
      const nlohmann::json& guard = guardRecord->record;
      // Every second reset adds a guard: a reset of 3 gives 4 + 1 = 5. The caller gets back the
      // last guard made, not the boss.
      const int guards = 4 + static_cast<int>(std::floor(0.5 * level.world.party().reset));
      for (int i = 0; i < guards; ++i) {
        Enemy* enemy = makeEnemy(guard, centerX - 1, centerY - 1);
        if (!enemy) break;
        enemy->key = "halberdine";
        adopt(*enemy, levels);
        last = enemy;
      }
    }
    return last;
  }
  Enemy* enemy = level.world.sprites().addEnemy(centerX - 1, centerY, level.currentEnemyFamily);
  if (enemy) adopt(*enemy, levels);
  return enemy;
}

void Room::open() {
  for (const auto& member : population) {
    // The handle reads null once its enemy has been removed, so such entries are passed over.
    if (Enemy* enemy = member.get(); enemy && enemy->image) enemy->image->visible = true;
  }
  const World& world = manager->world;
  for (const auto& door : doors) {
    manager->replaceTile("floor", door->posX, door->posY);
    if (world.isMobile()) world.layers().tileHolder->flatten();
    opened = true;
  }
}

Enemy* Room::makeEnemy(const nlohmann::json& record, int x, int y, bool boss) {
  if (!record.is_object()) return nullptr;
  return manager->world.sprites().make<Enemy>(record, x, y, boss);
}

Enemy* Room::makeBoss() {
  // The boss of this dungeon is entry D of the Bosses list.
  const ActorRecord* record = manager->world.content().boss(manager->currentDungeonIndex);
  if (!record) return nullptr;
  Enemy* boss = makeEnemy(record->record, centerX - 1, centerY, true);
  if (boss) boss->key = record->key;
  return boss;
}

void Room::adopt(Enemy& enemy, int levels) {
  enemy.room = this;
  // Levels come before life, because lifeMax is read from the stats that levelUp works on.
  if (levels > 0) enemy.levelUp(levels, false);
  enemy.lifeMax = MyUtils::toInt(enemy.stats.health);
  enemy.life = enemy.lifeMax;
  enemy.lifeBar->update();
  // Hidden until the room opens, except on a boss floor.
  if (enemy.image) enemy.image->visible = manager->bossLevel;
  population.push_back(&enemy);
}
