// Generated floors: the configuration of each floor number, rooms and their
// layout, corridors and doors, walls, stairs, the rooms' enemies, boss floors
// and going down the stairs.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "ModelFixture.h"
#include "WorldFixture.h"
#include "actors/Enemy.h"
#include "platform/audio/SoundChannel.h"
#include "platform/system/UsageTracker.h"
#include "services/SoundManager.h"
#include "shell/Embed.h"
#include "core/MyUtils.h"
#include "world/Pathfinder.h"
#include "world/Room.h"
#include "world/SpriteEntity.h"
#include "world/WorldConstants.h"

namespace {

// Generates floors from a seeded random source and checks the rules they keep: configuration, room
// layout, corridors, walls, stairs, enemies and the way down. The same helpers run on two bases, a
// world alone or the whole game, and compile-time branches pick where each keeps its data and path
// finder. build() sets dungeon, floor and boss flag by hand and creates the level, while tests of
// a run go through init() and nextLevel(). Added records must be read in with readContent() before
// a floor or room is built, and a path map loaded before reachable() is asked.
template <class Base>
struct FloorsOn : Base {
  // A compile-time constant, because the two bases have different members: the branch for the
  // other base is discarded and never has to compile.
  static constexpr bool kModel = std::is_base_of_v<ModelFixture, Base>;
  // The data the floors are built from (the model's copy, or the game's),
  // and the level generator.
  nlohmann::json* data = nullptr;
  // Hides the base's member of the same name, which is why SetUp has to read it as Base::level.
  LevelManager* level = nullptr;

  void SetUp() override {
    Base::SetUp();
    level = Base::level;
    if constexpr (kModel) {
      data = &this->ModelFixture::data;
    } else {
      data = &this->game->embed->json;
    }
    // A fixed seed makes each run draw the same floors, so the statistical checks below give the
    // same result every time. TearDown puts the source back, so the seed does not reach other
    // tests.
    MyUtils::seed(1234);
    // Until the data file carries its tile records, every dungeon gets the
    // fixture's two floors and one wall.
    if (!data->contains("Tiles")) {
      nlohmann::json dungeons = nlohmann::json::array({0, 1, 2, 3, 4, 5, 6, 7});
      // The records the level already holds serve as templates. They are copied and listed for
      // dungeons 0 to 7, so every dungeon the tests build finds two different floors and a wall.
      nlohmann::json a = level->currentFloor, b = level->alternativeFloor, w = level->currentWall;
      a["dungeons"] = b["dungeons"] = w["dungeons"] = dungeons;
      (*data)["Tiles"] = {{"floor", {a, b}}, {"wall", {w}}};
      this->readContent();
    }
  }

  void TearDown() override { MyUtils::resetRandomSource(); }

  // Goes around init() and nextLevel(), so a test can ask for a boss floor in any dungeon at any
  // floor number, without the rule that decides when such floors come.
  void build(int dungeonIndex, int floorNumber, bool boss = false) {
    level->currentDungeonIndex = dungeonIndex;
    level->currentLevel = floorNumber;
    level->bossLevel = boss;
    level->createLevel();
  }

  const std::shared_ptr<TileEntity>& at(int x, int y) const { return this->grid->tiles.get(x, y); }

  // An enemy record of a made-up family, without a herd (shaped like the
  // shipped records when there are any).
  nlohmann::json enemyRecord(const std::string& family, const std::string& texture, const std::string& rarity) {
    // The bare record with 10 health is the fallback. When there are shipped enemies the first one
    // is cloned instead, so the made-up enemy has all the fields a real one has.
    nlohmann::json rec = {{"stats", {{"health", 10.0}}}};
    if (data->contains("Enemies") && (*data)["Enemies"].is_object() && !(*data)["Enemies"].empty()) {
      rec = MyUtils::clone((*data)["Enemies"].begin().value());
    }
    // A cloned record may bring a herd along; its followers would spoil the exact enemy counts in
    // the tests that use this record.
    rec.erase("herd");
    rec["family"] = family;
    rec["texture"] = texture;
    rec["name"] = texture;
    rec["rarity"] = rarity;
    return rec;
  }

  // A family "testers" with one enemy of each rarity (herd as given).
  void addTesters(double herd = 0) {
    if (!data->contains("Enemies") || !(*data)["Enemies"].is_object()) (*data)["Enemies"] = nlohmann::json::object();
    for (const char* rarity : {"common", "uncommon", "epic", "legendary"}) {
      nlohmann::json rec = enemyRecord("testers", std::string("tester_") + rarity, rarity);
      if (herd > 0) rec["herd"] = herd;
      (*data)["Enemies"][std::string("tester_") + rarity] = rec;
    }
    // The additions above are made in the JSON alone; the content has to be read again before
    // rooms can draw from them.
    this->readContent();
  }

  // One boss per dungeon and the keep's guards, none of them with a herd.
  void addBosses() {
    nlohmann::json bosses = nlohmann::json::array();
    // The bosses' order is their dungeon's index, and the index is also in the texture name, so a
    // test can see that a floor got the boss of its own dungeon.
    for (int d = 0; d < world::kDungeonCount; ++d) {
      bosses.push_back(enemyRecord("boss", "boss" + std::to_string(d), "legendary"));
    }
    (*data)["Bosses"] = bosses;
    if (!data->contains("Enemies") || !(*data)["Enemies"].is_object()) (*data)["Enemies"] = nlohmann::json::object();
    (*data)["Enemies"]["halberdine"] = enemyRecord("human", "halberdine", "common");
    this->readContent();
  }

  // The room's enemies that are still about.
  static std::vector<SpriteEntity*> members(const Room& room) {
    // An enemy that has gone gives a null pointer here: that is reported as a failure and left
    // out, so callers can use each entry unchecked. The order of the population is kept, which the
    // herd and boss tests rely on.
    std::vector<SpriteEntity*> out;
    for (const auto& m : room.population) {
      auto e = m.get();
      EXPECT_TRUE(e) << "an enemy left the world but not its room";
      if (e) out.push_back(e);
    }
    return out;
  }

  // Every cell from which `from` can be reached on the loaded path map.
  bool reachable(Cell from, Cell to) {
    // Works on whichever path map was loaded last, so the answer depends on the tile types given
    // to getPathMap. An empty path means that there is no way.
    if constexpr (kModel) {
      return !this->world.pathFinder().getPath(from, to).empty();
    } else {
      return !this->director->world.pathFinder().getPath(from, to).empty();
    }
  }
};

// On a world alone.
using Floors = FloorsOn<ModelFixture>;
// In the whole game: the music, the camera and the tracker of a new floor are its.
using FloorsInGame = FloorsOn<WorldFixture>;

// Floor configuration ----------------------------------------------------------

TEST_F(Floors, EachFloorNumberGetsItsRoomCountAndSizeBounds) {
  // All bounds are inclusive. The two size bounds of a floor are drawn apart from each other, each
  // with its own range, and the first may come out larger than the second.
  struct Case {
    int floor;
    int roomsMin, roomsMax;
    int firstMin, firstMax;
    int secondMin, secondMax;
  };
  // On floor 1 there are 2 or 3 rooms, the first size bound lies in 6 to 14 and the second in 13
  // to 16. By floor 18 nothing is left to chance: nine rooms, and with both bounds at 5 every room
  // is 5 by 5.
  const Case cases[] = {{1, 2, 3, 6, 14, 13, 16}, {2, 2, 4, 6, 13, 12, 15}, {3, 3, 5, 6, 12, 11, 14},
                        {4, 3, 5, 6, 12, 10, 13}, {5, 4, 6, 5, 11, 9, 12},  {8, 5, 8, 5, 9, 6, 9},
                        {10, 6, 9, 5, 7, 5, 7},   {15, 8, 9, 5, 5, 5, 5},   {18, 9, 9, 5, 5, 5, 5}};
  for (const Case& c : cases) {
    std::set<int> counts;
    for (int i = 0; i < 40; ++i) {
      build(i % 4, c.floor);
      SCOPED_TRACE(testing::Message() << "floor " << c.floor << ", floor #" << i);
      // The number asked for must also have been placed; a floor on which some rooms found no
      // space would fail here.
      ASSERT_EQ(static_cast<int>(level->roomList.size()), level->roomsNum);
      counts.insert(level->roomsNum);
      EXPECT_GE(level->roomsNum, c.roomsMin);
      EXPECT_LE(level->roomsNum, c.roomsMax);
      EXPECT_GE(level->roomsSize[0], c.firstMin);
      EXPECT_LE(level->roomsSize[0], c.firstMax);
      EXPECT_GE(level->roomsSize[1], c.secondMin);
      EXPECT_LE(level->roomsSize[1], c.secondMax);
      // A room's sides are drawn between the two bounds, whichever is larger.
      const double lo = std::min(level->roomsSize[0], level->roomsSize[1]);
      const double hi = std::max(level->roomsSize[0], level->roomsSize[1]);
      for (const auto& room : level->roomList) {
        EXPECT_GE(room->width, lo);
        EXPECT_LE(room->width, hi);
        EXPECT_GE(room->height, lo);
        EXPECT_LE(room->height, hi);
      }
    }
    // Where the table allows more than one count, forty floors must show at least two of them, or
    // a generator stuck on one value would pass. Floor 18 allows just 9 and is left out.
    if (c.roomsMin != c.roomsMax) {
      EXPECT_GT(counts.size(), 1u) << "floor " << c.floor;
    }
  }
}

// Each record must list the dungeon being built. Only the two floors have to differ: a dungeon may
// own a single wall record, as with the fixture's tiles, and then both walls are the same.
TEST_F(Floors, FloorRecordsComeFromTheDungeonAndTheAlternativeFloorDiffers) {
  for (int d : {0, 1, 2, 3, 4, 6}) {
    for (int i = 0; i < 10; ++i) {
      build(d, 1 + i % 3);
      for (const nlohmann::json* rec :
           {&level->currentFloor, &level->alternativeFloor, &level->currentWall, &level->alternativeWall}) {
        ASSERT_TRUE(rec->contains("dungeons"));
        const auto& list = (*rec)["dungeons"];
        EXPECT_NE(std::find(list.begin(), list.end(), d), list.end()) << rec->dump();
      }
      EXPECT_NE(level->currentFloor, level->alternativeFloor);
      EXPECT_EQ(level->currentEnemyFamily, (*data)["Dungeons"][d].value("enemies", ""));
    }
  }
}

// Dungeon 6 and the boss floors draw two rooms of up to 23 cells; when the
// first size bound is above 12 no second room fits, so the floor is drawn again
// after 51 failed attempts, until a configuration fits.
TEST_F(Floors, FloorsThatCannotHoldTheirRoomsAreDrawnAgain) {
  level->currentDungeonIndex = world::kDragonNest;
  level->currentLevel = 1;
  int unfit = 0;
  for (int i = 0; i < 200; ++i) {
    level->rerollConfig();
    // Rooms lie in cells 2 to 26 with an empty cell between them. Two rooms of 12 just fit: one
    // from 2 to 13, the other from 15 to 26. Two of 13 would need 2 to 14 and 16 to 28. The second
    // bound is at least 13, so a first bound above 12 makes both rooms too large.
    unfit += level->roomsSize[0] > 12;
  }
  EXPECT_GT(unfit, 100) << "most configurations alone cannot hold two rooms";

  struct Case {
    int dungeon;
    bool boss;
  };
  // The boss floor of dungeon 1 is missing on purpose: it has three rooms of 9 by 9 and does not
  // follow these bounds.
  for (const Case c : {Case{world::kDragonNest, false}, Case{0, true}, Case{2, true}, Case{3, true}}) {
    for (int i = 0; i < 15; ++i) {
      build(c.dungeon, c.boss ? 5 : 1 + i, c.boss);
      SCOPED_TRACE(testing::Message() << "dungeon " << c.dungeon << " boss " << c.boss << " #" << i);
      ASSERT_EQ(level->roomList.size(), 2u);
      // The bounds left after createLevel are those of the accepted draw, so the first one must
      // now be within 12, although rerollConfig alone often goes above it.
      EXPECT_GE(level->roomsSize[0], 9);
      EXPECT_LE(level->roomsSize[0], 12);
      EXPECT_GE(level->roomsSize[1], 13);
      EXPECT_LE(level->roomsSize[1], 23);
    }
  }
}

// Rooms, doors and corridors ---------------------------------------------------

// Many floors of all kinds, checked for the layout rules every floor keeps.
struct FloorCase {
  int dungeon, floor;
  bool boss;
};
// Six dungeons on seven floors and four boss floors, 46 cases in all, from the roomy first floor
// to the crowded eighteenth.
std::vector<FloorCase> manyFloors() {
  std::vector<FloorCase> out;
  for (int d : {0, 1, 2, 3, 4, 6}) {
    for (int f : {1, 2, 3, 5, 8, 12, 18}) out.push_back({d, f, false});
  }
  for (int d : {0, 1, 2, 3}) out.push_back({d, 5, true});
  return out;
}

TEST_F(Floors, RoomsLieApartInsideTheBorderWithFloorInsideWalls) {
  for (const FloorCase& c : manyFloors()) {
    // Layouts are random, so each case is built several times with different draws.
    for (int rep = 0; rep < 3; ++rep) {
      build(c.dungeon, c.floor, c.boss);
      SCOPED_TRACE(testing::Message() << "dungeon " << c.dungeon << " floor " << c.floor << " boss " << c.boss);
      const auto& rooms = level->roomList;
      for (size_t i = 0; i < rooms.size(); ++i) {
        const Room& r = *rooms[i];
        // These limits count the wall ring as part of the room: the first and last cells checked
        // here are wall or door cells.
        EXPECT_GE(r.posX, 2);
        EXPECT_GE(r.posY, 2);
        EXPECT_LE(r.posX + r.width - 1, 26);
        EXPECT_LE(r.posY + r.height - 1, 26);
        EXPECT_EQ(r.centerX, r.posX + r.width / 2);
        EXPECT_EQ(r.centerY, r.posY + r.height / 2);
        // One empty cell at least between two rooms' wall rings.
        for (size_t j = i + 1; j < rooms.size(); ++j) {
          const Room& o = *rooms[j];
          // Being apart along one axis is enough. The comparison is strict so that a line stays
          // free: a room at 2 with width 5 covers 2 to 6, and its neighbour may start at 8 but not
          // at 7.
          const bool apart = o.posX > r.posX + r.width || r.posX > o.posX + o.width || o.posY > r.posY + r.height ||
                             r.posY > o.posY + o.height;
          EXPECT_TRUE(apart) << "rooms " << i << " and " << j;
        }
        // Walls or doors on the ring, floor (or stairs) inside.
        for (int x = r.posX; x < r.posX + r.width; ++x) {
          for (int y = r.posY; y < r.posY + r.height; ++y) {
            const auto& t = at(x, y);
            ASSERT_TRUE(t) << x << "," << y;
            const bool ring = x == r.posX || y == r.posY || x == r.posX + r.width - 1 || y == r.posY + r.height - 1;
            if (ring) {
              EXPECT_TRUE(t->type == "wall" || t->type == "door") << t->type << " at " << x << "," << y;
            } else {
              EXPECT_TRUE(t->type == "floor" || t->type == "stair") << t->type << " at " << x << "," << y;
            }
          }
        }
      }
      // Corridor and corner walls close every walkable cell off from the rock.
      for (int x = 0; x < world::kMapWidth; ++x) {
        for (int y = 0; y < world::kMapHeight; ++y) {
          const auto& t = at(x, y);
          if (!t || !t->walkable) continue;
          for (auto [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
            // Only the four direct neighbours count, since steps go that way, and cells beyond the
            // map's edge are not asked for.
            if (grid->tiles.inside(x + dx, y + dy)) {
              EXPECT_TRUE(at(x + dx, y + dy)) << "open rock beside " << x << "," << y;
            }
          }
        }
      }
    }
  }
}

TEST_F(Floors, EveryDoorIsADoorTileInItsRoomsWallRingFacingItsWall) {
  for (const FloorCase& c : manyFloors()) {
    build(c.dungeon, c.floor, c.boss);
    SCOPED_TRACE(testing::Message() << "dungeon " << c.dungeon << " floor " << c.floor << " boss " << c.boss);
    const auto& rooms = level->roomList;
    for (size_t i = 0; i < rooms.size(); ++i) {
      const Room& r = *rooms[i];
      // The chain: the first and last rooms have a door, the others two.
      const size_t needed = i == 0 || i + 1 == rooms.size() ? 1 : 2;
      // A lower bound and not an exact number, because a room may have more doors than its place
      // in the chain calls for.
      EXPECT_GE(r.doors.size(), needed) << "room " << i;
      for (const auto& door : r.doors) {
        const int x = door->posX, y = door->posY;
        const auto& t = at(x, y);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->type, "door");
        EXPECT_EQ(t->room, &r);
        const bool left = x == r.posX, right = x == r.posX + r.width - 1;
        const bool top = y == r.posY, bottom = y == r.posY + r.height - 1;
        // Corridors meet a room on its centre lines, so a door in a side wall sits at centerY and
        // one in the top or bottom wall at centerX. A side door also needs the picture turned to
        // its side.
        if (left || right) {
          EXPECT_EQ(y, r.centerY);
          EXPECT_EQ(t->texture, left ? "doorRotatedLeft" : "doorRotatedRight");
        } else {
          ASSERT_TRUE(top || bottom) << "door inside room " << i << " at " << x << "," << y;
          EXPECT_EQ(x, r.centerX);
          EXPECT_EQ(t->texture, "door");
        }
      }
    }
    // No door tile stands anywhere else.
    int doorTiles = 0;
    for (const auto& t : grid->tiles.flat()) doorTiles += t && t->type == "door";
    // A set, because two door entries may name the same cell, while the grid holds just one tile
    // there. Comparing the number of entries with the number of tiles would then fail for no
    // reason.
    std::set<std::pair<int, int>> cells;
    for (const auto& r : rooms) {
      for (const auto& door : r->doors) cells.insert({door->posX, door->posY});
    }
    EXPECT_EQ(doorTiles, static_cast<int>(cells.size()));
  }
}

TEST_F(Floors, EveryRoomCanBeWalkedToFromTheFirstThroughItsDoors) {
  for (const FloorCase& c : manyFloors()) {
    for (int rep = 0; rep < 2; ++rep) {
      build(c.dungeon, c.floor, c.boss);
      SCOPED_TRACE(testing::Message() << "dungeon " << c.dungeon << " floor " << c.floor << " boss " << c.boss);
      const Room& first = *level->roomList.front();
      // The centre of the first room holds the stairs up, so the walk starts where a hero would
      // arrive.
      const Cell start{first.centerX, first.centerY};
      // Closed doors can be walked through.
      level->getPathMap({"wall"});
      for (size_t i = 1; i < level->roomList.size(); ++i) {
        const Room& r = *level->roomList[i];
        EXPECT_TRUE(reachable(start, {r.centerX, r.centerY})) << "room " << i;
      }
      // And once they are open.
      for (const auto& r : level->roomList) r->open();
      // Now door tiles block as well. Opening has turned the doors into floor, so the way must
      // still be there; a door left standing on it would cut the rooms off.
      level->getPathMap({"wall", "door"});
      for (size_t i = 1; i < level->roomList.size(); ++i) {
        const Room& r = *level->roomList[i];
        EXPECT_TRUE(reachable(start, {r.centerX, r.centerY})) << "room " << i << " after opening";
      }
      // The last map blocks both walls and doors, so the stairs down must be reachable as a
      // walkable tile of their own.
      EXPECT_TRUE(reachable(start, {level->downStairs->posX, level->downStairs->posY}));
    }
  }
}

TEST_F(Floors, CorridorsAreTheFloorTilesOutsideTheRooms) {
  for (int i = 0; i < 20; ++i) {
    build(i % 4, 1 + i % 9);
    // The wall ring counts as inside the room, so the doors standing in it are not taken for
    // corridor cells.
    auto inRoom = [&](int x, int y) {
      for (const auto& r : level->roomList) {
        if (x >= r->posX && x < r->posX + r->width && y >= r->posY && y < r->posY + r->height) return true;
      }
      return false;
    };
    // Tiles are compared by identity and not by position, so a floor tile laid later over a
    // corridor cell would not pass as the corridor's own.
    std::set<const TileEntity*> corridor;
    for (const auto& t : level->pathList) corridor.insert(t.get());
    // Every corridor tile but those replaced by doors is on the grid, outside the rooms.
    for (const auto& t : level->pathList) {
      // A corridor tile that was replaced by a door stays in pathList but no longer stands on the
      // grid. The cell then holds another tile, which has to be the door.
      if (at(t->posX, t->posY) == t) {
        EXPECT_EQ(t->type, "floor");
        EXPECT_FALSE(inRoom(t->posX, t->posY));
      } else {
        EXPECT_EQ(at(t->posX, t->posY)->type, "door");
      }
    }
    // And every floor outside the rooms is a corridor tile.
    for (int x = 0; x < world::kMapWidth; ++x) {
      for (int y = 0; y < world::kMapHeight; ++y) {
        const auto& t = at(x, y);
        if (t && t->type == "floor" && !inRoom(x, y)) {
          EXPECT_TRUE(corridor.count(t.get())) << x << "," << y;
        }
      }
    }
  }
}

TEST_F(Floors, StairsStandInTheFirstAndLastRoomsCentresWithAlternativeFloorAround) {
  for (int i = 0; i < 30; ++i) {
    build(i % 5, 1 + i % 10);
    const Room& first = *level->roomList.front();
    const Room& last = *level->roomList.back();
    ASSERT_TRUE(level->upStairs);
    ASSERT_TRUE(level->downStairs);
    // The very same tile object must be on the grid, not just one of the same kind: upStairs and
    // downStairs would otherwise point at tiles no longer in the world.
    EXPECT_EQ(at(first.centerX, first.centerY), level->upStairs);
    EXPECT_EQ(level->upStairs->texture, "stone_stairs_up");
    EXPECT_EQ(at(last.centerX, last.centerY), level->downStairs);
    EXPECT_EQ(level->downStairs->texture, "stone_stairs_down");
    EXPECT_EQ(level->downStairs->type, "stair");
    // A prefix is compared because the texture may go on after the record's name.
    const std::string prefix = "floor/" + level->alternativeFloor.value("name", "");
    // Even the smallest room has these four cells as floor: with width 5 the centre is 2 cells
    // from the left wall, and its neighbours at 1 and 3 lie inside the ring.
    for (auto [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
      const auto& t = at(last.centerX + dx, last.centerY + dy);
      ASSERT_TRUE(t);
      EXPECT_EQ(t->type, "floor");
      EXPECT_EQ(t->texture.rfind(prefix, 0), 0u) << t->texture << " is not " << prefix;
    }
  }
}

TEST_F(Floors, ARoomLaysFloorInsideItsWallRingAndRingedRoomsUseTheAlternativeFloor) {
  // No floor is built here; the rooms are laid directly with the records the level already holds
  // from the fixture.
  const std::string current = "floor/" + level->currentFloor.value("name", "");
  const std::string alternative = "floor/" + level->alternativeFloor.value("name", "");
  auto is = [](const std::shared_ptr<TileEntity>& t, const std::string& prefix) {
    return t && t->texture.rfind(prefix, 0) == 0;
  };
  struct Case {
    int w, h, centerX, centerY;
  };
  // A 5 by 5 room has a 3 by 3 floor whose middle is the centre.
  for (const Case c : {Case{5, 5, 5, 5}, Case{8, 6, 7, 6}}) {
    bool sawRinged = false, sawPlain = false;
    for (int i = 0; i < 30; ++i) {
      // The grid is emptied before each room, so the count below covers this room's tiles alone
      // and shows that nothing was laid outside it.
      level->clear();
      Room room(level, 3, 3, c.w, c.h);
      EXPECT_EQ(room.centerX, c.centerX);
      EXPECT_EQ(room.centerY, c.centerY);
      EXPECT_TRUE(room.population.empty());
      (room.ringed ? sawRinged : sawPlain) = true;
      EXPECT_EQ(grid->count(), c.w * c.h);
      for (int x = 3; x < 3 + c.w; ++x) {
        for (int y = 3; y < 3 + c.h; ++y) {
          const auto& t = at(x, y);
          // The distance to the nearest side of the room: 0 on the wall ring, 1 on the outermost
          // floor cells, more further in. In the 5 by 5 room (4, 4) has depth 1 and the centre (5,
          // 5) has depth 2, so a ringed room there has a single cell of the current floor.
          const int depth = std::min({x - 3, y - 3, 3 + c.w - 1 - x, 3 + c.h - 1 - y});
          if (depth == 0) {
            EXPECT_EQ(t->type, "wall");
          } else {
            EXPECT_EQ(t->type, "floor");
            const bool alt = room.ringed && depth == 1;
            EXPECT_TRUE(is(t, alt ? alternative : current)) << t->texture << " at " << x << "," << y;
          }
        }
      }
    }
    // Ringed is a matter of chance, so thirty rooms must show both kinds; otherwise one of the two
    // patterns would go unchecked.
    EXPECT_TRUE(sawRinged && sawPlain);
  }
}

TEST_F(Floors, CornerWallsFillCellsWithWallsOnTwoSidesAfterTheScan) {
  // Walls at (1, 0), (0, 1), (2, 2), a door at (5, 5) and a wall at (6, 6):
  //
  //   . W . . . . .
  //   W . . . . . .
  //   . . W . . . .
  //   . . . . . . .
  //   . . . . . . .
  //   . . . . . D .
  //   . . . . . . W
  //
  // (0, 0) and (1, 1) have a wall above or below and one beside them. (2, 1)
  // has the wall (2, 2) below it and would have (1, 1) beside it, but walls
  // made by this step do not count. (5, 6) and (6, 5) touch a door, not a wall.
  for (auto [x, y] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{2, 2}, std::pair{6, 6}}) grid->addTile("wall", x, y);
  grid->addTile("door", 5, 5);
  level->addCornerWalls();
  std::set<std::pair<int, int>> walls;
  for (int x = 0; x < world::kMapWidth; ++x) {
    for (int y = 0; y < world::kMapHeight; ++y) {
      if (at(x, y) && at(x, y)->type == "wall") walls.insert({x, y});
    }
  }
  const std::set<std::pair<int, int>> expected{{1, 0}, {0, 1}, {2, 2}, {6, 6}, {0, 0}, {1, 1}};
  EXPECT_EQ(walls, expected);
  // The six walls and the one door; the step added nothing of another type.
  EXPECT_EQ(grid->count(), 7);
}

TEST_F(Floors, CorridorWallsLineEveryCorridorTile) {
  // A corridor of three tiles; its walls go on the empty cells beside it.
  grid->addTile("wall", 4, 4);
  // The step takes the corridor from pathList, so the tiles are put into that list by hand as well
  // as on the grid.
  for (int x = 4; x <= 6; ++x) level->pathList.push_back(grid->addTile("floor", x, 5));
  level->addCorridorWalls();
  for (int x = 3; x <= 7; ++x) {
    for (int y = 4; y <= 6; ++y) {
      // The four cells that touch the corridor's ends only diagonally stay empty here; filling
      // corners is left to addCornerWalls.
      const bool corner = (x == 3 || x == 7) && y != 5;
      const auto& t = at(x, y);
      if (corner) {
        EXPECT_FALSE(t) << x << "," << y;
      } else if (y == 5 && x >= 4 && x <= 6) {
        EXPECT_EQ(t->type, "floor");
      } else {
        ASSERT_TRUE(t) << x << "," << y;
        EXPECT_EQ(t->type, "wall");
      }
    }
  }
  // The new walls must not get into the list, which would make them part of the corridor.
  EXPECT_EQ(level->pathList.size(), 3u);
}

TEST_F(Floors, GetRandomRoomDrawsEveryRoomAndNoneFromAnEmptyFloor) {
  // With no rooms there is nothing to draw from, and the answer is null rather than an access past
  // the list.
  EXPECT_EQ(level->getRandomRoom(), nullptr);
  build(0, 10);
  std::map<Room*, int> seen;
  for (int i = 0; i < 500; ++i) ++seen[level->getRandomRoom()];
  EXPECT_EQ(seen.size(), level->roomList.size());
  // Each room must come up more than half as often as a fair share. Floor 10 has 6 to 9 rooms:
  // with 6 the limit is 500 / 6 / 2, rounded down to 41, and with 9 it is 27.
  for (const auto& r : level->roomList) EXPECT_GT(seen[r.get()], 500 / static_cast<int>(level->roomList.size()) / 2);
}

// Enemies ---------------------------------------------------------------------

// The room keeps drawing while a draw is below (L + 1) / (k³ + 1): two
// enemies for certain, a third on floor 1 with chance 2/9.
TEST_F(Floors, ARoomDrawsTwoEnemiesForCertainAndMoreWithFallingChance) {
  addTesters();
  struct Case {
    int floor;
    double two, three;  // chance of exactly two and of exactly three enemies
  };
  // The chance that draws 0 to n - 1 all succeed and draw n fails. For L = 1 the first two succeed
  // for certain (2 / 1 and 2 / 2, capped at 1) and the third has 2 / 9, so exactly two enemies
  // have 7 / 9, and exactly three 2 / 9 times 26 / 28, about 0.21. For L = 3 exactly two have 5 /
  // 9.
  const auto exactly = [](double L, int n) {
    double p = 1;
    for (int k = 0; k < n; ++k) p *= std::min(1.0, (L + 1) / (k * k * k + 1));
    return p * (1 - std::min(1.0, (L + 1) / (n * n * n + 1)));
  };
  for (const Case c : {Case{1, exactly(1, 2), exactly(1, 3)}, Case{3, exactly(3, 2), exactly(3, 3)}}) {
    level->currentLevel = c.floor;
    // No floor is built in this test, so the family that building would take from the dungeon is
    // set by hand.
    level->currentEnemyFamily = "testers";
    std::map<size_t, int> sizes;
    const int rooms = 1500;
    for (int i = 0; i < rooms; ++i) {
      level->clear();
      // The last argument asks for enemies; the room in the floor test above leaves it out and
      // stays empty.
      Room room(level, 5, 5, 7, 7, true);
      ++sizes[room.population.size()];
      for (const auto& e : members(room)) {
        // Without a herd each enemy is a leader, and leaders stand one cell left of the centre,
        // all on the same cell.
        EXPECT_EQ(e->posX, room.centerX - 1);
        EXPECT_EQ(e->posY, room.centerY);
        EXPECT_FALSE(e->image->visible) << "hidden until the room opens";
      }
    }
    SCOPED_TRACE(testing::Message() << "floor " << c.floor);
    // The map is sorted by size, so its first key is the smallest population seen: no room may
    // have fewer than two.
    EXPECT_EQ(sizes.begin()->first, 2u);
    // Over 1500 rooms such a share scatters by about 0.013 at most, so the tolerance is nearly
    // three times that.
    EXPECT_NEAR(sizes[2] / double(rooms), c.two, 0.035);
    EXPECT_NEAR(sizes[3] / double(rooms), c.three, 0.035);
  }
  // The chance of a third enemy on floor 1, as the design puts it.
  EXPECT_DOUBLE_EQ(1 - exactly(1, 2), 2.0 / 9);
}

TEST_F(Floors, HerdsBringUpToHerdMinusOneFollowersOnTheCentre) {
  // Each enemy may now bring followers: with a herd of 3 that is 0, 1 or 2.
  addTesters(3);
  level->currentLevel = 1;
  level->currentEnemyFamily = "testers";
  std::set<int> followerCounts;
  for (int i = 0; i < 300; ++i) {
    level->clear();
    Room room(level, 5, 5, 7, 7, true);
    // -1 means that no leader has been met yet, which also catches a follower standing before the
    // first leader.
    int followers = -1;
    for (const auto& e : members(room)) {
      // The cell tells leader from follower, and a new leader closes the count of the one before.
      // For leader, follower, follower, leader the counts noted are 2 and, after the loop, 0.
      if (e->posX == room.centerX - 1 && e->posY == room.centerY) {
        if (followers >= 0) followerCounts.insert(followers);
        followers = 0;
      } else {
        EXPECT_EQ(e->posX, room.centerX);
        EXPECT_EQ(e->posY, room.centerY);
        ASSERT_GE(followers, 0) << "a follower before any leader";
        ++followers;
      }
    }
    // The last leader has no successor to close its count. A room without enemies would put -1
    // into the set and fail the comparison below.
    followerCounts.insert(followers);
  }
  EXPECT_EQ(followerCounts, (std::set<int>{0, 1, 2}));
}

TEST_F(Floors, TheFirstRoomIsNeverPopulatedAndOthersShowTheirEnemiesWhenOpened) {
  // When the data has no enemies, every dungeon is pointed at the made-up family, or the rooms
  // would have nobody to show.
  if (!data->contains("Enemies")) {
    addTesters();
    for (auto& d : (*data)["Dungeons"]) d["enemies"] = "testers";
    this->readContent();
  }
  // Counts the enemies met, so the test cannot pass merely because all rooms were empty.
  size_t seen = 0;
  for (int d : {0, 1, 2, 3}) {
    for (int f = 1; f <= 6; ++f) {
      build(d, f);
      SCOPED_TRACE(testing::Message() << "dungeon " << d << " floor " << f);
      EXPECT_TRUE(level->roomList.front()->population.empty());
      for (size_t i = 1; i < level->roomList.size(); ++i) {
        Room& room = *level->roomList[i];
        seen += room.population.size();
        EXPECT_FALSE(room.opened);
        for (const auto& e : members(room)) EXPECT_FALSE(e->image->visible);
        room.open();
        EXPECT_TRUE(room.opened);
        for (const auto& e : members(room)) EXPECT_TRUE(e->image->visible);
        // Opening replaces each door by a tile of the current floor, so from then on the doorway
        // is ordinary ground.
        for (const auto& door : room.doors) {
          const auto& t = at(door->posX, door->posY);
          ASSERT_TRUE(t);
          EXPECT_EQ(t->type, "floor");
          EXPECT_EQ(t->texture.rfind("floor/" + level->currentFloor.value("name", ""), 0), 0u);
        }
      }
    }
  }
  EXPECT_GT(seen, 0u);
}

TEST_F(Floors, OpeningAgainLaysFloorAgainAndKeepsWhoStandsInTheDoorway) {
  build(0, 2);
  Room& room = *level->roomList[1];
  const auto door = room.doors.front();
  auto visitor = sprites->make<SpriteEntity>("x", door->posX, door->posY);
  // The visitor is entered in the door tile's own list by hand. Opening swaps the tile, so the
  // list has to be carried over or the visitor would be missing from its cell.
  at(door->posX, door->posY)->sprites.push_back(visitor);
  room.open();
  // A copy of the pointer and not a reference to the cell, so it still names this tile after the
  // next opening has put another one there.
  const auto first = at(door->posX, door->posY);
  EXPECT_EQ(first->type, "floor");
  EXPECT_EQ(first->sprites, std::vector<SpriteEntity*>{visitor});
  room.open();
  EXPECT_NE(at(door->posX, door->posY), first);
  EXPECT_EQ(at(door->posX, door->posY)->sprites, std::vector<SpriteEntity*>{visitor});
}

// Boss floors ------------------------------------------------------------------

TEST_F(FloorsInGame, BossFloorsComeAtFivePlusTwicetheResetLevelExceptInDungeonsFourAndSix) {
  // The tracker lives in this test alone, so the game's pointer to it is taken away again before
  // the test ends.
  platform::UsageTracker tracker;
  game->services.tracker = &tracker;
  for (int reset : {0, 1, 2}) {
    director->player->reset = reset;
    // Floor 5 without a reset, 7 after one and 9 after two.
    const int bossFloor = 5 + 2 * reset;
    for (int d : {0, 1, 2, 3, 4, 6}) {
      director->state = DirectorState::Dungeon;
      // The run before may have ended on boss music. Starting the usual track again makes the
      // check on each ordinary floor mean something.
      game->soundManager->play("game");
      level->init(d);
      ASSERT_EQ(level->currentLevel, 1);
      EXPECT_FALSE(level->bossLevel);
      // Runs one floor past the boss floor, which only dungeons without one reach: there the
      // number alone must not turn a floor into a boss floor.
      for (int f = 2; f <= bossFloor + 1; ++f) {
        // A zoom left over from the floor above; going down has to bring the layer back to scale
        // 1.
        game->layers.main->setScale(2);
        level->nextLevel();
        SCOPED_TRACE(testing::Message() << "reset " << reset << " dungeon " << d << " floor " << f);
        ASSERT_EQ(level->currentLevel, f);
        const bool boss = d != world::kDracosLair && d != world::kDragonNest && f >= bossFloor;
        EXPECT_EQ(level->bossLevel, boss);
        EXPECT_EQ(game->soundManager->lastTrack, boss ? "boss" : "game");
        // The last alert (a hero freed on the way may report its equipment after it).
        const auto& recent = tracker.recent();
        // Searches from the newest event backwards, so the alert found belongs to this floor and
        // not to one before it.
        auto alert = std::find_if(recent.rbegin(), recent.rend(), [](const platform::UsageEvent& ev) {
          return ev.type == platform::UsageEvent::Type::Alert;
        });
        ASSERT_NE(alert, recent.rend());
        const platform::UsageEvent& e = *alert;
        EXPECT_EQ(e.type, platform::UsageEvent::Type::Alert);
        EXPECT_EQ(e.text,
                  "---- Entering floor " + std::to_string(f) + " ---- " + (*data)["Dungeons"][d].value("name", ""));
        EXPECT_EQ(e.v1, f);
        EXPECT_EQ(e.v2, d);
        EXPECT_FLOAT_EQ(game->layers.main->scaleX, 1);
        ASSERT_FALSE(level->roomList.empty());
        if (boss) break;  // the run ends on the boss floor
      }
    }
  }
  // A boss floor starts its music fading in.
  ASSERT_TRUE(game->soundManager->channel);
  EXPECT_EQ(game->soundManager->state, MusicState::Play);
  game->services.tracker = nullptr;
}

TEST_F(Floors, BossFloorsFightInTheSecondRoomOnlyWithTheBossInViewAtOnce) {
  addBosses();
  struct Case {
    int dungeon, reset;
    size_t rooms;
    int guards;
  };
  // The guards belong to dungeon 3, and these cases fit 4 plus half the reset level, rounded down:
  // 4 at 0 and 1, 5 at 2, 6 at 5. Dungeon 1 has a third room, which must stay empty like the
  // first.
  const Case cases[] = {{0, 0, 2, 0}, {1, 0, 3, 0}, {2, 2, 2, 0}, {3, 0, 2, 4},
                        {3, 1, 2, 4}, {3, 2, 2, 5}, {3, 5, 2, 6}};
  for (const Case& c : cases) {
    party.reset = c.reset;
    for (int rep = 0; rep < 4; ++rep) {
      build(c.dungeon, 5 + 2 * c.reset, true);
      SCOPED_TRACE(testing::Message() << "dungeon " << c.dungeon << " reset " << c.reset);
      ASSERT_EQ(level->roomList.size(), c.rooms);
      if (c.dungeon == 1) {
        for (const auto& r : level->roomList) {
          EXPECT_EQ(r->width, 9);
          EXPECT_EQ(r->height, 9);
        }
      }
      for (size_t i = 0; i < c.rooms; ++i) {
        if (i != 1) {
          EXPECT_TRUE(level->roomList[i]->population.empty()) << "room " << i;
        }
      }
      const Room& room = *level->roomList[1];
      EXPECT_FALSE(room.opened);
      const auto population = members(room);
      // The boss comes first in the population and the guards after it; the checks below count on
      // that order.
      ASSERT_EQ(population.size(), 1u + c.guards);
      const auto& boss = population.front();
      EXPECT_EQ(boss->texture, "enemies/boss/boss" + std::to_string(c.dungeon));
      EXPECT_EQ(boss->posX, room.centerX - 1);
      EXPECT_EQ(boss->posY, room.centerY);
      for (size_t g = 1; g < population.size(); ++g) {
        EXPECT_EQ(population[g]->texture, "enemies/human/halberdine");
        EXPECT_EQ(population[g]->posX, room.centerX - 1);
        // All guards share the cell directly above the boss.
        EXPECT_EQ(population[g]->posY, room.centerY - 1);
      }
      // The room is still closed, yet its enemies can be seen, unlike those of an ordinary room,
      // which stay hidden until it opens.
      for (const auto& e : population) EXPECT_TRUE(e->image->visible);
    }
  }
}

// Starting a run and the freed hero ----------------------------------------------

TEST_F(FloorsInGame, StartingARunReportsItAndBuildsFloorOneOrTheEndMap) {
  platform::UsageTracker tracker;
  game->services.tracker = &tracker;
  // The expectations are separate: the end map counts as a run and is reported but has no rooms,
  // while the base is neither reported nor given rooms.
  struct Case {
    DirectorState state;
    int index;
    bool reported, rooms;
  };
  using enum DirectorState;
  const Case cases[] = {{Dungeon, world::kWildlands, true, true},
                        {Menu, world::kLandOfTheDead, true, true},
                        {Dungeon, world::kTheEnd, true, false},
                        {Base, world::kBaseDungeon, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.index);
    director->state = c.state;
    // The remains of an earlier run: init() has to start at floor 1 with no boss whatever was
    // there before.
    level->currentLevel = 4;
    level->bossLevel = true;
    // The tracker keeps its events over the cases, so the count before init() shows whether
    // exactly one was added or none.
    const uint64_t before = tracker.count();
    level->init(c.index);
    EXPECT_EQ(level->currentLevel, 1);
    EXPECT_FALSE(level->bossLevel);
    EXPECT_EQ(level->currentDungeonIndex, c.index);
    EXPECT_EQ(!level->roomList.empty(), c.rooms);
    EXPECT_GT(grid->count(), 0);
    ASSERT_EQ(tracker.count(), before + (c.reported ? 1 : 0));
    if (c.reported) {
      EXPECT_EQ(tracker.recent().back().type, platform::UsageEvent::Type::Begin);
      EXPECT_EQ(tracker.recent().back().text, "Entering " + (*data)["Dungeons"][c.index].value("name", ""));
    }
  }
  game->services.tracker = nullptr;
}

TEST_F(Floors, TheEndMapHoldsTheFinalBossInViewInNoRoom) {
  // The final boss is made with a reset level above 0, so its health comes from its stats as they
  // are then; the checks compare with those stats and not with the data file.
  party.reset = 1;
  level->currentDungeonIndex = world::kTheEnd;
  level->currentLevel = 1;
  level->createEnd();
  EXPECT_TRUE(level->roomList.empty());
  ASSERT_EQ(sprites->enemies.size(), 1u);
  auto boss = dynamic_cast<Enemy*>(sprites->enemies.front());
  ASSERT_TRUE(boss);
  EXPECT_EQ(boss->key, Enemy::kFinalBoss);
  EXPECT_EQ(boss->name, (*data)["Enemies"][Enemy::kFinalBoss].value("name", ""));
  EXPECT_EQ(std::pair(boss->posX, boss->posY), std::pair(16, 16));
  // Without a room nothing would open and reveal it, so the boss has to be visible from the start.
  EXPECT_EQ(boss->room, nullptr);
  EXPECT_FALSE(boss->boss) << "not marked as a boss";
  EXPECT_TRUE(boss->image->visible);
  // Life is a whole number cut from the health stat, and the boss starts with all of it.
  EXPECT_EQ(boss->lifeMax, static_cast<int>(boss->stats.get(Stat::Health)));
  EXPECT_EQ(boss->life, boss->lifeMax);
}

TEST_F(FloorsInGame, EveryBuiltFloorHasTheCameraMeasureTheWorldLayerAgain) {
  struct Case {
    const char* what;
    DirectorState state;
    int index;
    bool next;
  };
  using enum DirectorState;
  const Case cases[] = {{"the base", Base, world::kBaseDungeon, false},
                        {"the end map", Dungeon, world::kTheEnd, false},
                        {"floor 1", Dungeon, world::kWildlands, false},
                        {"the floor below", Dungeon, world::kWildlands, true}};
  Camera& camera = *game->camera;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    director->state = c.state;
    // Floor 1 is built before the camera's sizes are spoilt, so that for this case just the step
    // down is left to measure them again.
    if (c.next) level->init(c.index);
    // A size no floor has, as if kept from an earlier one.
    camera.layerWidth = camera.layerHeight = 1;
    if (c.next) {
      level->nextLevel();
    } else {
      level->init(c.index);
    }
    // Makes sure the real size differs from the value put in above; if it were 1, a camera that
    // never measured would pass.
    ASSERT_GT(game->layers.main->width(), 1);
    EXPECT_EQ(camera.layerWidth, static_cast<int>(game->layers.main->width()));
    EXPECT_EQ(camera.layerHeight, static_cast<int>(game->layers.main->height()));
  }
}

TEST_F(Floors, AHeroWaitsToBeFreedOnTheThirdFloorOfTheFirstThreeDungeons) {
  struct Case {
    int dungeon, floor, party;
    const char* key;
  };
  // The hero waits on floor 3 while the party is still small enough: the healer for a party of 1
  // but not 2, the archer for up to 2, the wizard for 3 but not 4. Dungeons 3 and 6 and the floors
  // beside the third have none.
  const Case cases[] = {{0, 3, 1, "healer"}, {0, 3, 2, ""},       {1, 3, 2, "archer"}, {1, 3, 1, "archer"},
                        {1, 3, 3, ""},       {2, 3, 3, "wizard"}, {2, 3, 4, ""},       {3, 3, 1, ""},
                        {0, 2, 1, ""},       {0, 4, 1, ""},       {6, 3, 1, ""}};
  for (const Case& c : cases) {
    party.heroes.clear();
    // Emptying the party is not enough, since the heroes are also listed among the sprites and
    // would pile up from case to case.
    sprites->delistAll(SpriteEntity::Kind::Hero);
    for (int i = 0; i < c.party; ++i) party.createHero("warrior");
    // The answer depends on dungeon, floor and party size, so no floor has to be built for it.
    level->currentDungeonIndex = c.dungeon;
    level->currentLevel = c.floor;
    EXPECT_EQ(level->freedHeroKey(), c.key) << c.dungeon << " " << c.floor << " " << c.party;
  }
  party.heroes.clear();
  sprites->delistAll(SpriteEntity::Kind::Hero);
}

// Builds the game in the fixture's other mode by passing true, in place of the usual set-up.
struct PhoneFloors : WorldFixture {
  void SetUp() override { build(true); }
  void TearDown() override { MyUtils::resetRandomSource(); }
};

TEST_F(PhoneFloors, TheTileLayerIsDrawnFlatAfterTheFloorAndAfterADoorOpens) {
  LevelManager& level = *director->levelManager;
  MyUtils::seed(99);
  level.currentDungeonIndex = 0;
  level.currentLevel = 2;
  level.createLevel();
  // Building lays many tiles, so the layer must be flattened once they are all in place.
  EXPECT_TRUE(game->layers.tileHolder->isFlattened());
  // Opening swaps door tiles for floor. The layer has to be flat again afterwards, with the new
  // tiles in it.
  level.roomList[1]->open();
  EXPECT_TRUE(game->layers.tileHolder->isFlattened());
}

}  // namespace
