#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class LevelManager;
class SpriteEntity;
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
  std::vector<std::weak_ptr<SpriteEntity>> population;
  std::vector<std::shared_ptr<TileEntity>> doors;

  // One enemy for the room: from `record` at (x, y) when given (summons),
  // otherwise the boss (and its guards) on a boss floor, otherwise one drawn
  // by the spawn roll next to the centre. Null when the data has none.
  std::shared_ptr<SpriteEntity> addEnemy(const nlohmann::json* record = nullptr, int x = 0, int y = 0);
  void open();

 private:
  void layOut();
  void drawPopulation();

  // Enemy hooks. Each does what the world can do today and is the one place
  // the enemy's own class fills in.
  //
  // A new enemy from a record at (x, y), registered with the sprite manager.
  std::shared_ptr<SpriteEntity> makeEnemy(const nlohmann::json& record, int x, int y, bool boss = false);
  // The record an enemy was made from; null when it cannot be told.
  const nlohmann::json* recordOf(const SpriteEntity& enemy) const;
  // The key of the record an enemy was made from, and setting it; a
  // follower has its leader's, a guard "halberdine", a boss its record's `key`.
  std::string keyOf(const SpriteEntity& enemy) const;
  void setKey(SpriteEntity& enemy, const std::string& key);
  // A follower that became a champion ends its herd.
  bool isChampion(const SpriteEntity& enemy) const;
  // The boss of this dungeon, from the Bosses list; null when there is none.
  std::shared_ptr<SpriteEntity> makeBoss();
  // Room, uncounted levels, full life and a fresh life bar; then the enemy
  // joins the population (hidden until the room opens, except on boss floors).
  void adopt(const std::shared_ptr<SpriteEntity>& enemy, int levels);
};
