#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "world/EntityHandle.h"

class Enemy;
class LevelManager;
class TileEntity;

// One rectangle of a generated floor, wall ring included: it lays its own
// floor and walls, draws its enemies, and opens (shows its enemies and turns
// its doors into floor) when someone steps on one of its doors.
class Room {
 public:
  // Lays out the room on the grid and, when asked, fills it with enemies.
  Room(LevelManager* manager, int x, int y, int width, int height, bool populate = false);

  LevelManager* manager;
  int posX, posY, width, height, centerX, centerY;
  bool opened = false;
  // Floor ring next to the walls laid with the alternative floor.
  bool ringed = false;
  // The room's enemies; the sprite manager owns them and a dead one takes
  // itself off.
  std::vector<EntityHandle<Enemy>> population;
  std::vector<std::shared_ptr<TileEntity>> doors;

  // One enemy for the room: from `record` at (x, y) when given (summons),
  // otherwise the boss (and its guards) on a boss floor, otherwise one drawn
  // by the spawn roll next to the centre. Null when the data has none.
  Enemy* addEnemy(const nlohmann::json* record = nullptr, int x = 0, int y = 0);
  void open();

 private:
  void layOut();
  void drawPopulation();

  // A new enemy from a record at (x, y), made by the sprite manager.
  Enemy* makeEnemy(const nlohmann::json& record, int x, int y, bool boss = false);
  // The boss of this dungeon, from the Bosses list (its `key` the enemy's);
  // null when there is none.
  Enemy* makeBoss();
  // Room, uncounted levels, full life and a fresh life bar; then the enemy
  // joins the population (hidden until the room opens, except on boss floors).
  // A follower has its leader's key, a guard "halberdine".
  void adopt(Enemy& enemy, int levels);
};
