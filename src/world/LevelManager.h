#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "world/EntityHandle.h"
#include "world/WorldConstants.h"

class Actor;
class Room;
class TileEntity;
class World;
struct DungeonRecord;

// Builds every floor the party walks on and keeps the state of the run: the
// dungeon, the floor number, the tile records in use and the path maps.
class LevelManager {
 public:
  using PathMap = std::vector<std::vector<int>>;
  // The views of the grid the searches walk on: fighters are stopped by walls
  // only, loot searches by doors too, and corridors are dug through empty
  // cells as well.
  enum class PathView { Walls, WallsAndDoors, Corridors };

  explicit LevelManager(World& world);
  ~LevelManager();

  World& world;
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
  EntityHandle<Actor> currentLowestHealthHero, currentLowestHealthEnemy;

  // Starts a run in dungeon `index` on floor 1 (or builds the base).
  void init(int index = world::kWildlands);
  // The party went down the stairs: one floor deeper, perhaps the boss floor.
  void nextLevel();
  // A new random floor: rooms in a chain, corridors, walls and stairs.
  void createLevel();
  void createBase();
  // What a base door's label says now: enter the dungeon (with a star for a
  // beaten boss), or its price; for the gate of The End "Exit" or its price.
  std::string doorLabel(int index) const;
  // Whether the purse holds a locked door's price; none for an open door,
  // whose label shows no price.
  std::optional<bool> doorAffordable(int index) const;
  // The base door the label of that dungeon hangs over (the gate's left half);
  // null away from the base or where the party is too small for the door.
  std::shared_ptr<TileEntity> labelledDoor(int index) const;
  void createEnd();
  // One attempt to plan another room: a rectangle drawn at random, kept when
  // one empty cell stays between it and every room planned before.
  bool planRoom();
  // Carves a corridor from room a to room b with a door at each end.
  void joinRooms(Room& a, Room& b);
  // A room drawn uniformly from roomList; null when there is none.
  Room* getRandomRoom();
  void rerollConfig();
  void loadLevel(const nlohmann::json& map);
  // Gives every tile its shadow strips, then has the camera measure the
  // world layer of the new floor.
  void setShadows();
  // Builds the map where the tiles of those types block (and empty cells too,
  // unless emptyIsFree) into pathMap and loads it into the pathfinder.
  const std::vector<std::vector<int>>& getPathMap(const std::vector<std::string>& blocking, bool emptyIsFree = false);
  // Loads the map of one view, kept for the floor and drawn again only after
  // the grid changed (a door opened, a floor was built).
  const PathMap& loadPathMap(PathView view);
  // The map the pathfinder searches on now; empty before the first load.
  const PathMap& loadedPathMap() const;
  void clear();
  void update() {}
  // The record of a dungeon by index; null when there is none.
  const DungeonRecord* dungeon(int index) const;

  // The later steps of createLevel, in the order it runs them.
  //
  // A wall on every empty cell beside a corridor tile.
  void addCorridorWalls();
  // A wall on every empty cell with a wall above or below it and one to its
  // left or right; cells walled by this step do not count for the others.
  void addCornerWalls();
  // Up stairs in the first room's centre, down stairs in the last room's,
  // with alternative floor on the four cells around the down stairs.
  void placeStairs();
  // The hero waiting to be freed on this floor ("healer", "archer", "wizard"),
  // "" when there is none.
  std::string freedHeroKey() const;

  // Puts a new tile of that kind in place of whatever lies at (x, y); the
  // entities standing there stay on the new tile.
  std::shared_ptr<TileEntity> replaceTile(const std::string& kind, int x, int y, bool alternative = false);

 private:
  // Plans roomsNum rooms; false after 51 failed attempts in a row. Nothing is
  // built yet, so drawing the floor again costs only the plan.
  bool planRooms();
  // Builds the planned rooms in order, the party's first.
  void buildRooms();

  struct RoomPlan {
    int x, y, width, height;
  };
  std::vector<RoomPlan> plan_;
  void placeFreedHero(const std::string& key);

  struct KeptMap {
    PathMap map;
    uint64_t changes = 0;
    bool built = false;
  };
  KeptMap keptMaps_[3];
};
