// Actors in the world: distances, the searches for the nearest hero, enemy or
// loot measured in path steps, random steps and doors that open their rooms.
#include <algorithm>

#include "ModelFixture.h"
#include "actors/Item.h"
#include "actors/Actor.h"
#include "actors/Enemy.h"
#include "actors/Hero.h"
#include "core/MyUtils.h"
#include "world/LevelManager.h"
#include "world/Room.h"

namespace {

// Loot whose pick-up can be faked.
struct Loot : Item {
  // The record holds just a family and a texture, with no stats.
  Loot(SpriteEntityManager* manager, int x, int y)
      : Item(manager, nlohmann::json{{"family", "gold"}, {"texture", "pile"}}, x, y) {}
  // Read back through isPicked, so a test can mark loot as taken by setting the flag, without
  // running a pick-up.
  bool picked = false;
  bool isPicked() const override { return picked; }
  // A hero on its tile leaves it lying: only the test takes it.
  void pickUp() override {}
};

struct Searches : ModelFixture {
  // The random step tests install lambdas that capture loop variables by reference. The source has
  // to be put back here, because a later draw would read variables that are gone.
  void TearDown() override { MyUtils::resetRandomSource(); }

  // Making an actor directly does not put it in the hero list, even with the Hero kind. That is
  // why a search for heroes made by such an actor comes back empty.
  Actor* actor(int x, int y, SpriteEntity::Kind kind = SpriteEntity::Kind::Hero) {
    return sprites->make<Actor>("warrior", x, y, kind);
  }
  Actor* enemyAt(int x, int y) {
    return sprites->make<Enemy>(nlohmann::json{{"texture", "rat"}, {"family", "animal"}, {"stats", {{"health", 10}}}},
                                x, y);
  }
  Loot* lootAt(int x, int y) {
    auto l = sprites->make<Loot>(x, y);
    return l;
  }
  // The old tile goes first, so the wall is laid in an emptied cell.
  void wall(int x, int y) {
    grid->removeTileAt(x, y);
    grid->addTile("wall", x, y);
  }
  // Walls all round a cell, so nothing can walk to it.
  void enclose(int x, int y) {
    // The diagonal neighbours stay floor, so the cell is cut off only as long as paths take no
    // diagonal step.
    for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) wall(x + dx, y + dy);
  }
};

TEST_F(Searches, DistanceIsTheLargerOfColumnAndRowDistance) {
  floorWholeMap();
  struct Case {
    int ax, ay, bx, by, dist;
  };
  // From (2, 3) to (5, 4) there are 3 columns and 1 row, so the distance is 3, and swapping the
  // ends gives the same. From (3, 9) to (4, 1) the 8 rows decide.
  for (const Case& c :
       {Case{2, 3, 5, 4, 3}, Case{5, 4, 2, 3, 3}, Case{0, 0, 0, 0, 0}, Case{7, 1, 1, 2, 6}, Case{3, 9, 4, 1, 8}}) {
    auto a = actor(c.ax, c.ay), b = actor(c.bx, c.by);
    EXPECT_EQ(a->getDistTo(*b), c.dist) << c.ax << "," << c.ay << " to " << c.bx << "," << c.by;
  }
}

TEST_F(Searches, LootFartherThanEightStepsIsIgnoredUnlessUnlimited) {
  floorWholeMap();
  auto hero = actor(0, 0);
  struct Case {
    int steps;
    bool unlimited, found;
  };
  // The limit is strict: 7 steps is found, while exactly 8 is already too far unless the unlimited
  // flag is set.
  for (const Case& c : {Case{7, false, true}, Case{8, false, false}, Case{8, true, true}, Case{25, true, true}}) {
    auto loot = lootAt(c.steps, 0);
    EXPECT_EQ(hero->findClosest(SpriteEntity::Kind::Item, c.unlimited) == loot, c.found)
        << c.steps << " steps, unlimited " << c.unlimited;
    // The loot has to leave both the world and the item list, or the pile at 7 steps would still
    // be there to answer the 8-step case.
    loot->remove();
    sprites->delistAll(SpriteEntity::Kind::Item);
  }
  auto picked = lootAt(3, 0);
  // At 3 steps this pile would win over the one at 5, so finding the other proves that picked loot
  // is skipped.
  picked->picked = true;
  auto free = lootAt(5, 0);
  EXPECT_EQ(hero->findClosest(SpriteEntity::Kind::Item), free) << "loot already picked up is passed over";
}

TEST_F(Searches, ClosestTakesTheFirstShortestAndStopsAtTwoStepsOrNoPath) {
  floorWholeMap();
  enclose(20, 20);
  auto hero = actor(0, 0);
  // Candidates by their path length from (0, 0); -1 stands for "no path".
  auto place = [&](int length) { return length < 0 ? enemyAt(20, 20) : enemyAt(length, 0); };
  struct Case {
    std::vector<int> lengths;
    int expected;  // index of the candidate found
  };
  // In {6, -1, 1} the unreachable enemy replaces the one at 6 and ends the scan, so the one at 1
  // is not looked at. In {5, 2, 1} the 2 ends it the same way. In {3, 9, 2, 1} the 3 leads, 9
  // loses, and 2 wins at index 2.
  const Case cases[] = {
      {{6, 4, 5}, 1},                     // the shortest
      {{4, 7, 4}, 0},                     // the first of equals
      {{6, -1, 1}, 1},                    // no path counts as the nearest of all, and the scan stops there
      {{-1, 1}, 0},      {{5, 2, 1}, 1},  // two steps or less stops the scan
      {{3, 9, 2, 1}, 2},
  };
  for (const Case& c : cases) {
    std::vector<Actor*> made;
    // The scan meets the enemies in the order they were made, so they have to be placed in the
    // order of the case.
    for (int length : c.lengths) made.push_back(place(length));
    // The loop variable must stay a reference into the array, since the pointer difference gives
    // the case number for the failure text.
    EXPECT_EQ(hero->findClosest(SpriteEntity::Kind::Enemy), made[c.expected]) << "case " << &c - cases;
    for (auto& e : made) e->remove();
    sprites->delistAll(SpriteEntity::Kind::Enemy);
  }
  // The dead are not candidates and do not stop the scan.
  auto dead = enemyAt(1, 0);
  // Alive, an enemy one step away would win and end the scan. Dead, it must leave the one at 6
  // steps to be found.
  dead->dead = true;
  auto far = enemyAt(6, 0);
  EXPECT_EQ(hero->findClosest(SpriteEntity::Kind::Enemy), far);
  far->dead = true;
  EXPECT_EQ(hero->findClosest(SpriteEntity::Kind::Enemy), nullptr);
  EXPECT_EQ(hero->findClosest(SpriteEntity::Kind::Hero), nullptr) << "no heroes listed";
}

TEST_F(Searches, ClosestListIsSortedAndLimited) {
  floorWholeMap();
  auto hero = actor(0, 0);
  // Lengths 12 and 10 fall out because the limit is strict, and the remaining 3, 1 and 9 come back
  // sorted by length, not in the order of making.
  for (int length : {3, 12, 1, 9, 10}) enemyAt(length, 0);
  std::vector<int> found;
  for (auto& e : hero->findClosestList(SpriteEntity::Kind::Enemy)) found.push_back(e->posX);
  EXPECT_EQ(found, (std::vector<int>{1, 3, 9})) << "fewer than 10 steps, nearest first";

  for (int length : {15, 16, 4}) lootAt(length, 0);
  found.clear();
  for (auto& e : hero->findClosestList(SpriteEntity::Kind::Item)) found.push_back(e->posX);
  EXPECT_EQ(found, (std::vector<int>{4, 15})) << "loot: fewer than 16 steps";
  found.clear();
  // For the list the flag tightens the limit: the loot at 15 steps, accepted a moment ago, is now
  // left out.
  for (auto& e : hero->findClosestList(SpriteEntity::Kind::Item, true)) found.push_back(e->posX);
  EXPECT_EQ(found, (std::vector<int>{4})) << "unlimited loot: 10 steps";
}

TEST_F(Searches, LootSearchesTreatDoorsAsWalls) {
  floorArea(0, 0, 10, 10);
  grid->removeTileAt(3, 5);
  grid->addTile("door", 3, 5);
  grid->removeTileAt(7, 7);  // an empty cell
  auto hero = actor(0, 5);
  // Returns a copy of whichever map is loaded at the time of the call, so it must be called after
  // the search under test. In the map, 1 is blocked and 0 is free, indexed by column and then row.
  auto map = [&] { return level->loadedPathMap(); };
  // There is no loot to find; the call is made for its side effect of loading the map that this
  // kind of search uses.
  hero->findClosest(SpriteEntity::Kind::Item);
  EXPECT_EQ(map()[3][5], 1) << "door";
  EXPECT_EQ(map()[7][7], 1) << "empty";
  hero->findClosest(SpriteEntity::Kind::Enemy);
  EXPECT_EQ(map()[3][5], 0) << "fighters walk through doors";
  EXPECT_EQ(map()[7][7], 1);
}

TEST_F(Searches, KeptPathMapsFollowTheGrid) {
  floorArea(0, 0, 10, 10);
  grid->removeTileAt(3, 5);
  grid->addTile("door", 3, 5);
  using View = LevelManager::PathView;
  EXPECT_EQ(level->loadPathMap(View::WallsAndDoors)[3][5], 1);
  EXPECT_EQ(level->loadPathMap(View::Walls)[3][5], 0);
  // The tile is swapped after both views were loaded, so a kept map that was not brought up to
  // date would still show the door as 1.
  grid->removeTileAt(3, 5);
  grid->addTile("floor", 3, 5);
  EXPECT_EQ(level->loadPathMap(View::WallsAndDoors)[3][5], 0) << "the door opened";
  // The same view was loaded just above, so both sides give the same map whichever of them is
  // evaluated first.
  EXPECT_EQ(&level->loadedPathMap(), &level->loadPathMap(View::WallsAndDoors));
  // Cell (20, 20) lies outside the floor laid above and has no tile.
  EXPECT_EQ(level->loadPathMap(View::Walls)[20][20], 1) << "empty cells block the walkers";
  EXPECT_EQ(level->loadPathMap(View::Corridors)[20][20], 0) << "and are dug by corridors";
}

TEST_F(Searches, LowestHealthRecordOrElseTheClosest) {
  floorWholeMap();
  auto hero = actor(0, 0);
  // Both enemies have the same health, and the hurt one is far behind the near one. Distance could
  // not select it, so finding it shows that the record was used.
  auto near = enemyAt(1, 0), hurt = enemyAt(20, 0);
  EXPECT_EQ(hero->findLowestHealth(SpriteEntity::Kind::Enemy), near) << "no record: the nearest";
  level->currentLowestHealthEnemy = hurt;
  EXPECT_EQ(hero->findLowestHealth(SpriteEntity::Kind::Enemy), hurt);
  hurt->remove();
  EXPECT_EQ(hero->findLowestHealth(SpriteEntity::Kind::Enemy), near) << "a record that is gone counts as none";
  level->currentLowestHealthHero = hero;
  level->clear();
  EXPECT_FALSE(level->currentLowestHealthHero.get()) << "a new floor forgets the records";
}

TEST_F(Searches, ANewFloorStartsWithTheFirstLivingHeroAsTheMostHurt) {
  Party& player = party;
  auto first = player.createHero("warrior"), second = player.createHero("warrior");
  struct Case {
    bool firstDead, secondDead;
    Hero* record = nullptr;
  };
  for (const Case& c :
       {Case{false, false, first}, Case{false, true, first}, Case{true, false, second}, Case{true, true, nullptr}}) {
    first->dead = c.firstDead;
    second->dead = c.secondDead;
    // Emptied before each case, so a record left by the previous one cannot pass for the result of
    // clear.
    level->currentLowestHealthHero.reset();
    level->clear();
    EXPECT_EQ(level->currentLowestHealthHero.get(), c.record)
        << "first " << (c.firstDead ? "dead" : "alive") << ", second " << (c.secondDead ? "dead" : "alive");
  }
}

TEST_F(Searches, RandomStepsNextToWallsMayStayPut) {
  floorArea(0, 0, 10, 10);
  wall(4, 5);                // left
  grid->removeTileAt(5, 4);  // up: empty
  auto a = actor(5, 5);
  struct Case {
    double draw;
    int x, y;
  };
  // The draws 0.1 and 0.3 fall on the two blocked sides, and the step is simply lost. The draw 0.6
  // leads right to (6, 5) and 0.9 down to (5, 6).
  for (const Case& c : {Case{0.1, 5, 5}, Case{0.3, 5, 5}, Case{0.6, 6, 5}, Case{0.9, 5, 6}}) {
    a->moveTo(5, 5);
    MyUtils::setRandomSource([&] { return c.draw; });
    a->moveRandom();
    EXPECT_EQ(std::pair(a->posX, a->posY), std::pair(c.x, c.y)) << "draw " << c.draw;
  }
  // Off the grid's edge is no tile at all.
  MyUtils::resetRandomSource();
  // Made after the reset, because the lambda of the loop above refers to a case that no longer
  // exists.
  auto corner = actor(0, 0);
  for (double draw : {0.1, 0.3}) {
    MyUtils::setRandomSource([&] { return draw; });
    corner->moveRandom();
    EXPECT_EQ(std::pair(corner->posX, corner->posY), std::pair(0, 0)) << "draw " << draw;
  }
}

TEST_F(Searches, SteppingOnADoorOpensItsRoom) {
  Room room(level, 10, 10, 5, 5);
  // Floor inside, walls around (whatever the room laid itself), a door on top.
  for (int x = 10; x < 15; ++x) {
    for (int y = 10; y < 15; ++y) {
      // Tiles the room laid itself are kept; only gaps are filled, with walls on the outer ring of
      // the 5 by 5 square and floor within.
      if (grid->tiles.get(x, y)) continue;
      bool ring = x == 10 || x == 14 || y == 10 || y == 14;
      grid->addTile(ring ? "wall" : "floor", x, y);
    }
  }
  grid->removeTileAt(12, 10);
  auto door = grid->addTile("door", 12, 10);
  // Door and room are linked both ways: the door leads to the room it opens, and the room lists
  // its doors.
  door->room = &room;
  room.doors.push_back(door);
  // Drops the test's own hold on the door tile before the move replaces it.
  door.reset();
  // Two floor cells outside the door, (12, 8) and (12, 9), give the hero a place to start from.
  floorArea(12, 8, 1, 2);
  auto inside = sprites->make<Enemy>(nlohmann::json{{"texture", "rat"}, {"family", "animal"}, {"stats", {{"health", 5}}}}, 12, 12);
  // Opening the room reveals those in its population, so the enemy has to be entered here.
  room.population.push_back(inside);
  ASSERT_FALSE(inside->image->visible);

  auto hero = actor(12, 9);
  // Both values are set to the opposite of what is expected later, so the checks below can credit
  // the change to the move. A new actor's sleep is random.
  hero->attacking = true;
  hero->sleep = 0;
  EXPECT_TRUE(hero->moveTo(12, 10));
  const auto& tile = grid->tiles.get(12, 10);
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->type, "floor") << "the door became floor";
  EXPECT_TRUE(hero->onTileList());
  EXPECT_TRUE(room.opened);
  EXPECT_TRUE(inside->image->visible) << "the room's enemies show";
  EXPECT_EQ(hero->sleep, 60);
  EXPECT_FALSE(hero->attacking) << "a move ends the wind-up";

  // A door without a room still turns into floor.
  grid->removeTileAt(12, 8);
  // The hero has left this cell, so a door can be laid there and stepped on from its neighbour.
  grid->addTile("door", 12, 8);
  hero->sleep = 0;
  EXPECT_TRUE(hero->moveTo(12, 8));
  EXPECT_EQ(grid->tiles.get(12, 8)->type, "floor");
  EXPECT_EQ(hero->sleep, 60);
}

TEST_F(Searches, StaticActorsNeverMove) {
  floorArea(0, 0, 10, 10);
  auto turret = sprites->make<Enemy>(nlohmann::json{{"texture", "eye"}, {"family", "weird"}, {"ai", "static"}, {"stats", {{"health", 5}}}}, 3,
      3);
  turret->attacking = true;
  // The target cell is free floor next to it, so the refusal comes from the actor and not from the
  // map. The wind-up is dropped even though the move fails.
  EXPECT_FALSE(turret->moveTo(4, 3));
  EXPECT_EQ(std::pair(turret->posX, turret->posY), std::pair(3, 3));
  EXPECT_FALSE(turret->attacking);
  EXPECT_TRUE(turret->onTileList()) << "placed on its tile when made, all the same";
}

}  // namespace
