// The actors' minds on small hand-made floors: choosing targets, walking
// paths at the right pace, striking in reach, closed rooms, taunts, flight,
// retreats, wandering, teleports, the walk to the stairs and freed heroes.
#include "actors/AI.h"

#include <algorithm>

#include "ModelFixture.h"
#include "WorldFixture.h"
#include "actors/Item.h"
#include "actors/Actor.h"
#include "actors/Enemy.h"
#include "actors/Hero.h"
#include "platform/system/UsageTracker.h"
#include "shell/Embed.h"
#include "core/MyUtils.h"
#include "ui/Message.h"
#include "world/Room.h"
#include "world/WorldConstants.h"

namespace {

// Loot whose pick-up can be faked.
struct Loot : Item {
  Loot(SpriteEntityManager* manager, int x, int y)
      : Item(manager, nlohmann::json{{"family", "gold"}, {"texture", "pile"}}, x, y) {}
  // Flipped by a test to make the loot count as taken, since walking onto it does nothing here.
  bool picked = false;
  bool isPicked() const override { return picked; }
  // A hero on its tile leaves it lying: only the test takes it.
  void pickUp() override {}
};

// Helpers shared by both fixtures. Base is a template parameter, so its members are reached
// through `this->`, and its member templates need the `template` keyword.
template <class Base>
struct MindsOn : Base {
  // The random source is set through a static call and outlives the fixture; left in place, a
  // fixed draw would leak into the next test.
  void TearDown() override { MyUtils::resetRandomSource(); }

  // Every draw returns `value`.
  void draws(double value) {
    MyUtils::setRandomSource([value] { return value; });
  }

  // A party hero with no modules and a known speed, free to act on its next update. createHero
  // also lists it in party.heroes, so tests that loop over cases empty that list between them.
  Hero* heroAt(int x, int y, double moveSpeed = 2) {
    auto hero = this->playerParty().createHero("warrior");
    EXPECT_TRUE(hero);
    // Made on (0, 0); placed the way a deployment does it.
    hero->remove();
    hero->addTo(x, y);
    hero->ai->modules.clear();  // whatever the starting gear brings; tests add their own
    hero->stats.setTo(Stat::MoveSpeed, moveSpeed);
    hero->sleep = 0;
    return hero;
  }

  // A rat with plain stats. `ai` names its modules, several of them joined by "*" as in
  // "random*range".
  Enemy* enemyAt(int x, int y, const std::string& ai = "",
                                 const nlohmann::json& stats = nlohmann::json::object()) {
    nlohmann::json s = {{"health", 20}, {"attackDamage", 1}, {"attackSpeed", 1}, {"moveSpeed", 2}, {"range", 1}};
    // Entries given by the test replace the defaults or add to them: {"range", 4} replaces the 1,
    // {"pathRange", 5} is new.
    s.update(stats);
    auto e = this->sprites->template make<Enemy>(
        nlohmann::json{{"texture", "rat"}, {"family", "animal"}, {"ai", ai}, {"stats", s}}, x, y);
    e->sleep = 0;
    return e;
  }

  Loot* lootAt(int x, int y) {
    auto l = this->sprites->template make<Loot>(x, y);
    return l;
  }

  // A room of the floor (walls round a floor of (w - 2) x (h - 2)), with a
  // gap in the middle of its left wall.
  Room& room(int x, int y, int w, int h) {
    auto& list = this->level->roomList;
    list.push_back(std::make_unique<Room>(this->level, x, y, w, h));
    // addTile wants an empty cell, so the wall goes first. For a room at (10, 10) of 7 x 7 the gap
    // is at (10, 13), as 7 / 2 gives 3.
    this->grid->removeTileAt(x, y + h / 2);
    this->grid->addTile("floor", x, y + h / 2);
    return *list.back();
  }

  // Floor wherever the rectangle has no tile yet.
  void fillFloor(int x0, int y0, int w, int h) {
    for (int x = x0; x < x0 + w; ++x) {
      for (int y = y0; y < y0 + h; ++y) {
        // Skipping taken cells lets this run after room() without flooring over its walls.
        if (!this->grid->tiles.get(x, y)) this->grid->addTile("floor", x, y);
      }
    }
  }

  // The walls-only map, as the fighters' searches load it.
  void loadFighterMap() { this->level->getPathMap({"wall"}); }

  // World ticks until `done` holds (true) or `limit` ticks have passed (false).
  template <typename F>
  bool runUntil(F done, int limit) {
    // The condition is tested before each tick, so one that already holds costs no tick.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      this->sprites->update();
    }
    // One more look, so that the effect of the last tick counts too.
    return done();
  }

  static std::pair<int, int> cell(const Actor& a) { return {a.posX, a.posY}; }
};

// On a world alone.
using Minds = MindsOn<ModelFixture>;
// In the whole game: going down the stairs is the player's.
using MindsInGame = MindsOn<WorldFixture>;

// ---------------------------------------------------------------- states and targets

TEST_F(Minds, FirstDecisionLeavesInitByGameStateAndDirectorTick) {
  floorArea(0, 0, 10, 10);
  struct Case {
    bool hero;
    DirectorState gameState;
    int directorTick;
    AIState expected;
  };
  using enum DirectorState;
  // A hero starts hunting only once the tick is past 60, so 61 attacks and 60 still idles. An
  // enemy idles however late it is, and outside the dungeon nobody leaves Init.
  for (const Case& c : {Case{true, Dungeon, 61, AIState::Attack}, Case{true, Dungeon, 60, AIState::Idle},
                        Case{false, Dungeon, 500, AIState::Idle}, Case{true, Base, 500, AIState::Init},
                        Case{true, Menu, 500, AIState::Init}}) {
    flow.state = c.gameState;
    flow.tick = c.directorTick;
    // The cast gives both branches of the conditional one type, Actor*.
    Actor* a = c.hero ? static_cast<Actor*>(heroAt(5, 5)) : enemyAt(5, 5);
    a->ai->state = AIState::Init;
    a->ai->update();
    EXPECT_EQ(a->ai->state, c.expected) << (c.hero ? "hero" : "enemy") << " in " << c.gameState << " at tick "
                                        << c.directorTick;
    a->remove();
  }
}

// Two updates are needed: the first only changes the state and leaves the target empty, the second
// picks the hero and begins the blow.
TEST_F(Minds, IdleEnemyFindsAHeroNextToItAndStrikes) {
  floorArea(0, 0, 10, 10);
  draws(0.1);  // no random step, no chance probe
  auto hero = heroAt(4, 5);
  auto rat = enemyAt(5, 5);
  rat->ai->state = AIState::Idle;
  rat->ai->pathHelper.pathAge = 21;  // an idle enemy looks around every 21 updates
  rat->ai->update();
  EXPECT_EQ(rat->ai->state, AIState::Attack);
  EXPECT_FALSE(rat->ai->target.get()) << "the attack state chooses again";
  EXPECT_FALSE(rat->attacking);
  rat->ai->update();
  EXPECT_EQ(rat->ai->target.get(), hero);
  EXPECT_TRUE(rat->attacking) << "a hero one step away is in reach";
  EXPECT_EQ(cell(*rat), std::pair(5, 5)) << "no step while winding up";
}

TEST_F(Minds, IdleActorsWithoutAProbeRestAtLeastThirtyTicks) {
  floorArea(0, 0, 10, 10);
  draws(0.1);
  struct Case {
    double moveSpeed;
    int sleep;
  };
  // The rest is 60 / moveSpeed ticks but never under 30: speed 4 would give 15 and is raised to
  // 30, speed 1 gives 60, speed 1.5 gives 40.
  for (const Case& c : {Case{4, 30}, Case{1, 60}, Case{1.5, 40}}) {
    auto rat = enemyAt(5, 5, "", {{"moveSpeed", c.moveSpeed}});
    rat->ai->state = AIState::Idle;
    rat->ai->update();
    EXPECT_EQ(rat->sleep, c.sleep) << "moveSpeed " << c.moveSpeed;
    EXPECT_EQ(rat->ai->state, AIState::Idle);
    rat->remove();
    // The removed rat is dropped from the enemy list as well, so the next case starts without it.
    sprites->delistAll(SpriteEntity::Kind::Enemy);
  }
  // A hero in the dungeon does not idle: it goes hunting at once.
  auto hero = heroAt(2, 2);
  hero->ai->state = AIState::Idle;
  hero->ai->update();
  EXPECT_EQ(hero->ai->state, AIState::Attack);
}

TEST_F(Minds, EnemiesIgnoreHeroesBeyondTheirPathRange) {
  floorArea(0, 0, 20, 3);
  draws(0.1);
  struct Case {
    int steps;
    AIState state;
  };
  // The range includes its end: with pathRange 5 a hero 5 steps away is hunted, one 6 steps away
  // is not.
  for (const Case& c : {Case{5, AIState::Attack}, Case{6, AIState::Idle}}) {
    auto hero = heroAt(2 + c.steps, 1);
    auto rat = enemyAt(2, 1, "", {{"pathRange", 5}});
    rat->ai->state = AIState::Idle;
    rat->ai->pathHelper.pathAge = 21;
    rat->ai->update();
    EXPECT_EQ(rat->ai->state, c.state) << c.steps << " steps";
    rat->remove();
    hero->remove();
    sprites->delistAll(SpriteEntity::Kind::Enemy);
    sprites->delistAll(SpriteEntity::Kind::Hero);
    party.heroes.clear();
  }
  // Without a path range, any distance will do.
  auto hero = heroAt(18, 1);
  // No pathRange among its stats, and the hero is 16 steps away.
  auto rat = enemyAt(2, 1);
  rat->ai->state = AIState::Idle;
  rat->ai->pathHelper.pathAge = 21;
  rat->ai->update();
  EXPECT_EQ(rat->ai->state, AIState::Attack);
}

TEST_F(Minds, HeroesPreferTheMostHurtEnemyAndForgetItWhenDead) {
  floorArea(0, 0, 20, 20);
  auto hero = heroAt(2, 2);
  auto near = enemyAt(3, 2), hurt = enemyAt(12, 2);
  // Both enemies have full life; it is this record that makes the hero pass over the one beside it
  // for one 10 steps off.
  level->currentLowestHealthEnemy = hurt;
  EXPECT_EQ(hero->ai->getTarget(SpriteEntity::Kind::Enemy), hurt);
  hurt->dead = true;
  EXPECT_EQ(hero->ai->getTarget(SpriteEntity::Kind::Enemy), near) << "a dead target is dropped for the nearest";
  EXPECT_FALSE(level->currentLowestHealthEnemy.get()) << "and the record with it";

  // With the loot habit, loot within 8 steps comes first.
  hero->ai->addModule(AIModule::Loot);
  // From (2, 2) this is 3 + 2 = 5 steps, inside the loot habit's 8.
  auto coins = lootAt(5, 4);
  EXPECT_EQ(hero->ai->getTarget(SpriteEntity::Kind::Enemy), coins);
  // Loot already taken is no target, so the choice falls back to the nearest enemy.
  coins->picked = true;
  EXPECT_EQ(hero->ai->getTarget(SpriteEntity::Kind::Enemy), near);
}

TEST_F(Minds, MeleeReachIsOneOrthogonalStep) {
  floorArea(0, 0, 10, 10);
  struct Case {
    int dx, dy;
    bool strikes;
  };
  // Reach counts steps along the axes: a diagonal neighbour is 1 + 1 = 2 steps away and out of
  // reach for a range of 1, just like an enemy two tiles off in a straight line.
  for (const Case& c :
       {Case{1, 0, true}, Case{0, -1, true}, Case{1, 1, false}, Case{-1, 1, false}, Case{2, 0, false}}) {
    auto hero = heroAt(5, 5);
    auto rat = enemyAt(5 + c.dx, 5 + c.dy);
    rat->sleep = 1000;
    hero->ai->state = AIState::Attack;
    hero->ai->update();
    EXPECT_EQ(hero->attacking, c.strikes) << "enemy at " << c.dx << "," << c.dy;
    // The enemy is chosen in every case; distance decides only whether the blow starts.
    EXPECT_EQ(hero->ai->target.get(), rat);
    hero->remove();
    rat->remove();
    sprites->delistAll(SpriteEntity::Kind::Enemy);
    sprites->delistAll(SpriteEntity::Kind::Hero);
    party.heroes.clear();
  }
}

TEST_F(Minds, NobodyStrikesIntoOrOutOfAClosedRoom) {
  Room& r = room(10, 10, 7, 7);
  for (bool heroStrikes : {true, false}) {
    // The pass before left the room open.
    r.opened = false;
    auto hero = heroAt(12, 13);
    auto rat = enemyAt(13, 13);
    // Hero and rat stand side by side, so distance cannot be what stops the blow. The closed room
    // the rat belongs to is the only thing in the way.
    rat->room = &r;
    Actor& striker = heroStrikes ? static_cast<Actor&>(*hero) : *rat;
    Actor& other = heroStrikes ? static_cast<Actor&>(*rat) : *hero;
    other.sleep = 1000;
    striker.ai->addModule(AIModule::Static);  // it would walk onto the other's tile otherwise
    striker.ai->state = AIState::Attack;
    striker.ai->update();
    EXPECT_FALSE(striker.attacking) << (heroStrikes ? "hero" : "enemy") << ", room closed";
    r.opened = true;
    // Cancels any rest the first try left, so the second decision differs only in the open room.
    striker.sleep = 0;
    striker.ai->update();
    EXPECT_TRUE(striker.attacking) << (heroStrikes ? "hero" : "enemy") << ", room open";
    hero->remove();
    rat->remove();
    sprites->delistAll(SpriteEntity::Kind::Enemy);
    sprites->delistAll(SpriteEntity::Kind::Hero);
    party.heroes.clear();
  }
}

// ---------------------------------------------------------------- walking

TEST_F(Minds, StepsComeEverySixtyOverMoveSpeedTicks) {
  floorArea(0, 1, 20, 1);
  struct Case {
    double moveSpeed;
    double modifier;  // 0: none active
    bool fastForward;
    int sleep;
  };
  // The wait after a step is 60 / moveSpeed, times the modifier if one is active: 60 / 2 = 30, 60
  // / 2.2 = 27.27 cut to 27, 30 * 0.5 = 15, 30 * 3 = 90. A modifier below 1 therefore speeds a
  // hero up. Fast forward caps the wait at 5 but does not lengthen a shorter one: 60 / 20 stays 3.
  for (const Case& c : {Case{2, 0, false, 30}, Case{2.2, 0, false, 27}, Case{2, 0.5, false, 15}, Case{2, 3, false, 90},
                        Case{2, 0, true, 5}, Case{20, 0, true, 3}}) {
    auto hero = heroAt(2, 1, c.moveSpeed);
    auto rat = enemyAt(12, 1);
    rat->sleep = 1000;
    if (c.modifier > 0) hero->statModifier.add(Modifier::MoveSpeed, c.modifier, 100);
    hero->ai->state = AIState::Attack;
    hero->ai->fastForward = c.fastForward;
    hero->ai->update();
    // The step is taken in the same update that sets the wait, so the wait comes after the move.
    EXPECT_EQ(cell(*hero), std::pair(3, 1)) << "moveSpeed " << c.moveSpeed;
    EXPECT_EQ(hero->sleep, c.sleep) << "moveSpeed " << c.moveSpeed << ", modifier " << c.modifier << ", fast "
                                    << c.fastForward;
    hero->remove();
    rat->remove();
    sprites->delistAll(SpriteEntity::Kind::Enemy);
    sprites->delistAll(SpriteEntity::Kind::Hero);
    party.heroes.clear();
  }
}

TEST_F(Minds, AHeroWalksItsPathToTheEnemyAndStrikesOnArrival) {
  floorArea(0, 0, 20, 20);
  // A wall across the straight way: the path goes round it.
  for (int y = 0; y < 8; ++y) {
    grid->removeTileAt(6, y);
    grid->addTile("wall", 6, y);
  }
  auto hero = heroAt(3, 3);
  auto rat = enemyAt(9, 3);
  // Long enough to outlast the loop below, which ends after 1200 ticks at the latest.
  rat->sleep = 100000;  // it stands still and lets it happen
  hero->ai->state = AIState::Attack;
  std::vector<int> moveTicks;
  std::pair<int, int> last = cell(*hero);
  // At 30 ticks a step the limit leaves room for about 40 steps. The nearest way past the wall is
  // (6, 8): 8 steps to get there and 8 more to the rat, the last of which is not walked.
  for (int t = 0; t < 1200 && !hero->attacking; ++t) {
    // The whole world is ticked here instead of the hero's mind alone, because the waits between
    // steps have to run down.
    sprites->update();
    if (cell(*hero) != last) {
      const int dist = std::abs(hero->posX - last.first) + std::abs(hero->posY - last.second);
      EXPECT_EQ(dist, 1) << "one orthogonal step at a time";
      // Looks at the tile under the hero after each move, so a path that cuts through the wall
      // fails at once.
      EXPECT_NE(grid->tiles.get(hero->posX, hero->posY)->type, "wall");
      last = cell(*hero);
      moveTicks.push_back(t);
    }
  }
  ASSERT_TRUE(hero->attacking);
  EXPECT_EQ(std::abs(hero->posX - rat->posX) + std::abs(hero->posY - rat->posY), 1);
  ASSERT_GE(moveTicks.size(), 12u) << "round the wall is at least 14 steps";
  // Starts at the second move: the first one follows no earlier step, so it has no gap to measure.
  for (size_t i = 1; i < moveTicks.size(); ++i) EXPECT_EQ(moveTicks[i] - moveTicks[i - 1], 30) << "step " << i;
}

TEST_F(Minds, StaticActorsHoldTheirGroundButStrikeInReach) {
  floorArea(0, 0, 10, 10);
  auto hero = heroAt(2, 5);
  auto eye = enemyAt(6, 5, "static");
  eye->ai->state = AIState::Attack;
  hero->sleep = 100000;
  // At speed 2 a walker would take about 10 steps in this time, more than enough to cover the 4
  // tiles to the hero. Standing still is therefore the module's doing.
  for (int t = 0; t < 300; ++t) sprites->update();
  EXPECT_EQ(cell(*eye), std::pair(6, 5));
  EXPECT_FALSE(eye->attacking);
  // Now the hero is on the next tile, in reach without a step.
  hero->moveTo(5, 5);
  EXPECT_TRUE(runUntil([&] { return eye->attacking; }, 300));
  EXPECT_EQ(cell(*eye), std::pair(6, 5));
}

TEST_F(Minds, AnAIThatWalksTooLongWithoutANewDestinationStartsOver) {
  floorArea(0, 0, 10, 10);
  auto rat = enemyAt(2, 2);
  // moveTo is called outside an update here, so the map for its search is loaded by hand.
  loadFighterMap();
  rat->ai->state = AIState::Range;  // a state that decides nothing yet
  ASSERT_TRUE(rat->ai->moveTo(8, 8));
  // Puts the count at its limit directly instead of running that many updates. The next update
  // then drops the path and goes back to Init.
  rat->ai->lastMove = 180;
  rat->ai->update();
  EXPECT_EQ(rat->ai->state, AIState::Init);
  EXPECT_EQ(rat->ai->pathSize(), 0);
  EXPECT_EQ(cell(*rat), std::pair(2, 2)) << "no step in that update";

  EXPECT_FALSE(rat->ai->moveTo(40, 2)) << "off the grid";
  grid->removeTileAt(7, 7);
  grid->addTile("wall", 7, 7);
  // The wall was put in after the map was loaded, and the move must be refused all the same.
  EXPECT_FALSE(rat->ai->moveTo(7, 7)) << "a wall";
}

// ---------------------------------------------------------------- the floor is clear

TEST_F(MindsInGame, WithNothingLeftHeroesWalkToTheStairsAndGoDownOnce) {
  floorArea(0, 0, 12, 12);
  grid->removeTileAt(9, 8);
  // The tile alone is not enough: heroes find the way down through this level field.
  level->downStairs = grid->addTile("stairsDown", 9, 8);
  struct Case {
    int dungeon;
    bool goesDown;
  };
  // The stairs tile is there in both cases, so the dungeon index alone decides whether the hero
  // may go down.
  for (const Case& c : {Case{world::kWildlands, true}, Case{world::kTheEnd, false}}) {
    level->currentDungeonIndex = c.dungeon;
    director->player->goingNext = false;
    // Delayed calls left from building the game or from the case before would blur the count taken
    // below.
    director->juggler.purge();
    auto hero = heroAt(2, 2);
    // Taken after the hero is made, so that anything its making scheduled is not counted as a
    // result of the stairs.
    const size_t calls = director->juggler.size();
    hero->ai->state = AIState::Attack;
    // There is no enemy and no loot on this floor, so the hunt ends in its first decision.
    hero->ai->update();
    EXPECT_EQ(hero->ai->state, AIState::Next) << "dungeon " << c.dungeon;
    EXPECT_TRUE(hero->ai->fastForward);
    if (!c.goesDown) {
      hero->ai->update();
      EXPECT_EQ(hero->ai->state, AIState::Idle) << "no stairs down on the end map";
      hero->remove();
      continue;
    }
    // Walking there does not end the floor; arriving does, once.
    EXPECT_TRUE(runUntil(
        [&] {
          // Runs before each tick, so a floor that ended while the hero was still on its way would
          // be caught on the tick it happened.
          if (cell(*hero) != std::pair(9, 8)) {
            EXPECT_FALSE(director->player->goingNext);
          }
          return director->player->goingNext;
        },
        1000));
    EXPECT_EQ(cell(*hero), std::pair(9, 8));
    // The next floor and the removal of the going-down remark.
    EXPECT_EQ(director->juggler.size(), calls + 2) << "the next floor is on its way";
    // The hero goes on standing on the stairs all this time; a second request would raise the
    // number of delayed calls.
    for (int t = 0; t < 200; ++t) sprites->update();
    EXPECT_EQ(director->juggler.size(), calls + 2) << "and asked for only once";
    hero->remove();
  }
}

TEST_F(Minds, LootIsCollectedInAHurryBeforeTheStairs) {
  floorArea(0, 0, 12, 12);
  level->downStairs = grid->addTile("stairsDown", 11, 11);
  auto hero = heroAt(1, 1);
  auto other = heroAt(1, 2);
  auto coins = lootAt(9, 1);  // farther than 8 steps: only the unlimited search finds it
  other->sleep = 100000;
  hero->ai->state = AIState::Attack;
  hero->ai->update();
  EXPECT_EQ(hero->ai->state, AIState::Attack);
  EXPECT_EQ(hero->ai->target.get(), coins);
  EXPECT_TRUE(hero->ai->fastForward);
  // At speed 2 an unhurried step would cost 30 ticks.
  EXPECT_EQ(hero->sleep, 5) << "hurried steps";
  // A second hero with the same goal shows that the pick-up clears the target of the whole party,
  // not just the finder's.
  other->ai->target = coins;
  // Eight tiles at 5 ticks each take about 40 ticks, well under the limit.
  ASSERT_TRUE(runUntil([&] { return cell(*hero) == std::pair(9, 1); }, 200));
  // On the loot's tile with the path walked: picked up, and nobody goes for it any more.
  hero->sleep = 0;
  hero->ai->update();
  EXPECT_FALSE(hero->ai->target.get());
  EXPECT_FALSE(other->ai->target.get());
  // The fake pickUp() left the loot lying, so the test marks it as taken. With nothing left to
  // fetch, the hero turns to the stairs.
  coins->picked = true;
  hero->sleep = 0;
  hero->ai->update();
  EXPECT_EQ(hero->ai->state, AIState::Next);
}

// ---------------------------------------------------------------- modules

TEST_F(Minds, TauntsDrawNearbyOpponentsForFifteenUpdates) {
  floorArea(0, 0, 20, 20);
  auto hero = heroAt(2, 2);
  hero->ai->addModule(AIModule::Static);  // it stays put, so its path never runs short
  auto hurt = enemyAt(2, 12);
  auto minion = enemyAt(10, 2, "taunt");
  // Without this record the hero would choose by distance and take the minion, 8 steps away,
  // before any taunt.
  level->currentLowestHealthEnemy = hurt;
  hero->ai->state = AIState::Attack;
  hero->ai->update();
  ASSERT_EQ(hero->ai->target.get(), hurt);
  // A blow in progress and a rest still to run, so the taunt has both to break off.
  hero->attacking = true;
  hero->sleep = 40;

  const size_t texts = feedback.texts.size();
  draws(0.9);  // the taunter also speaks when it has lines
  minion->ai->state = AIState::Attack;
  // The update adds one, which makes 11 and sets off the taunt; the counter then starts again from
  // 0.
  minion->ai->tick = 10;
  minion->ai->update();
  EXPECT_EQ(minion->ai->tick, 0);
  EXPECT_EQ(hero->ai->target.get(), minion);
  EXPECT_EQ(hero->ai->taunted, 15);
  EXPECT_EQ(hero->ai->state, AIState::Attack);
  EXPECT_FALSE(hero->attacking) << "the wind-up is dropped";
  EXPECT_EQ(hero->sleep, 0);
  // A new path straight to the taunter, from (2, 2) to (10, 2).
  EXPECT_EQ(hero->ai->pathSize(), 8);
  ASSERT_EQ(feedback.texts.size(), texts + 1);
  EXPECT_EQ(feedback.texts.back().text, "!!!");

  minion->sleep = hurt->sleep = 100000;
  int updates = 0;
  // The cap makes a taunt that never wears off fail the checks below instead of hanging the test.
  while (hero->ai->target.get() == minion && updates < 40) {
    hero->ai->update();
    ++updates;
  }
  // A span and not an exact number: the hero need not choose again in the very update in which the
  // taunt runs out.
  EXPECT_GE(updates, 15) << "the taunt holds while it lasts";
  EXPECT_LE(updates, 20) << "then the most hurt enemy is the target again";
  EXPECT_EQ(hero->ai->target.get(), hurt);

  // Nobody beyond 10 steps hears it.
  auto far = heroAt(19, 19);
  far->ai->state = AIState::Idle;
  // The minion is at (10, 2), so the new hero is 9 + 17 = 26 steps away when the next taunt goes
  // out.
  minion->ai->tick = 11;
  minion->ai->update();
  EXPECT_EQ(far->ai->state, AIState::Idle);
  EXPECT_EQ(far->ai->taunted, 0);
}

TEST_F(Minds, AHitBelowFortyPercentSendsFleersToARoom) {
  // The only room on the floor, so the goal of the flight is certain.
  Room& only = room(20, 20, 7, 7);
  fillFloor(0, 0, 28, 28);
  struct Case {
    const char* modules;
    int life;  // of 20, before a hit of 3
    int tick;
    AIState state;
  };
  using enum AIState;
  // A hit of 3 takes 10 down to 7 of 20, which is 35% and below the limit; 12 goes to 9, which is
  // 45% and is not. The last two cases fail on one other condition each: a tick of 3 is too early,
  // and without the module nobody flees.
  for (const Case& c :
       {Case{"flee", 10, 4, Flee}, Case{"flee", 12, 4, Attack}, Case{"flee", 10, 3, Attack}, Case{"", 10, 4, Attack}}) {
    auto hero = heroAt(2, 3);
    hero->stats.setTo(Stat::AttackDamage, 3);
    // Life steal and critical hits are switched off so that the hit takes exactly 3.
    hero->stats.setTo(Stat::LifeSteal, 0);
    hero->critical = false;
    auto rat = enemyAt(3, 3, c.modules);
    rat->life = c.life;
    rat->ai->state = AIState::Attack;
    rat->ai->target = hero;
    rat->ai->tick = c.tick;
    // The flight starts inside hurt(), outside an update, so its path search needs the map loaded
    // beforehand.
    loadFighterMap();
    rat->hurt(*hero);
    const std::string what =
        std::string(c.modules) + " at " + std::to_string(c.life - 3) + " of 20, tick " + std::to_string(c.tick);
    EXPECT_EQ(rat->ai->state, c.state) << what;
    if (c.state == Flee) {
      // A fleer forgets whom it fought and counts its ticks from zero.
      EXPECT_FALSE(rat->ai->target.get()) << what;
      EXPECT_EQ(rat->ai->tick, 0) << what;
      ASSERT_GT(rat->ai->pathSize(), 0) << what;
      EXPECT_EQ(rat->ai->pathHelper.path->back(), (Cell{only.centerX, only.centerY})) << what;
    }
    hero->remove();
    rat->remove();
    sprites->delistAll(SpriteEntity::Kind::Enemy);
    sprites->delistAll(SpriteEntity::Kind::Hero);
    party.heroes.clear();
  }
}

TEST_F(Minds, FleeingEndsAfterSevenUpdatesOrWhenThePathRunsOut) {
  floorArea(0, 0, 20, 20);
  struct Case {
    int pathTiles;  // -1: none
    int dungeon;
    int tick;
    AIState state;
  };
  using enum AIState;
  const int first = world::kWildlands, secret = world::kSecretFloor;
  // Tick 7 still flees and tick 8 turns to fight. A path of one tile or none ends the flight even
  // at tick 0, and on the secret floor it ends at once though the path is long enough.
  for (const Case& c : {Case{6, first, 7, Flee}, Case{6, first, 8, Attack}, Case{1, first, 0, Attack},
                        Case{-1, first, 0, Attack}, Case{6, secret, 0, Attack}}) {
    level->currentDungeonIndex = c.dungeon;
    auto rat = enemyAt(2, 2, "flee");
    loadFighterMap();
    // The rat stands at (2, 2), so a goal at (8, 2) gives 6 tiles; -1 leaves it without a path.
    if (c.pathTiles >= 0) rat->ai->pathHelper.setPathTo(2 + c.pathTiles, 2);
    rat->ai->state = AIState::Flee;
    rat->ai->tick = c.tick;
    // Called directly, so the case's tick is judged as it stands, without the one an update adds.
    rat->ai->decideAction();
    EXPECT_EQ(rat->ai->state, c.state) << "path " << c.pathTiles << ", dungeon " << c.dungeon << ", tick " << c.tick;
    rat->remove();
    sprites->delistAll(SpriteEntity::Kind::Enemy);
  }
}

TEST_F(Minds, RangedFightersStepBackFromCloseTargets) {
  // Two rooms, so that the goal checked below can tell the last of the list from the first.
  Room& first = room(0, 0, 7, 7);
  Room& last = room(20, 20, 7, 7);
  (void)first;
  fillFloor(0, 0, 28, 28);
  struct Case {
    int dungeon;
    int tick;
    AIState state;
  };
  // Stepping back needs a tick of at least 2, so 1 fights on. The secret floor allows no retreat
  // however high the tick.
  for (const Case& c : {Case{world::kWildlands, 2, AIState::Range}, Case{world::kWildlands, 1, AIState::Attack},
                        Case{world::kSecretFloor, 5, AIState::Attack}}) {
    level->currentDungeonIndex = c.dungeon;
    auto hero = heroAt(12, 12);
    hero->sleep = 100000;
    // The hero is one step away, far inside this range of 4: close enough to back off from, and
    // also close enough to shoot.
    auto archer = enemyAt(13, 12, "range", {{"range", 4}});
    archer->ai->state = AIState::Attack;
    archer->ai->tick = c.tick - 1;  // the update counts one more
    archer->ai->update();
    EXPECT_EQ(archer->ai->state, c.state) << "dungeon " << c.dungeon << ", tick " << c.tick;
    if (c.state == AIState::Range) {
      // The old target is let go, so the walk leads to the room and not back to the hero.
      EXPECT_FALSE(archer->ai->target.get());
      EXPECT_FALSE(archer->attacking);
      EXPECT_EQ(archer->ai->tick, 0);
      ASSERT_GT(archer->ai->pathSize(), 0);
      EXPECT_EQ(archer->ai->pathHelper.path->back(), (Cell{last.centerX, last.centerY})) << "to the last room";
      // Two updates later it turns to fight again.
      archer->ai->decideAction();
      EXPECT_EQ(archer->ai->state, AIState::Range);
      // Set by hand in place of two updates.
      archer->ai->tick = 2;
      archer->ai->decideAction();
      EXPECT_EQ(archer->ai->state, AIState::Attack);
    } else {
      EXPECT_TRUE(archer->attacking) << "a close target is struck instead";
    }
    hero->remove();
    archer->remove();
    sprites->delistAll(SpriteEntity::Kind::Enemy);
    sprites->delistAll(SpriteEntity::Kind::Hero);
    party.heroes.clear();
  }
}

TEST_F(Minds, ARangedHeroWalksOnToAFoeInAClosedRoomAndOpensIt) {
  room(2, 2, 7, 7);  // where a retreat would lead
  Room& closed = room(14, 10, 7, 7);
  // The gap in its left wall is its door.
  grid->removeTileAt(14, 13);
  auto door = grid->addTile("door", 14, 13);
  // Door and room are linked both ways: the door knows which room it belongs to, the room lists
  // its doors.
  door->room = &closed;
  closed.doors.push_back(door);
  fillFloor(0, 0, 28, 28);
  auto rat = enemyAt(16, 13, "static");
  rat->room = &closed;
  rat->sleep = 1000000;
  auto archer = heroAt(9, 13);
  archer->ai->addModule(AIModule::Range);
  // The rat is 7 steps away, so it is within range from the start. Only the closed room keeps the
  // archer from shooting, and it has to go on to the door, 5 steps ahead, instead of keeping its
  // distance.
  archer->stats.setTo(Stat::Range, 8);
  archer->ai->state = AIState::Attack;
  EXPECT_TRUE(runUntil([&] { return closed.opened; }, 3000)) << "backing off, it would never reach the door";
  EXPECT_TRUE(runUntil([&] { return archer->attacking; }, 600)) << "then it fights";
}

TEST_F(Minds, RandomWanderersHeadForRoomsAndTheCentre) {
  Room& only = room(20, 20, 7, 7);
  fillFloor(0, 0, 28, 28);
  struct Case {
    const char* modules;
    int tick;
    bool hurt;
    Cell goal;  // {-1, -1}: the path stays on the target
    AIState state;
  };
  const Cell toTarget{-1, -1}, roomCentre{only.centerX, only.centerY}, centre{15, 15};
  using enum AIState;
  // Wandering to a room starts at tick 11, not 10; a badly hurt wanderer heads for the centre from
  // tick 5, not 4. With both modules, wandering goes before stepping back: at tick 11 the rat
  // leaves for the room and stays in Attack, while at tick 3 only the step back applies and the
  // state becomes Range.
  for (const Case& c :
       {Case{"random", 11, false, roomCentre, Attack}, Case{"random", 10, false, toTarget, Attack},
        Case{"random", 5, true, centre, Attack}, Case{"random", 4, true, toTarget, Attack},
        Case{"random*range", 11, false, roomCentre, Attack}, Case{"random*range", 3, false, roomCentre, Range}}) {
    auto hero = heroAt(2, 3);
    hero->sleep = 100000;
    auto rat = enemyAt(3, 3, c.modules, {{"range", 4}});
    if (c.hurt) rat->life = 5;  // below 30% of 20
    rat->ai->state = AIState::Attack;
    // The update adds one before it decides, so the tick judged is the one in the table.
    rat->ai->tick = c.tick - 1;
    rat->ai->update();
    const std::string what = std::string(c.modules) + ", tick " + std::to_string(c.tick);
    EXPECT_EQ(rat->ai->state, c.state) << what;
    if (c.goal.x >= 0) {
      ASSERT_TRUE(rat->ai->pathHelper.path) << what;
      ASSERT_FALSE(rat->ai->pathHelper.path->empty()) << what;
      EXPECT_EQ(rat->ai->pathHelper.path->back(), c.goal) << what;
      // Setting off restarts the count, so the next change of goal has to wait its full time
      // again.
      EXPECT_EQ(rat->ai->tick, 0) << what;
    } else {
      EXPECT_TRUE(rat->attacking) << what << ": it just fights";
    }
    hero->remove();
    rat->remove();
    sprites->delistAll(SpriteEntity::Kind::Enemy);
    sprites->delistAll(SpriteEntity::Kind::Hero);
    party.heroes.clear();
  }
}

TEST_F(Minds, TeleportersJumpToARoomAfterMoreThan120Updates) {
  data["Effects"]["teleportSelf"] = {{"effect", "teleport"}, {"target", "self"}};
  // The content's records are read once, so the new effect counts only after another reading.
  readContent();
  Room& only = room(20, 20, 7, 7);
  fillFloor(0, 0, 28, 28);
  auto hero = heroAt(2, 3);
  hero->sleep = 100000;
  hero->ai->state = AIState::Attack;
  auto imp = enemyAt(3, 10, "teleport");
  imp->ai->state = AIState::Attack;
  // The first update makes this 120 and nothing happens; the second makes it 121 and the imp
  // jumps.
  imp->ai->tick = 119;
  imp->ai->update();
  EXPECT_EQ(imp->ai->state, AIState::Attack) << "120 updates are not enough";
  EXPECT_NE(cell(*imp), std::pair(only.centerX, only.centerY));
  imp->ai->update();
  EXPECT_EQ(cell(*imp), std::pair(only.centerX, only.centerY));
  EXPECT_EQ(imp->ai->state, AIState::Init) << "the jump clears its mind";
  EXPECT_EQ(hero->ai->state, AIState::Init) << "and the party's";
  EXPECT_EQ(imp->ai->tick, 0) << "the next jump is 120 updates away";
}

// ---------------------------------------------------------------- freed heroes

TEST_F(Minds, ACapturedHeroJoinsThePartyOnItsFirstDecision) {
  floorArea(0, 0, 10, 10);
  for (bool alreadyListed : {false, true}) {
    // Both passes share one world: heroes, delayed calls, banner and freeze of the first must not
    // answer for the second.
    party.heroes.clear();
    world.juggler().purge();
    flow.banner.clear();
    flow.sleep = 0;
    auto first = heroAt(2, 2);
    auto freed = heroAt(5, 5);
    // createHero has already listed the freed hero, last of all; taking it off gives the case
    // where joining has to add it.
    if (!alreadyListed) party.heroes.pop_back();
    freed->ai->state = AIState::Captured;
    // A clear sends other actors back to Init, which would free the hero without the welcome that
    // belongs to joining.
    freed->ai->clear();
    EXPECT_EQ(freed->ai->state, AIState::Captured) << "a clear does not free it";

    freed->ai->update();
    EXPECT_EQ(freed->ai->state, AIState::Attack);
    EXPECT_EQ(flow.sleep, 50) << "the world holds its breath";
    EXPECT_EQ(flow.banner, "A new hero joins the team!");
    ASSERT_FALSE(feedback.events.empty());
    EXPECT_EQ(feedback.events.back(), "alert: " + freed->name + " UNLOCKED");
    const auto& heroes = party.heroes;
    // Joining adds the hero if it is not listed and must not add it twice if it is.
    EXPECT_EQ(std::count(heroes.begin(), heroes.end(), freed), 1) << "listed before: " << alreadyListed;
    // The hero who was there first keeps the front place.
    EXPECT_EQ(heroes.front(), first);

    // Its greeting comes 3.75 seconds later.
    const size_t bubbles = feedback.speeches.size();
    // Stops just short of the greeting: 3.7 seconds are too few, and the next 0.1 makes 3.8 and
    // passes 3.75.
    world.juggler().advanceTime(3.7);
    EXPECT_EQ(feedback.speeches.size(), bubbles);
    world.juggler().advanceTime(0.1);
    ASSERT_EQ(feedback.speeches.size(), bubbles + 1);
    const auto& lines = data["Heroes"]["warrior"]["hiMsg"];
    const std::string said = feedback.speeches.back().text;
    // Which line is said is left open, so any one from the hero's list will do.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l == said; })) << said;
    first->remove();
    freed->remove();
    // The next pass makes its own two heroes and must not find these in the list.
    sprites->delistAll(SpriteEntity::Kind::Hero);
  }
}

}  // namespace
