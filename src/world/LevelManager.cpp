/*
 * Builds the floor the party stands on: a random dungeon floor, the base or the ending map. A
 * dungeon floor is first planned as bare rectangles, then laid as rooms, joined by corridors,
 * closed with walls and given its stairs; each step reads the tiles the earlier ones left in the
 * world's grid, so their order matters. The base and the ending are read from tile maps in the
 * data file. Every build starts with clear(), which drops the old floor, and ends by setting
 * shadows and measuring the camera. The path maps and door queries at the end work on the finished
 * grid.
 */
#include "world/LevelManager.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "actors/AI.h"
#include "actors/Enemy.h"
#include "actors/Hero.h"
#include "actors/Party.h"
#include "core/MyUtils.h"
#include "world/Feedback.h"
#include "world/Layers.h"
#include "world/Pathfinder.h"
#include "world/Room.h"
#include "world/SpriteEntityManager.h"
#include "world/TileEntity.h"
#include "world/TileEntityManager.h"
#include "world/GameContent.h"
#include "world/World.h"
#include "world/WorldFlow.h"

LevelManager::LevelManager(World& context) : world(context) {}

LevelManager::~LevelManager() = default;

const DungeonRecord* LevelManager::dungeon(int index) const { return world.content().dungeon(index); }

void LevelManager::init(int index) {
  // Set before anything is built, because rerollConfig(), buildRooms() and freedHeroKey() read
  // these to decide what the floor is like.
  currentLevel = 1;
  bossLevel = false;
  currentDungeonIndex = index;
  const WorldFlow& flow = world.flow();
  if (flow.inBase()) {
    createBase();
  } else if (flow.inDungeon() || flow.onTitle()) {
    const DungeonRecord* rec = dungeon(index);
    world.feedback().trackBegin(0, "Entering " + (rec ? rec->name : std::string()));
    if (index == world::kTheEnd) {
      createEnd();
    } else {
      createLevel();
    }
  }
}

void LevelManager::nextLevel() {
  ++currentLevel;
  const int D = currentDungeonIndex;
  // With reset at 0 the boss floor is floor 5, with reset at 1 floor 7. The two dungeons named
  // here never get one this way. The flag must be set before createLevel(), which sizes and fills
  // the rooms by it.
  bossLevel = D != world::kDracosLair && D != world::kDragonNest && currentLevel >= 5 + 2 * world.party().reset;
  Feedback& feedback = world.feedback();
  if (bossLevel) {
    feedback.stopMusic(false);
    feedback.playMusic("boss", true);
  }
  const DungeonRecord* rec = dungeon(D);
  const std::string name = rec ? rec->name : "";
  // The tracker's values are numbers: the floor and the dungeon's index.
  feedback.trackAlert("---- Entering floor " + std::to_string(currentLevel) + " ---- " + name, currentLevel, D);
  // Set back before building, so that the measuring at the end of createLevel() happens at scale
  // 1.
  feedback.cameraScale(1);
  createLevel();
}

void LevelManager::createLevel() {
  clear();
  // A failed plan has touched no tiles, so it can simply be thrown away. The retry draws new room
  // counts and sizes too, so a combination that hardly fits is not tried again and again.
  do {
    rerollConfig();
  } while (!planRooms());
  buildRooms();
  // The rooms form a chain in the order they were planned: four rooms get three corridors, and the
  // last room can be reached from the first.
  for (size_t i = 1; i < roomList.size(); ++i) joinRooms(*roomList[i - 1], *roomList[i]);
  // Only after every corridor is laid: walls block the corridor search, so walls put up between
  // two joins would stand in the way of the next. The corners come after these walls because they
  // are found by them.
  addCorridorWalls();
  addCornerWalls();
  placeStairs();
  if (std::string key = freedHeroKey(); !key.empty()) placeFreedHero(key);
  if (world.isMobile()) world.layers().tileHolder->flatten();
  setShadows();
}

bool LevelManager::planRooms() {
  plan_.clear();
  int placed = 0, failures = 0;
  while (placed < roomsNum) {
    if (planRoom()) {
      ++placed;
      // Counts failures in a row, since each success sets it back to 0. Fifty misses for one room
      // are borne, the 51st gives the whole plan up.
      failures = 0;
    } else if (++failures == 51) {
      return false;
    }
  }
  return true;
}

bool LevelManager::planRoom() {
  const int w = static_cast<int>(MyUtils::rndInt(roomsSize[0], roomsSize[1]));
  const int h = static_cast<int>(MyUtils::rndInt(roomsSize[0], roomsSize[1]));
  // The margin keeps columns 0 and 1 free on the left, enough for a corridor past the room and the
  // wall on its outer side; the right and the rows are treated alike.
  const int x = static_cast<int>(MyUtils::rndInt(2, world::kMapWidth - 3 - w));
  const int y = static_cast<int>(MyUtils::rndInt(2, world::kMapHeight - 3 - h));
  // One empty cell stays between the new wall ring and every room before it
  // (a room covers its whole rectangle, wall ring included).
  for (const RoomPlan& r : plan_) {
    // Rejected only when the rectangles, widened by one cell, overlap on both axes. A room at x 2
    // with width 5 covers columns 2 to 6: a new one beside it at x 7 fails, as 6 < 7, while x 8
    // passes and leaves column 7 empty.
    if (x - 1 < r.x + r.width && r.x < x + w + 1 && y - 1 < r.y + r.height && r.y < y + h + 1) return false;
  }
  plan_.push_back({x, y, w, h});
  return true;
}

void LevelManager::buildRooms() {
  // Plan order is kept because the first room gets the stairs up, the last the stairs down, and
  // neighbours in the list are joined.
  for (const RoomPlan& r : plan_) {
    // The first room is where the party arrives; a boss floor fights only in its second.
    const bool populate = !roomList.empty() && !(bossLevel && roomList.size() >= 2);
    roomList.push_back(std::make_unique<Room>(this, r.x, r.y, r.width, r.height, populate));
  }
}

void LevelManager::joinRooms(Room& a, Room& b) {
  TileEntityManager& grid = world.tileGrid();
  const int dx = a.centerX - b.centerX, dy = a.centerY - b.centerY;
  // The axis with the larger distance between the centres decides, and a tie counts as vertical.
  // With a at (10, 10) and b at (25, 14), dx is -15 and dy -4, so the exit is in the right wall of
  // a.
  const bool sideways = std::abs(dx) > std::abs(dy);
  // The exit: the wall of a that faces b.
  Cell exit;
  std::string exitKind;
  if (sideways) {
    exitKind = dx < 0 ? "doorRotatedRight" : "doorRotatedLeft";
    exit = {dx < 0 ? a.posX + a.width - 1 : a.posX, a.centerY};
  } else {
    exitKind = "door";
    exit = {a.centerX, dy < 0 ? a.posY + a.height - 1 : a.posY};
  }
  // The wall must go before the search, or the path could not start in it.
  grid.removeTileAt(exit.x, exit.y);
  // The entry: mostly the wall of b that faces a, now and then a side or the far wall.
  Cell entry;
  std::string entryKind;
  // One time in five a sideways corridor enters through the top or bottom wall instead. The second
  // draw is made only when b lies to the left of a (or, below, above it), where one time in ten
  // the far wall is taken. Changing these conditions changes how many random numbers are used, and
  // so everything drawn later.
  if (sideways && MyUtils::random() < 0.8) {
    const bool right = dx > 0 && MyUtils::random() < 0.9;
    entryKind = right ? "doorRotatedRight" : "doorRotatedLeft";
    entry = {right ? b.posX + b.width - 1 : b.posX, b.centerY};
  } else {
    const bool bottom = dy > 0 && MyUtils::random() < 0.9;
    entryKind = "door";
    entry = {b.centerX, bottom ? b.posY + b.height - 1 : b.posY};
  }
  grid.removeTileAt(entry.x, entry.y);
  // Loaded only now that both openings are empty. In this view empty cells and earlier corridors
  // are free, while walls and doors block, so a path goes around the rooms.
  loadPathMap(PathView::Corridors);
  const std::vector<Cell> path = world.pathFinder().getPath(exit, entry);
  // Drawn once, so that the whole corridor has one look.
  const bool alternative = MyUtils::random() > 0.5;
  for (const Cell& c : path) {
    if (grid.tiles.get(c.x, c.y)) continue;  // an earlier corridor
    if (auto tile = grid.addTile("floor", c.x, c.y, alternative)) pathList.push_back(tile);
  }
  // The doors come last because a door blocks the corridor view. replaceTile also clears a floor
  // tile the path may have put there. Door and room are then linked both ways.
  for (auto [room, cell, kind] : {std::tuple{&a, exit, exitKind}, std::tuple{&b, entry, entryKind}}) {
    if (auto door = replaceTile(kind, cell.x, cell.y)) {
      door->room = room;
      room->doors.push_back(door);
    }
  }
}

void LevelManager::addCorridorWalls() {
  TileEntityManager& grid = world.tileGrid();
  // The list is copied: walls made here are not corridor tiles.
  const auto corridor = pathList;
  for (const auto& tile : corridor) {
    // Only the four straight neighbours are closed; diagonal gaps are left to addCornerWalls().
    for (auto [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
      const int x = tile->posX + dx, y = tile->posY + dy;
      // The bounds test is needed because get() answers nothing outside the grid, which would look
      // like an empty cell.
      if (grid.tiles.inside(x, y) && !grid.tiles.get(x, y)) grid.addTile("wall", x, y);
    }
  }
}

void LevelManager::addCornerWalls() {
  TileEntityManager& grid = world.tileGrid();
  auto wall = [&](int x, int y) {
    const auto& t = grid.tiles.get(x, y);
    return t && t->isWall;
  };
  // Cells are collected first and walled afterwards; otherwise each new wall would count as a
  // neighbour and the walls would spread.
  std::vector<Cell> noted;
  for (int x = 0; x < world::kMapWidth; ++x) {
    for (int y = 0; y < world::kMapHeight; ++y) {
      if (grid.tiles.get(x, y)) continue;
      // A corner needs a wall above or below and another to the left or right: walls at (5, 4) and
      // (4, 5) close the empty cell (5, 5).
      if ((wall(x, y - 1) || wall(x, y + 1)) && (wall(x - 1, y) || wall(x + 1, y))) noted.push_back({x, y});
    }
  }
  for (const Cell& c : noted) grid.addTile("wall", c.x, c.y);
}

void LevelManager::placeStairs() {
  if (roomList.empty()) return;
  const Room& first = *roomList.front();
  const Room& last = *roomList.back();
  upStairs = replaceTile("stairsUp", first.centerX, first.centerY);
  downStairs = replaceTile("stairsDown", last.centerX, last.centerY);
  // Lays the alternative floor around the stairs down. The rooms were filled earlier, so somebody
  // may stand here, and replaceTile() carries them over.
  for (auto [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
    replaceTile("floor", last.centerX + dx, last.centerY + dy, true);
  }
}

std::string LevelManager::freedHeroKey() const {
  static const char* const keys[] = {"healer", "archer", "wizard"};
  const int D = currentDungeonIndex;
  if (currentLevel != 3 || D < 0 || D > world::kLandOfTheDead) return "";
  // Each dungeon has one hero to free, and only while the party is still small: in dungeon 0 a
  // party of one finds the healer and a party of two nobody, while in dungeon 1 two heroes still
  // find the archer.
  if (world.party().partySize() > D + 1) return "";
  return keys[D];
}

void LevelManager::placeFreedHero(const std::string& key) {
  // The hero waits, captured, on the cell above the first room's centre until
  // the party comes to free it.
  if (roomList.empty()) return;
  auto hero = world.party().createHero(key);
  if (!hero) return;
  // Captured is also the mark by which clear() later finds a hero who was left behind.
  if (hero->ai) hero->ai->state = AIState::Captured;
  hero->sleep = 100;
  const Room& first = *roomList.front();
  hero->addTo(first.centerX, first.centerY - 1);
}

std::shared_ptr<TileEntity> LevelManager::replaceTile(const std::string& kind, int x, int y, bool alternative) {
  TileEntityManager& grid = world.tileGrid();
  // The list is copied before the removal, as the old tile may be gone after it. Without this the
  // new tile would not know who stands on it.
  std::vector<SpriteEntity*> standing;
  if (const auto& old = grid.tiles.get(x, y)) standing = old->sprites;
  grid.removeTileAt(x, y);
  auto tile = grid.addTile(kind, x, y, alternative);
  if (tile) tile->sprites = std::move(standing);
  return tile;
}

Room* LevelManager::getRandomRoom() {
  if (roomList.empty()) return nullptr;
  return roomList[static_cast<size_t>(MyUtils::rndInt(0, static_cast<double>(roomList.size()) - 1))].get();
}

void LevelManager::rerollConfig() {
  const double L = currentLevel;
  const int D = currentDungeonIndex;
  // Deeper floors get more and smaller rooms. On floor 10 the count is drawn from 6 to 9, the
  // lower size limit from 4.5 to 7 and the upper from 4 to 7, both then raised to at least 5.
  roomsNum = static_cast<int>(std::min(9.0, MyUtils::rndInt(2 + 0.4 * L, 2 + 0.7 * L)));
  roomsSize[0] = std::max(5.0, MyUtils::rndInt(7 - 0.25 * L, 14 - 0.7 * L));
  roomsSize[1] = std::max(5.0, MyUtils::rndInt(14 - L, 17 - L));
  // The ordinary values are drawn first and then replaced: one room to arrive in and one large
  // room to fight in, which also holds the stairs down.
  if (D == world::kDragonNest || bossLevel) {
    roomsNum = 2;
    roomsSize[0] = std::max(5.0, MyUtils::rndInt(9.75, 19.3));
    roomsSize[1] = std::max(5.0, MyUtils::rndInt(13, 23));
  }
  // Here the fight is in the middle room and the stairs down are in a third, quiet one; equal
  // limits make every room 9 by 9.
  if (bossLevel && D == world::kTheVoid) {
    roomsNum = 3;
    roomsSize[0] = roomsSize[1] = 9;
  }
  auto candidates = [&](TileKind kind) {
    std::vector<const nlohmann::json*> out;
    for (const TileRecord& tile : world.content().tiles(kind)) {
      if (std::find(tile.dungeons.begin(), tile.dungeons.end(), D) != tile.dungeons.end()) out.push_back(&tile.record);
    }
    return out;
  };
  auto floors = candidates(TileKind::Floor), walls = candidates(TileKind::Wall);
  auto pick = [](const std::vector<const nlohmann::json*>& list) -> nlohmann::json {
    // A dungeon without matching tiles gets an empty object, so the fields always hold an object.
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
  const DungeonRecord* rec = dungeon(D);
  currentEnemyFamily = rec ? rec->enemies : "";
}

void LevelManager::loadLevel(const nlohmann::json& map) {
  if (!map.is_object()) return;
  const GameContent& content = world.content();
  for (const auto& [kind, written] : EnumNames<TileKind>::table) {
    if (!map.contains(written) || !map.at(written).is_array()) continue;
    const nlohmann::json& layer = map.at(written);
    for (size_t k = 0; k < layer.size() && k < world::kMapCells; ++k) {
      if (!layer[k].is_number_integer()) continue;
      int code = layer[k].get<int>();
      // Zero marks an empty cell. A code that no record of this kind has is passed over as well.
      if (code == 0) continue;
      if (const TileRecord* tile = content.tileWithCode(kind, code)) {
        // The layer is stored row by row, so the entry at kMapWidth + 3 lands on (3, 1).
        const int x = static_cast<int>(k % world::kMapWidth), y = static_cast<int>(k / world::kMapWidth);
        world.tileGrid().addTile(written, x, y, false, &tile->record);
      }
    }
  }
}

std::string LevelManager::doorLabel(int index) const {
  const Party& party = world.party();
  const WorldFlow& flow = world.flow();
  const std::string price = MyUtils::ezNum(flow.dungeonPrice(index)) + "$";
  // Answered first, since the gate has no text in the list below.
  if (index == world::kTheEnd) return flow.isUnlocked(index) ? "Exit" : "Open for " + price;
  if (!flow.isUnlocked(index)) return "Unlock for " + price;
  static const char* const enterTexts[] = {"Enter the Wildlands", "Enter the Void", "Enter\nLand of the Dead",
                                           "Enter King's Keep"};
  // Must come before the array is read; enterTexts needs an entry for each index below
  // kBossDungeons.
  if (index < 0 || index >= world::kBossDungeons) return "";
  std::string text = enterTexts[index];
  if (index < static_cast<int>(party.bosses.size()) && party.bosses[index]) text += "*";
  return text;
}

std::optional<bool> LevelManager::doorAffordable(int index) const {
  const WorldFlow& flow = world.flow();
  // Three answers: none for an open door, which has nothing to pay, otherwise whether the gold
  // suffices. Gold equal to the price is enough.
  if (flow.isUnlocked(index)) return std::nullopt;
  return flow.dungeonPrice(index) <= world.party().gold();
}

std::shared_ptr<TileEntity> LevelManager::labelledDoor(int index) const {
  if (!world.flow().inBase()) return nullptr;
  const auto& tiles = world.tileGrid().tiles;
  // Column by column: the gate's left half comes first.
  for (int x = 0; x < world::kMapWidth; ++x) {
    for (int y = 0; y < world::kMapHeight; ++y) {
      const auto& tile = tiles.get(x, y);
      // Touchable and carrying an index are the marks createBase() gives its doors, so both must
      // stay in step with this test.
      if (tile && tile->image && tile->image->touchable && tile->data.value("index", -1) == index) return tile;
    }
  }
  return nullptr;
}

void LevelManager::createBase() {
  clear();
  rerollConfig();
  const nlohmann::json& data = world.data();
  if (data.contains("BaseTileMap")) loadLevel(data.at("BaseTileMap"));
  TileEntityManager& grid = world.tileGrid();
  struct Door {
    int x, y, index, heroesNeeded;
  };
  const Party& party = world.party();
  const int heroes = party.partySize();
  Feedback& feedback = world.feedback();
  const bool labels = party.tutorialState != TutorialState::Intro && party.tutorialState != TutorialState::Reset;
  // Runs after the map is loaded because it replaces the map's tiles. With two heroes the doors 0
  // and 1 appear; the others keep whatever the map laid there.
  for (const Door& d : {Door{6, 14, 0, 0}, Door{23, 14, 1, 2}, Door{11, 7, 2, 3}, Door{18, 7, 3, 4}}) {
    if (heroes < d.heroesNeeded) continue;
    grid.removeTileAt(d.x, d.y);
    auto tile = grid.addTile("stairsDown", d.x, d.y);
    if (!tile) continue;
    const DungeonRecord* rec = dungeon(d.index);
    tile->image->touchable = true;
    tile->image->name = rec ? rec->name : "";
    tile->data["index"] = d.index;
    if (labels) feedback.label(doorLabel(d.index), tile);
  }
  std::shared_ptr<TileEntity> gateLeft;
  // Both halves of the gate carry the same index, so a tap on either means the same door, but only
  // the left one gets the label.
  for (auto [x, kind] : {std::pair{15, "doorBigRight"}, std::pair{14, "doorBigLeft"}}) {
    grid.removeTileAt(x, 19);
    auto tile = grid.addTile(kind, x, 19);
    if (!tile) continue;
    tile->image->touchable = true;
    tile->image->name = "The End";
    tile->data["index"] = world::kTheEnd;
    if (x == 14) gateLeft = tile;
  }
  // The number's decimal digits are searched for four ones in a row: 1111 passes, 1101 does not.
  if (gateLeft && std::to_string(party.dungeons).find("1111") != std::string::npos) {
    feedback.label(doorLabel(world::kTheEnd), gateLeft);
  }
  setShadows();
  if (world.isMobile()) world.layers().tileHolder->flatten();
}

// No rooms are planned here, so the room list and the stairs stay empty as clear() left them and
// getRandomRoom() gives null.
void LevelManager::createEnd() {
  clear();
  rerollConfig();
  const nlohmann::json& data = world.data();
  if (data.contains("EndTileMap")) loadLevel(data.at("EndTileMap"));
  // The final boss waits in the middle of the map, in view, in no room.
  world.sprites().addLoneEnemy(Enemy::kFinalBoss, 16, 16);
  if (world.isMobile()) world.layers().tileHolder->flatten();
  setShadows();
}

void LevelManager::setShadows() {
  world.tileGrid().tiles.walk([](int, int, std::shared_ptr<TileEntity>& tile) {
    if (tile) tile->setShadow();
  });
  // The new floor has its own size: the camera's clamps must use it.
  world.feedback().cameraMeasure();
}

// Builds the map anew at each call from the tiles' type names, with 1 for blocked, indexed by
// column and then row. The reference is to a member that the next call overwrites.
const std::vector<std::vector<int>>& LevelManager::getPathMap(const std::vector<std::string>& blocking,
                                                              bool emptyIsFree) {
  pathMap.assign(world::kMapWidth, std::vector<int>(world::kMapHeight, 0));
  const auto& tiles = world.tileGrid().tiles;
  for (int x = 0; x < world::kMapWidth; ++x) {
    for (int y = 0; y < world::kMapHeight; ++y) {
      const auto& t = tiles.get(x, y);
      bool blocked = t ? std::find(blocking.begin(), blocking.end(), t->type) != blocking.end() : !emptyIsFree;
      pathMap[x][y] = blocked ? 1 : 0;
    }
  }
  world.pathFinder().loadMap(pathMap, world::kMapWidth + 1, world::kMapHeight + 1);
  return pathMap;
}

const LevelManager::PathMap& LevelManager::loadPathMap(PathView view) {
  KeptMap& kept = keptMaps_[static_cast<int>(view)];
  const TileEntityManager& grid = world.tileGrid();
  // A kept map is good as long as the grid's change count is the one it was built at, so any code
  // that alters tiles must also move that count.
  if (!kept.built || kept.changes != grid.changes) {
    // The walls view lets doors pass, the corridor view blocks them but opens empty cells, and any
    // other view blocks walls, doors and empty cells alike.
    const bool doors = view != PathView::Walls, emptyIsFree = view == PathView::Corridors;
    kept.map.assign(world::kMapWidth, std::vector<int>(world::kMapHeight, 0));
    for (int x = 0; x < world::kMapWidth; ++x) {
      for (int y = 0; y < world::kMapHeight; ++y) {
        const auto& t = grid.tiles.get(x, y);
        const bool blocked = t ? t->isWall || (doors && t->isDoor) : !emptyIsFree;
        kept.map[x][y] = blocked ? 1 : 0;
      }
    }
    kept.changes = grid.changes;
    kept.built = true;
  }
  // Handed over even when nothing was rebuilt, since the finder may hold another view's map from
  // an earlier call.
  world.pathFinder().loadMap(kept.map, world::kMapWidth + 1, world::kMapHeight + 1, kept.changes);
  return kept.map;
}

const LevelManager::PathMap& LevelManager::loadedPathMap() const {
  static const PathMap kNone;
  const Pathfinder& finder = world.pathFinder();
  // Before any map is loaded the finder has none, and the shared empty map stands in.
  return finder.map ? *finder.map : kNone;
}

void LevelManager::clear() {
  Party* party = &world.party();
  // A hero still waiting to be freed stays behind with its floor (and waits on
  // that floor again another time): off the floor it could never join.
  if (party) {
    // A hero let go leaves the party's list at once: the walk stays on its index then.
    for (size_t i = 0; i < party->heroes.size();) {
      Hero* hero = party->heroes[i];
      const bool captured = hero->ai && hero->ai->state == AIState::Captured;
      if (captured) hero->removeAndLock();
      // Steps on unless the removal has taken the hero out of this place. With a captured hero at
      // index 1 of three, the third slides into 1 and is looked at next; a hero still in place is
      // passed, so the loop ends.
      if (!captured || (i < party->heroes.size() && party->heroes[i] == hero)) ++i;
    }
  }
  // Until somebody is hurt, the healers look after the party's first hero.
  currentLowestHealthHero = party ? party->firstLivingHero() : nullptr;
  currentLowestHealthEnemy.reset();
  // These must go along with the grid: pathList and the stairs share ownership of their tiles, and
  // corridor tiles left in the list would get walls around them on the next floor.
  roomList.clear();
  pathList.clear();
  upStairs.reset();
  downStairs.reset();
  world.tileGrid().clear();
  world.sprites().clear();
  world.flow().removeTooltips();
  if (world.layers().tileHolder->isFlattened()) world.layers().tileHolder->flatten();
}
