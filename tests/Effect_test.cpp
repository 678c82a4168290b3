// Spells carried on a cool-down and cast once: heals that wait for someone
// hurt, burns that tick six times, reach, summons, raising the dead, floor
// skips, dungeon changes and the prestige reset.
#include "actors/Effect.h"

#include <functional>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "WorldFixture.h"
#include "actors/AI.h"
#include "actors/Enemy.h"
#include "actors/Hero.h"
#include "flow/Confirm.h"
#include "items/Equipment.h"
#include "items/InventoryGrid.h"
#include "items/ItemScaling.h"
#include "core/MyUtils.h"
#include "world/Room.h"
#include "world/WorldConstants.h"

using nlohmann::json;

namespace {

// The same helpers serve a bare world and the whole game, whichever Base brings. Base is a
// template parameter, so its members are reached through this->; without it the compiler would not
// look for them there.
template <class Base>
struct EffectsOn : Base {
  void SetUp() override {
    Base::SetUp();
    this->floorArea(0, 0, 20, 20);
  }

  // Adds one more warrior to the party on every call, so a second call gives a second hero and not
  // a moved one. It is taken off the place it was created on before it is put on (x, y), and its
  // effects are cleared so that updateEffects runs nothing but what the test adds.
  Hero* heroAt(int x, int y) {
    auto hero = this->playerParty().createHero("warrior");
    hero->remove();
    hero->addTo(x, y);
    hero->clearEffects();
    return hero;
  }

  // Life is written after the foe is made, so a test can count on the exact number: 100 less a hit
  // of 7 is 93. The image is made visible because casts pass over hidden foes.
  Enemy* enemyAt(int x, int y, int health = 100) {
    json record = {{"texture", "rat"},
                   {"family", "animal"},
                   {"stats", {{"health", health}, {"attackDamage", 1}, {"attackSpeed", 1}, {"moveSpeed", 1}}}};
    // The type of sprites depends on Base, so the word template is needed for the < after make to
    // open an argument list.
    auto e = this->sprites->template make<Enemy>(record, x, y);
    e->life = e->lifeMax = health;
    e->image->visible = true;
    return e;
  }

  // Runs whatever the effects left for the end of the tick.
  void endOfTick() { this->juggler().advanceTime(0); }
};

// On a world alone.
using Effects = EffectsOn<ModelFixture>;
// In the whole game: the frames, the moves between floors and the reset's question are its.
using EffectsInGame = EffectsOn<WorldFixture>;

TEST(EffectRecordTest, ReadsEachFieldOnceAndWhatIsNotOfItsFormAsNone) {
  // A record whose fields all have the expected form; the second record below holds the same
  // fields in forms that must not be taken over.
  const EffectRecord heal = EffectRecord::read(
      json{{"effect", "heal"}, {"target", "friendly"}, {"filter", "lowestHealth"}, {"range", 8}, {"percent", true},
           {"duration", 179.7}});
  EXPECT_EQ(heal.effect, "heal");
  EXPECT_EQ(heal.kind, EffectKind::Heal);
  EXPECT_EQ(heal.target, EffectTarget::Friendly);
  EXPECT_EQ(heal.filter, EffectFilter::LowestHealth);
  EXPECT_EQ(heal.range, 8.0);
  EXPECT_TRUE(heal.percent);
  EXPECT_EQ(heal.duration, 179) << "cut to whole ticks";

  // A field that cannot be read is left empty on its own and does not spoil the rest: the unknown
  // name is still stored in effect while kind is empty, and the number 1 does not pass for true.
  const EffectRecord odd = EffectRecord::read(
      json{{"effect", "summonDragons"}, {"target", 3}, {"filter", "nearest"}, {"range", "far"}, {"percent", 1}});
  EXPECT_EQ(odd.effect, "summonDragons") << "kept as written";
  EXPECT_FALSE(odd.kind) << "a kind nobody handles does nothing";
  EXPECT_FALSE(odd.target);
  EXPECT_FALSE(odd.filter);
  EXPECT_FALSE(odd.range) << "reaches everywhere";
  EXPECT_FALSE(odd.percent) << "only true is true";
  EXPECT_FALSE(odd.duration) << "stays for ever";
}

TEST_F(Effects, ACarriedHealRetriesEvery20TicksUntilSomeoneIsHurtThenWaitsItsCoolDown) {
  auto hero = heroAt(3, 3);
  // The last two arguments are the amount healed, 5, and the cool-down in ticks, 300.
  hero->effectList.push_back(
      std::make_shared<Effect>(hero, json{{"effect", "heal"}, {"target", "self"}}, 5, 300));
  // Each update takes one tick off the wait, so 299 of them bring it from 300 down to 1 and the
  // next one tries the cast.
  for (int t = 0; t < 299; ++t) hero->updateEffects();
  EXPECT_EQ(hero->effectList[0]->sleep, 1) << "the first cast comes a full cool-down after creation";
  hero->updateEffects();
  EXPECT_EQ(hero->effectList[0]->sleep, 20) << "nobody to heal: try again soon";
  for (int t = 0; t < 20; ++t) hero->updateEffects();
  EXPECT_EQ(hero->effectList[0]->sleep, 20) << "and again";
  // The wound of 10 is larger than the heal of 5, so the result shows the amount itself and not a
  // stop at full life.
  hero->life = hero->lifeMax - 10;
  for (int t = 0; t < 20; ++t) hero->updateEffects();
  EXPECT_EQ(hero->life, hero->lifeMax - 5);
  EXPECT_EQ(hero->effectList[0]->sleep, 300);
  hero->die();
  // Life is put back to 1 so that the carrier counts as hurt; being dead is then what keeps it
  // from healing. The 400 updates outlast the whole cool-down of 300.
  hero->life = 1;
  for (int t = 0; t < 400; ++t) hero->updateEffects();
  EXPECT_EQ(hero->life, 1) << "a dead carrier does not cast";
}

TEST_F(Effects, ABurnTicksSixTimesThirtyTicksApartAndSkipsHiddenFoes) {
  struct Case {
    bool percent;
    int lifeMax;
    int perTick;
  };
  // Six ticks share the amount. A flat 60 gives 10 each; 60 percent of a lifeMax of 200 is 120,
  // which gives 20 each. Both totals are below the foe's life, so it outlives the burn.
  for (const Case& c : {Case{false, 100, 10}, Case{true, 200, 20}}) {
    // The foe of the round before must go, or "closest" could choose between two.
    sprites->clear();
    auto hero = heroAt(3, 3);
    auto foe = enemyAt(5, 3, c.lifeMax);
    json burn = {{"effect", "dot"}, {"target", "enemy"}, {"filter", "closest"}, {"percent", c.percent}};
    ASSERT_TRUE(Effect(hero, burn, 60, 0).cast());
    ASSERT_EQ(foe->effectList.size(), 1u);
    std::vector<int> hits;
    // Running on to 200 shows that nothing hits after the sixth tick at 180.
    for (int t = 1; t <= 200; ++t) {
      const int before = foe->life;
      foe->updateEffects();
      if (foe->life != before) {
        EXPECT_EQ(before - foe->life, c.perTick) << "tick " << t;
        hits.push_back(t);
      }
    }
    EXPECT_EQ(hits, (std::vector<int>{30, 60, 90, 120, 150, 180}));
    EXPECT_TRUE(foe->effectList.empty()) << "the burn leaves after 180 ticks";
    EXPECT_FALSE(foe->dead);

    // The only foe is now hidden, so the cast finds no target, returns false and must leave no
    // burn behind.
    foe->image->visible = false;
    EXPECT_FALSE(Effect(hero, burn, 60, 0).cast()) << "a foe in a closed room is out of sight";
    EXPECT_TRUE(foe->effectList.empty());
  }
}

TEST_F(Effects, RangeSkipsTargetsThatFarAwayInColumnOrRow) {
  struct Case {
    int x, y;
    bool reached;
  };
  // A distance equal to the range is already too far: with the hero on (5, 5) and range 3, column
  // 8 or row 8 is 3 away and missed, while (7, 7) is 2 away both ways and hit.
  for (const Case& c : {Case{8, 5, false}, Case{5, 8, false}, Case{7, 7, true}}) {
    sprites->clear();
    auto hero = heroAt(5, 5);
    auto foe = enemyAt(c.x, c.y);
    json zap = {{"effect", "damage"}, {"target", "enemy"}, {"filter", "closest"}, {"range", 3}};
    EXPECT_EQ(Effect(hero, zap, 7, 0).cast(), c.reached) << c.x << "," << c.y;
    EXPECT_EQ(foe->life, c.reached ? 93 : 100);
  }
}

TEST_F(Effects, TheFoesCurseLeavesAHeroAtOneLifeForTheNextHitToKill) {
  auto hero = heroAt(3, 3);
  auto caster = enemyAt(4, 3);
  hero->life = 5;
  // "enemy" is read from the caster's side, so a foe casting this picks a hero. The curse of 20 on
  // a life of 5 would go far below zero but stops at 1.
  json curse = {{"effect", "damage"}, {"target", "enemy"}, {"filter", "lowestHealth"}};
  EXPECT_TRUE(Effect(caster, curse, 20, 0).cast());
  EXPECT_EQ(hero->life, 1);
  EXPECT_TRUE(hero->alive());
  EXPECT_TRUE(Effect(caster, curse, 20, 0).cast());
  EXPECT_EQ(hero->life, 1) << "cursed again, still standing";
  caster->ai->target = hero;
  // The attack has two steps: startAttack only sets attacking, and the hero dies once
  // executeAttack lands the blow.
  caster->startAttack(hero);
  EXPECT_TRUE(caster->attacking) << "a hero at its last point of life can still be fought";
  caster->executeAttack();
  EXPECT_TRUE(hero->dead);
}

TEST_F(Effects, SummonsGrowWithTheResetLevel) {
  // The level owns the room through a unique_ptr, so this reference stays good for the whole test.
  Room& room = *level->roomList.emplace_back(
      std::make_unique<Room>(level, 0, 0, 12, 12));
  struct Case {
    int reset, hellwings, rats;
  };
  // The rats number 3 + r at reset level r. The hellwings match 2 + 1.5 r with halves rounded up:
  // 2, 3.5 to 4, 5, 6.5 to 7.
  for (const Case& c : {Case{0, 2, 3}, Case{1, 4, 4}, Case{2, 5, 5}, Case{3, 7, 6}}) {
    party.reset = c.reset;
    auto hero = heroAt(4, 4);
    auto caster = enemyAt(5, 4);
    // Summoned foes join the caster's room, so it needs one. The room keeps its population from
    // round to round, which is why the counts are taken as differences from before.
    caster->room = &room;
    size_t before = room.population.size();
    // Cast by a foe, "kill" does two things at once: it kills the hero and brings in the
    // hellwings.
    EXPECT_TRUE(
        Effect(caster, json{{"effect", "kill"}, {"target", "enemy"}, {"filter", "closest"}}, 1, 0).cast());
    EXPECT_TRUE(hero->dead);
    EXPECT_EQ(room.population.size() - before, static_cast<size_t>(c.hellwings)) << "reset " << c.reset;
    auto minion = dynamic_cast<Enemy*>(room.population.back().get());
    ASSERT_TRUE(minion);
    EXPECT_EQ(minion->data["ai"], "taunt");
    before = room.population.size();
    EXPECT_TRUE(Effect(caster, json{{"effect", "summonRats"}, {"target", "self"}}, 1, 0).cast());
    EXPECT_EQ(room.population.size() - before, static_cast<size_t>(c.rats)) << "reset " << c.reset;
    caster->room = nullptr;
    // Without a room the cast still reports success; only the unchanged population shows that
    // nothing came.
    EXPECT_TRUE(Effect(caster, json{{"effect", "summonRats"}, {"target", "self"}}, 1, 0).cast());
    EXPECT_EQ(room.population.size() - before, static_cast<size_t>(c.rats)) << "no room, no rats";
    // The dead hero leaves the party, so the next round has only its own.
    party.heroes.clear();
  }
}

// The Wildlands boss carries the rats' call: on its floor, one cool-down after
// it appears, 3 + r taunting rats join its room.
TEST_F(EffectsInGame, TheWildlandsBossCallsRatsIntoItsRoom) {
  LevelManager& level = *director->levelManager;
  // A fixed seed makes the generated floor the same on every run.
  MyUtils::seed(5);
  level.currentDungeonIndex = world::kWildlands;
  level.currentLevel = 5;
  level.bossLevel = true;
  level.createLevel();
  ASSERT_GE(level.roomList.size(), 2u);
  const Room& lair = *level.roomList[1];
  ASSERT_EQ(lair.population.size(), 1u);
  auto boss = static_cast<Enemy*>(lair.population.front().get());
  ASSERT_TRUE(boss->boss);
  int coolDown = 0;
  // The cool-down is read from the boss itself, so the test follows the data if the number there
  // changes.
  for (const auto& e : boss->effectList) {
    if (e->record.effect == "summonRats") coolDown = static_cast<int>(e->coolDown);
  }
  ASSERT_GT(coolDown, 0) << "the boss carries the rats' call";
  // Counts only visible rats with the "taunt" behaviour, so an ordinary or still hidden rat would
  // not pass for a summoned one.
  auto rats = [&lair] {
    int n = 0;
    for (const auto& w : lair.population) {
      auto e = static_cast<Enemy*>(w.get());
      n += e && e->key == "rat" && e->data.value("ai", "") == "taunt" && e->image->visible;
    }
    return n;
  };
  // Starting at 1 gives one update fewer than the cool-down; the single update after the check is
  // the one that casts.
  for (int t = 1; t < coolDown; ++t) director->update(1.0 / 60);
  EXPECT_EQ(rats(), 0) << "not before a full cool-down";
  director->update(1.0 / 60);
  EXPECT_EQ(rats(), 3 + director->player->reset);
}

TEST_F(Effects, ResurrectionRaisesTheFirstFallenHeroBesideTheFirstLivingOne) {
  auto alive = heroAt(6, 7);
  auto fallen = heroAt(2, 2);
  // The party's order decides who is raised and where: the hero created first is the living one at
  // (6, 7), and the fallen one must move there from (2, 2).
  json raise = {{"effect", "resurrect"}, {"filter", "dead"}};
  EXPECT_FALSE(Effect(alive, raise, 1, 0).cast()) << "nobody to raise";
  fallen->die();
  EXPECT_TRUE(Effect(alive, raise, 1, 0).cast());
  EXPECT_FALSE(fallen->dead);
  EXPECT_EQ(std::pair(fallen->posX, fallen->posY), std::pair(6, 7));
  alive->die();
  fallen->die();
  EXPECT_FALSE(Effect::castOnce(*alive, "resurrect", 1)) << "with the whole party dead nothing happens";
  EXPECT_TRUE(alive->dead);
}

TEST_F(EffectsInGame, FloorSkipsAndDungeonChangesTakeHoldAtTheEndOfTheTick) {
  auto hero = heroAt(3, 3);
  heroAt(4, 3);
  LevelManager& level = *director->levelManager;
  json skip = {{"effect", "nextLevel"}, {"target", "self"}};
  // On a boss floor the cast is refused outright, and the empty juggler shows that nothing was
  // queued for later.
  level.bossLevel = true;
  EXPECT_FALSE(Effect(hero, skip, 1, 0).cast()) << "no skipping the boss";
  EXPECT_EQ(director->juggler.size(), 0u);

  director->enterDungeon(world::kWildlands);
  const int floor = level.currentLevel;
  hero = director->player->heroes.front();
  EXPECT_TRUE(Effect(hero, skip, 1, 0).cast());
  EXPECT_EQ(level.currentLevel, floor) << "not in the middle of the hero's turn";
  endOfTick();
  EXPECT_EQ(level.currentLevel, floor + 1);

  // Only the index is changed, no map is built. bossLevel must be false here, or the skip would be
  // refused as above.
  level.currentDungeonIndex = world::kTheEnd;
  level.bossLevel = false;
  hero = director->player->heroes.front();
  EXPECT_TRUE(Effect(hero, skip, 1, 0).cast());
  endOfTick();
  EXPECT_EQ(level.currentDungeonIndex, world::kSecretFloor) << "the end map leads to the hidden floor";

  struct Case {
    int from, to;
  };
  for (const Case& c : {Case{world::kWildlands, world::kDracosLair}, Case{world::kDracosLair, world::kDragonNest}}) {
    director->enterDungeon(c.from);
    hero = director->player->heroes.front();
    // Entering a dungeon may queue calls of its own, so the test compares with the number already
    // waiting and does not expect an empty queue.
    const size_t pending = director->juggler.size();
    EXPECT_TRUE(Effect(hero, json{{"effect", "draco"}, {"filter", "team"}}, 1, 0).cast());
    EXPECT_EQ(director->juggler.size(), pending + 1) << "once, however many heroes the team has";
    endOfTick();
    EXPECT_EQ(level.currentDungeonIndex, c.to);
  }
}

// Floor changes asked for by effects (a floor skip, a dungeon change, the
// prestige reset), from a fresh raid on the first floor of the Wildlands.
struct FloorChanges : EffectsInGame {
  void SetUp() override {
    EffectsInGame::SetUp();
    player = director->player.get();
    level = director->levelManager;
    heroAt(3, 3);
  }
  // The purge comes before the new raid so that a change still waiting from the last round cannot
  // fire in this one. With reset back at 0, the reset effect raises the level without asking, so
  // no round waits for an answer.
  void freshRaid() {
    player->reset = 0;
    director->juggler.purge();
    director->enterDungeon(world::kWildlands);
  }
  Hero& first() { return *player->heroes.front(); }
  // A frame goes through the game, so a held world really holds; endOfTick drives the juggler
  // directly and would pass the hold by.
  void frame() { game->update(1.0 / 60); }

  Player* player = nullptr;
  LevelManager* level = nullptr;
};

TEST_F(FloorChanges, AskedForWhileTheWorldIsHeldTheyTakeHoldOnceWhenItMovesAgain) {
  struct Change {
    const char* effect;
    std::function<int()> reading;
    int before, after;
  };
  const Change changes[] = {
      {"descend", [&] { return level->currentLevel; }, 1, 2},
      {"draco", [&] { return level->currentDungeonIndex; }, world::kWildlands, world::kDracosLair},
      {"reset", [&] { return player->reset; }, 0, 1},
  };
  enum class Hold { FreezeCounter, InventoryOpen, Pause };
  for (Hold hold : {Hold::FreezeCounter, Hold::InventoryOpen, Hold::Pause}) {
    for (const Change& c : changes) {
      SCOPED_TRACE(std::string(c.effect) + ", held by " +
                   (hold == Hold::FreezeCounter   ? "a hit"
                    : hold == Hold::InventoryOpen ? "the inventory"
                                                  : "the pause"));
      freshRaid();
      ASSERT_EQ(c.reading(), c.before);
      if (hold == Hold::FreezeCounter) director->sleep = 3;  // two frames held, the third moves
      // A negative sleep does not count down: it holds the world until it is set to 0 by hand
      // below.
      if (hold == Hold::InventoryOpen) director->sleep = -1;
      if (hold == Hold::Pause) director->pause();
      EXPECT_TRUE(Effect::castOnce(first(), c.effect, 1));
      EXPECT_FALSE(Effect::castOnce(first(), c.effect, 1)) << "one is waiting already";
      frame();
      frame();
      EXPECT_EQ(c.reading(), c.before) << "not while the world is held";
      if (hold == Hold::InventoryOpen) director->sleep = 0;
      if (hold == Hold::Pause) director->resume();
      frame();
      EXPECT_EQ(c.reading(), c.after) << "as soon as it moves again";
      // More frames would bring out a second change if the refused request had been queued after
      // all.
      for (int i = 0; i < 5; ++i) frame();
      EXPECT_EQ(c.reading(), c.after) << "and once only";
    }
  }
}

TEST_F(FloorChanges, GoingHomeLeavesAWaitingOneForTheWorldsNextMove) {
  struct Case {
    const char* effect;
    DirectorState state;
    int dungeon, reset;
  };
  for (const Case& c : {Case{"draco", DirectorState::Dungeon, world::kDracosLair, 0},
                        Case{"reset", DirectorState::StartGame, world::kBaseDungeon, 1},  // the reset's lines in the base
                        Case{"descend", DirectorState::Base, world::kBaseDungeon, 0}}) {
    SCOPED_TRACE(c.effect);
    freshRaid();
    director->pause();
    EXPECT_TRUE(Effect::castOnce(first(), c.effect, 1));
    // No frame runs between resuming and going home, so the change is still waiting when the party
    // reaches the base, and goBase must not drop it.
    director->resume();  // the pause screen's way home
    director->goBase();
    EXPECT_EQ(director->state, DirectorState::Base);
    EXPECT_EQ(player->reset, 0) << "not carried out on the way home";
    frame();
    EXPECT_EQ(director->state, c.state) << "the base has no floor below; the other two work from there";
    EXPECT_EQ(level->currentDungeonIndex, c.dungeon);
    EXPECT_EQ(player->reset, c.reset);
  }
}

TEST_F(FloorChanges, AFloorSkipOnTheStairsGoesDownOneFloor) {
  freshRaid();
  player->nextFloor();  // at the stairs: down in 3 s
  EXPECT_TRUE(Effect::castOnce(first(), "descend", 1));
  endOfTick();
  EXPECT_EQ(level->currentLevel, 2);
  // The three seconds of the stairs run out here. Had their call outlived the skip, the party
  // would now be on floor 3.
  director->juggler.advanceTime(3);
  EXPECT_EQ(level->currentLevel, 2) << "the stairs were for the floor left behind";
}

TEST_F(EffectsInGame, ThePrestigeResetSpendsEverythingOnTapPowerAndStartsOver) {
  Player& player = *director->player;
  auto hero = heroAt(3, 3);
  ASSERT_TRUE(hero->equipment.getItem("ring1"));
  // A copy, because the reset replaces the equipment and the name is compared afterwards.
  const json startRing = *hero->equipment.getItem("ring1");
  json sword = ItemScaling::itemLevelUp((*game->json)["Items"]["weapon_bow"], 3, 0);
  hero->equipment.equip(sword, *Equipment::slotToIndex("weapon"));
  hero->level = 7;
  // Tap power takes 9000 of these 10000 for its four levels; the 1000 left over is lost too, as
  // the gold ends at 0.
  player.getGold(10000);
  player.dungeons = 110000;
  player.bosses = {true, false, false, false};

  EXPECT_TRUE(Effect::castOnce(*hero, "reset", 1));
  EXPECT_EQ(player.clickPower, 1) << "at the end of the tick";
  endOfTick();
  EXPECT_EQ(player.clickPower, 5) << "levels 2 to 5 cost 30 x 300";
  EXPECT_EQ(player.gold(), 0);
  EXPECT_EQ(player.dungeons, 100000);
  EXPECT_EQ(player.bosses, (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(player.tutorialState, TutorialState::Reset);
  EXPECT_EQ(player.reset, 1) << "the first reset raises the level without asking";
  EXPECT_TRUE(game->confirm->hidden);
  EXPECT_TRUE(hero->dead) << "a reset in a dungeon ends the raid";
  EXPECT_EQ(hero->level, 7);
  EXPECT_FALSE(hero->equipment.getItem("weapon")) << "the gear found is gone";
  ASSERT_TRUE(hero->equipment.getItem("ring1"));
  EXPECT_EQ((*hero->equipment.getItem("ring1"))["name"], startRing["name"]) << "the first ring is back";

  // Called directly, the reset runs at once and needs no end of tick. The level is now 1, so
  // raising it waits for an answer: yes makes it 2, and no leaves it there.
  player.prestigeReset();
  EXPECT_FALSE(game->confirm->hidden) << "later resets ask";
  EXPECT_EQ(player.reset, 1);
  game->confirm->yes();
  EXPECT_EQ(player.reset, 2);
  player.prestigeReset();
  game->confirm->no();
  EXPECT_EQ(player.reset, 2) << "no keeps the level, the reset itself happened";
  EXPECT_EQ(player.tutorialState, TutorialState::Reset);
}

}  // namespace
