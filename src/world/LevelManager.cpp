#include "world/LevelManager.h"

#include <algorithm>

#include "flow/Director.h"
#include "flow/Player.h"
#include "shell/Game.h"
#include "shell/MyUtils.h"
#include "world/Pathfinder.h"
#include "world/Room.h"
#include "world/SpriteEntityManager.h"
#include "world/TileEntity.h"
#include "world/TileEntityManager.h"

LevelManager::LevelManager(Director* owner) : director(owner) {}

LevelManager::~LevelManager() = default;

const nlohmann::json* LevelManager::dungeon(int index) const {
  const nlohmann::json& data = *director->game->json;
  if (!data.contains("Dungeons") || !data["Dungeons"].is_array()) return nullptr;
  if (index < 0 || index >= static_cast<int>(data["Dungeons"].size())) return nullptr;
  return &data["Dungeons"][index];
}

void LevelManager::init(int index) {
  currentLevel = 1;
  bossLevel = false;
  currentDungeonIndex = index;
  if (director->inBase()) {
    createBase();
  } else if (index == 5) {
    createEnd();
  }
}

void LevelManager::rerollConfig() {
  const double L = currentLevel;
  const int D = currentDungeonIndex;
  roomsNum = static_cast<int>(std::min(9.0, MyUtils::rndInt(2 + 0.4 * L, 2 + 0.7 * L)));
  roomsSize[0] = std::max(5.0, MyUtils::rndInt(7 - 0.25 * L, 14 - 0.7 * L));
  roomsSize[1] = std::max(5.0, MyUtils::rndInt(14 - L, 17 - L));
  if (D == 6 || bossLevel) {
    roomsNum = 2;
    roomsSize[0] = std::max(5.0, MyUtils::rndInt(9.75, 19.3));
    roomsSize[1] = std::max(5.0, MyUtils::rndInt(13, 23));
  }
  if (bossLevel && D == 1) {
    roomsNum = 3;
    roomsSize[0] = roomsSize[1] = 9;
  }
  const nlohmann::json& data = *director->game->json;
  auto candidates = [&](const char* kind) {
    std::vector<const nlohmann::json*> out;
    if (!data.contains("Tiles") || !data["Tiles"].contains(kind)) return out;
    for (const auto& rec : data["Tiles"][kind]) {
      if (!rec.contains("dungeons")) continue;
      for (const auto& d : rec["dungeons"]) {
        if (d.is_number_integer() && d.get<int>() == D) {
          out.push_back(&rec);
          break;
        }
      }
    }
    return out;
  };
  auto floors = candidates("floor"), walls = candidates("wall");
  auto pick = [](const std::vector<const nlohmann::json*>& list) -> nlohmann::json {
    if (list.empty()) return nlohmann::json::object();
    return *list[static_cast<size_t>(MyUtils::rndInt(0, static_cast<double>(list.size()) - 1))];
  };
  currentFloor = pick(floors);
  currentWall = pick(walls);
  alternativeFloor = pick(floors);
  // A second floor record different from the first (the data file guarantees two).
  if (floors.size() > 1) {
    while (alternativeFloor == currentFloor) alternativeFloor = pick(floors);
  }
  alternativeWall = pick(walls);
  const nlohmann::json* rec = dungeon(D);
  currentEnemyFamily = rec ? rec->value("enemies", "") : "";
}

void LevelManager::loadLevel(const nlohmann::json& map) {
  if (!map.is_object()) return;
  const nlohmann::json& tiles = (*director->game->json)["Tiles"];
  for (const char* kind : {"floor", "wall"}) {
    if (!map.contains(kind) || !map[kind].is_array() || !tiles.contains(kind)) continue;
    const nlohmann::json& layer = map[kind];
    for (size_t k = 0; k < layer.size() && k < 900; ++k) {
      if (!layer[k].is_number_integer()) continue;
      int code = layer[k].get<int>();
      if (code == 0) continue;
      for (const auto& rec : tiles[kind]) {
        if (rec.value("tileMapId", -1) == code) {
          director->tileEntityManager->addTile(kind, static_cast<int>(k % 30), static_cast<int>(k / 30), false, &rec);
          break;
        }
      }
    }
  }
}

void LevelManager::createBase() {
  clear();
  rerollConfig();
  const nlohmann::json& data = *director->game->json;
  if (data.contains("BaseTileMap")) loadLevel(data["BaseTileMap"]);
  TileEntityManager& grid = *director->tileEntityManager;
  struct Door {
    int x, y, index, heroesNeeded;
  };
  const int party = director->player->partySize();
  for (const Door& d : {Door{6, 14, 0, 0}, Door{23, 14, 1, 2}, Door{11, 7, 2, 3}, Door{18, 7, 3, 4}}) {
    if (party < d.heroesNeeded) continue;
    grid.removeTileAt(d.x, d.y);
    auto tile = grid.addTile("stairsDown", d.x, d.y);
    if (!tile) continue;
    const nlohmann::json* rec = dungeon(d.index);
    tile->image->touchable = true;
    tile->image->name = rec ? rec->value("name", "") : "";
    tile->data["index"] = d.index;
  }
  for (auto [x, kind] : {std::pair{15, "doorBigRight"}, std::pair{14, "doorBigLeft"}}) {
    grid.removeTileAt(x, 19);
    auto tile = grid.addTile(kind, x, 19);
    if (!tile) continue;
    tile->image->touchable = true;
    tile->image->name = "The End";
    tile->data["index"] = 5;
  }
  setShadows();
  if (director->game->isMobile) director->game->layerTileHolder->flatten();
}

void LevelManager::createEnd() {
  clear();
  rerollConfig();
  const nlohmann::json& data = *director->game->json;
  if (data.contains("EndTileMap")) loadLevel(data["EndTileMap"]);
  if (director->game->isMobile) director->game->layerTileHolder->flatten();
  setShadows();
}

void LevelManager::setShadows() {
  director->tileEntityManager->tiles.walk([](int, int, std::shared_ptr<TileEntity>& tile) {
    if (tile) tile->setShadow();
  });
}

const std::vector<std::vector<int>>& LevelManager::getPathMap(const std::vector<std::string>& blocking,
                                                              bool emptyIsFree) {
  pathMap.assign(levelWidth, std::vector<int>(levelHeight, 0));
  const auto& tiles = director->tileEntityManager->tiles;
  for (int x = 0; x < levelWidth; ++x) {
    for (int y = 0; y < levelHeight; ++y) {
      const auto& t = tiles.get(x, y);
      bool blocked = t ? std::find(blocking.begin(), blocking.end(), t->type) != blocking.end() : !emptyIsFree;
      pathMap[x][y] = blocked ? 1 : 0;
    }
  }
  director->pathFinder->loadMap(pathMap, levelWidth + 1, levelHeight + 1);
  return pathMap;
}

void LevelManager::clear() {
  currentLowestHealthHero.reset();
  currentLowestHealthEnemy.reset();
  roomList.clear();
  pathList.clear();
  upStairs.reset();
  downStairs.reset();
  director->tileEntityManager->clear();
  director->spriteEntityManager->clear();
  if (director->game->layerTileHolder->isFlattened()) director->game->layerTileHolder->flatten();
}
