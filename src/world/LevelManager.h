#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class Actor;
class Director;
class Room;
class TileEntity;

// Builds every floor the party walks on and keeps the state of the run: the
// dungeon, the floor number, the tile records in use and the path maps.
class LevelManager {
 public:
  explicit LevelManager(Director* director);
  ~LevelManager();

  Director* director;
  int levelWidth = 30, levelHeight = 30;
  int32_t currentDungeonIndex = 0;
  int32_t currentLevel = 0;
  bool bossLevel = false;
  std::string currentEnemyFamily;
  nlohmann::json currentFloor, currentWall, alternativeFloor, alternativeWall;
  int roomsNum = 0;
  double roomsSize[2] = {0, 0};
  std::vector<std::unique_ptr<Room>> roomList;
  std::vector<std::shared_ptr<TileEntity>> pathList;
  std::shared_ptr<TileEntity> upStairs, downStairs;
  std::vector<std::vector<int>> pathMap;
  // The most hurt hero and enemy, preferred by healing and by the heroes' choice of target.
  std::weak_ptr<Actor> currentLowestHealthHero, currentLowestHealthEnemy;

  void init(int index = 0);
  void createBase();
  void createEnd();
  void rerollConfig();
  void loadLevel(const nlohmann::json& map);
  void setShadows();
  const std::vector<std::vector<int>>& getPathMap(const std::vector<std::string>& blocking, bool emptyIsFree = false);
  void clear();
  void update() {}
  // The record of a dungeon by index; null when there is none.
  const nlohmann::json* dungeon(int index) const;
};
