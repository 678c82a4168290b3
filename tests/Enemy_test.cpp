// Enemies: champions and bosses, the loot they leave (odds over many seeded
// kills, champion and boss drops), the party's experience, the lone Fallen
// King's rage, the ending, rooms making enemies, and ground loot.
#include "actors/Enemy.h"

#include <cmath>
#include <memory>
#include <string>

#include "ModelFixture.h"
#include "actors/Hero.h"
#include "actors/Item.h"
#include "items/ItemScaling.h"
#include "platform/display/Image.h"
#include "platform/display/TouchEvent.h"
#include "services/SoundManager.h"
#include "shell/Embed.h"
#include "shell/Game.h"
#include "core/MyUtils.h"
#include "world/LevelManager.h"
#include "world/Room.h"
#include "world/WorldConstants.h"

namespace {

// Fixture for the tests below: an open map, an ordinary floor 3 of the first dungeon, reset 0 and
// the tutorial over. These defaults rule out champions and boss rules, so a test sets only the
// fields its case depends on.
struct Enemies : ModelFixture {
  void SetUp() override {
    floorWholeMap();
    level->currentLevel = 3;
    level->currentDungeonIndex = world::kWildlands;
    level->bossLevel = false;
    party.reset = 0;
    party.tutorialState = TutorialState::Ended;
  }
  // A source or seed set by a test belongs to MyUtils, not to the fixture, so without this a
  // constant draw such as 0.9 would carry over into the next test.
  void TearDown() override { MyUtils::resetRandomSource(); }

  // Returns a reference into the game data, not a copy, so a test can read the record again after
  // making enemies and see whether they changed it.
  const nlohmann::json& record(const std::string& key) const { return data["Enemies"][key]; }

  // The default tile (10, 10) is relied on by tests that check where loot lands or which
  // neighbours are walkable.
  Enemy* enemy(const nlohmann::json& rec, int x = 10, int y = 10, bool boss = false) {
    auto e = sprites->make<Enemy>(rec, x, y, boss);
    return e;
  }
  // Piles scattered as gold carry no UID; drawn loot (a pile from a drop list included) does.
  int gold() const {
    int n = 0;
    // The negated test adds 1 for an item without a UID and 0 otherwise.
    for (const auto& s : sprites->items) n += !static_cast<Item*>(s)->data.contains("UID");
    return n;
  }
  int loot() const { return static_cast<int>(sprites->items.size()) - gold(); }
  // Empties the item list between kills, since gold() and loot() count whatever is still listed.
  void clearLoot() {
    for (Item* s : sprites->items) s->remove();
    sprites->delistAll(SpriteEntity::Kind::Item);
  }
};

TEST_F(Enemies, DropOddsByResetAndDungeon) {
  const int first = world::kWildlands, lair = world::kDracosLair, end = world::kTheEnd, secret = world::kSecretFloor;
  // The last three fields are the shares of kills that leave gold, an item, and both. Nothing is
  // left in 1 - (gold + item - both) of them: 1 - (0.4 + 0.65 - 0.1) = 0.05 for the first row. In
  // the third row item equals both, so an item comes only together with gold.
  struct Case {
    int reset, dungeon;
    TutorialState tutorial;
    double gold, item, both;
  };
  using enum TutorialState;
  const Case cases[] = {
      {0, first, Ended, 0.4, 0.65, 0.1}, {1, first, Ended, 0.4, 0.35, 0.1}, {1, lair, Ended, 0.4, 0.1, 0.1},
      {1, end, Ended, 0.4, 1.0, 0.4},    {2, secret, Ended, 0.4, 1.0, 0.4}, {0, first, Dungeon0, 0, 1.0, 0},
  };
  // For a share of 0.4 over 1500 kills the standard deviation is about 0.013, so the tolerance of
  // 0.04 is roughly three of them. With fewer kills the tolerance would have to widen.
  const int kills = 1500;
  for (const Case& c : cases) {
    party.reset = c.reset;
    level->currentDungeonIndex = c.dungeon;
    level->currentLevel = 2;  // no champions
    party.tutorialState = c.tutorial;
    // A fixed seed gives the same kills on each run, so a row cannot pass once and fail the next
    // time.
    MyUtils::seed(1234 + c.dungeon);
    int golds = 0, items = 0, both = 0;
    for (int i = 0; i < kills; ++i) {
      auto e = enemy(record("rat"));
      e->die();
      // Counts kills that left at least one pile, not the piles themselves, to match the shares in
      // the table.
      golds += gold() > 0;
      items += loot() > 0;
      both += gold() > 0 && loot() > 0;
      clearLoot();
      e->remove();
      world.juggler().purge();
    }
    const std::string label =
        "reset " + std::to_string(c.reset) + " dungeon " + std::to_string(c.dungeon) + " " + name(c.tutorial);
    EXPECT_NEAR(golds / double(kills), c.gold, 0.04) << label;
    EXPECT_NEAR(items / double(kills), c.item, 0.04) << label;
    EXPECT_NEAR(both / double(kills), c.both, 0.04) << label;
  }
}

TEST_F(Enemies, DroppedItemsAreScaledAndNumbered) {
  party.reset = 0;
  // The item takes the stored number and the counter then moves on: UID 41 is given out and 42 is
  // kept for the next one.
  party.lastItemUID = 41;
  party.tutorialState = TutorialState::Dungeon0;  // always an item
  auto e = enemy(record("rat"));
  e->die();
  ASSERT_EQ(loot(), 1);
  auto item = static_cast<Item*>(sprites->items.back());
  EXPECT_EQ(item->data["UID"], 41);
  EXPECT_EQ(party.lastItemUID, 42);
  EXPECT_EQ(item->posX, 10);
  EXPECT_EQ(item->posY, 10);
  // A drop either still bears the name of an entry in the common list or has been scaled and so
  // has a level. The differing defaults "" and "!" keep two missing names from counting as a
  // match.
  bool listed = false;
  for (const auto& k : data["Drops"]["animal"]["common"]) {
    listed |= data["Items"][k.get<std::string>()].value("name", "") == item->data.value("name", "!");
  }
  EXPECT_TRUE(listed || ItemScaling::has(item->data, "level")) << item->data.dump();
}

TEST_F(Enemies, OrdinaryEnemiesOnABossFloorDropNothing) {
  level->bossLevel = true;
  // In this tutorial state a kill otherwise leaves an item without fail, so an empty list after 20
  // kills shows that the boss floor overrides it, not that luck did.
  party.tutorialState = TutorialState::Dungeon0;
  for (int i = 0; i < 20; ++i) {
    auto e = enemy(record("rat"));
    e->die();
    e->remove();
  }
  EXPECT_TRUE(sprites->items.empty());
}

TEST_F(Enemies, ChampionOddsAndLooks) {
  // Champions need both reset 2 and floor 3: the first row fails on the reset, the second on the
  // floor, and the third gives one in five.
  struct Case {
    int reset, floor;
    double share;
  } cases[] = {{1, 5, 0}, {2, 2, 0}, {2, 3, 0.2}};
  const double health = record("rat")["stats"]["health"].get<double>();
  for (const Case& c : cases) {
    party.reset = c.reset;
    level->currentLevel = c.floor;
    MyUtils::seed(77);
    int champions = 0;
    const int made = 1000;
    for (int i = 0; i < made; ++i) {
      auto e = enemy(record("rat"));
      if (e->champion) {
        ++champions;
        EXPECT_EQ(e->data["stats"]["health"].get<double>(), health * 6);
        EXPECT_EQ(e->name, "*Rat*");
        EXPECT_EQ(e->data["name"], "*Rat*");
      }
      e->remove();
    }
    // Takes the enemies of this row off the list before the next thousand are made.
    sprites->delistAll(SpriteEntity::Kind::Enemy);
    EXPECT_NEAR(champions / double(made), c.share, 0.035) << "reset " << c.reset << " floor " << c.floor;
  }
  EXPECT_EQ(record("rat")["name"], "Rat") << "the game data stays as it was";
}

TEST_F(Enemies, BossHealthGrowsWithTheReset) {
  party.reset = 2;
  const nlohmann::json& rec = data["Bosses"][0];
  const double health = rec["stats"]["health"].get<double>();
  // With champions at one in five, a draw of 0.9 makes one and the 0.5 used further down does not.
  MyUtils::setRandomSource([] { return 0.9; });  // champion too
  auto both = enemy(rec, 10, 10, true);
  EXPECT_TRUE(both->boss && both->champion);
  // The two factors multiply: 9 for a boss at reset 2, times 6 for a champion, is 54. The plain
  // boss below has the 9 alone.
  EXPECT_EQ(both->data["stats"]["health"].get<double>(), health * 54);
  MyUtils::setRandomSource([] { return 0.5; });
  auto plain = enemy(rec, 12, 12, true);
  EXPECT_FALSE(plain->champion);
  EXPECT_EQ(plain->data["stats"]["health"].get<double>(), health * 9);
  EXPECT_EQ(plain->life, plain->lifeMax);
}

TEST_F(Enemies, ChampionLeavesTwoPilesOnEveryWalkableNeighbour) {
  party.reset = 2;
  level->currentLevel = 3;
  MyUtils::setRandomSource([] { return 0.9; });  // champion, then gold but no ordinary item
  auto mid = enemy(record("rat"), 10, 10);
  ASSERT_TRUE(mid->champion);
  mid->die();
  // The 18 are two piles on each of the nine tiles of the 3 x 3 block around the enemy, its own
  // tile included.
  EXPECT_EQ(gold(), 18 + 1) << "the champion's 18 and the ordinary pile";
  EXPECT_EQ(loot(), 1);
  clearLoot();

  // Walls off column 21, so an enemy at (20, 0) has no room to its right and no row above. Tiles
  // (20, 0), (19, 0), (20, 1) and (19, 1) remain, which makes 8 piles and the ordinary one.
  for (int y = 0; y < 30; ++y) grid->addTile("wall", 21, y);
  auto edge = enemy(record("rat"), 20, 0);
  ASSERT_TRUE(edge->champion);
  edge->die();
  EXPECT_EQ(gold(), 2 * 4 + 1) << "own tile, left, below and diagonal: the rest is wall or off the grid";
}

TEST_F(Enemies, FirstBossItemIsSoulboundUntilOneIsTaken) {
  level->bossLevel = true;
  level->currentDungeonIndex = 0;
  const nlohmann::json& rec = data["Bosses"][0];
  // Two kills per setting show that the kill itself does not mark the item as taken: with
  // party.bosses[0] still false, the second boss leaves a soulbound item again.
  for (bool taken : {false, true}) {
    party.bosses[0] = taken;
    for (int kill = 0; kill < 2; ++kill) {
      auto boss = enemy(rec, 10, 10, true);
      boss->die();
      // Exactly 18, with no ordinary pile added, because the ordinary drop is left out on a boss
      // floor.
      EXPECT_EQ(gold(), 18);
      ASSERT_EQ(loot(), 1);
      for (const auto& s : sprites->items) {
        auto item = static_cast<Item*>(s);
        // Scattered gold has no UID and is passed over, so the checks below apply to the one drawn
        // item.
        if (!item->data.contains("UID")) continue;
        EXPECT_NE(item->data.value("family", ""), "usable");
        EXPECT_EQ(item->data.value("soulbound", false), !taken) << item->data.dump();
        if (!taken) {
          EXPECT_EQ(item->data.value("charges", 0), 1);
        }
      }
      clearLoot();
      boss->remove();
    }
  }
}

TEST_F(Enemies, BossSkipsUsableItemsBackwards) {
  level->bossLevel = true;
  const nlohmann::json& rec = data["Bosses"][0];
  // The last draw of the list lands among the potions at its end.
  for (double draw : {0.0, 0.999}) {
    // With a constant source a fresh draw would land on the same entry again, so a usable item can
    // only be avoided by stepping through the list to another one.
    MyUtils::setRandomSource([draw] { return draw; });
    auto boss = enemy(rec, 10, 10, true);
    boss->die();
    for (const auto& s : sprites->items) {
      EXPECT_NE(static_cast<Item*>(s)->data.value("family", ""), "usable");
    }
    EXPECT_EQ(loot(), 1);
    clearLoot();
  }
}

TEST_F(Enemies, PartyExperienceFromAKill) {
  nlohmann::json heroRecord = {
      {"texture", "warrior"}, {"name", "Tester"}, {"stats", {{"health", 50}, {"attackSpeed", 1}, {"moveSpeed", 2}}}};
  auto hero = sprites->make<Hero>(heroRecord, 3, 3);
  party.heroes.push_back(hero);
  hero->level = 20;  // needs 210: no level-up to blur the count
  hero->experience = 0;
  level->currentDungeonIndex = 2;
  auto e = enemy(record("rat"));
  // Level 4 in dungeon 2 gives (4 + 4) x 3 = 24 experience, well below the 210 that would raise
  // the hero's level and upset the sum.
  e->level = 4;
  e->die();
  EXPECT_EQ(hero->experience, (4 + 2 * 2) * (2 + 1)) << "(level + 2d) x (d + 1) for a party of one";
  // The enemy leaves the list on death, without a call to remove().
  EXPECT_TRUE(std::find(sprites->enemies.begin(), sprites->enemies.end(), e) == sprites->enemies.end());
}

TEST_F(Enemies, LonelyFallenKingRages) {
  // The dungeon index chooses the boss, so the test first makes sure that record 3 is the king.
  ASSERT_EQ(data["Bosses"][3]["name"], "Fallen King");
  level->bossLevel = true;
  level->currentDungeonIndex = 3;
  level->currentLevel = 1;
  Room room(level, 5, 5, 8, 8);
  room.addEnemy();  // the king and his guards
  Enemy* king = nullptr;
  for (const auto& w : room.population) {
    auto e = static_cast<Enemy*>(w.get());
    if (e->boss) king = e;
  }
  ASSERT_TRUE(king);
  ASSERT_GT(room.population.size(), 1u);
  // While his guards live, updates must leave the king at his normal scale of 1.75 and without the
  // damage modifier.
  for (int i = 0; i < 10; ++i) king->update();
  EXPECT_FALSE(king->statModifier.active(Modifier::AttackDamage));
  EXPECT_FLOAT_EQ(king->image->scaleX, 1.75f);
  // Loops over a copy, because die() takes the enemy out of room.population and would spoil an
  // iteration over the original.
  for (const auto& w : std::vector<EntityHandle<Enemy>>(room.population)) {
    auto e = static_cast<Enemy*>(w.get());
    if (e != king) e->die();
  }
  ASSERT_EQ(room.population.size(), 1u);
  king->sleep = 1000;  // no wandering off
  // The growth from 1.75 to 2.5 is spread over several updates, so one call would not be enough to
  // reach the final scale.
  for (int i = 0; i < 40; ++i) king->update();
  EXPECT_TRUE(king->statModifier.active(Modifier::AttackDamage));
  EXPECT_NEAR(king->image->scaleX, 2.5, 0.01);
  auto victim = enemy(record("rat"), 20, 20);
  // So much life lets the victim survive the blow, and the damage can be read from what it lost.
  victim->lifeMax = victim->life = 100000;
  // A critical hit would raise the damage too; with it off, the factor of 2 can only come from the
  // rage. The tolerance of 1 allows for life being a whole number.
  king->critical = false;
  victim->hurt(*king);
  EXPECT_NEAR(100000 - victim->life, 2 * king->stats.get(Stat::AttackDamage), 1) << "double damage alone";
}

// A champion's name is starred, but what it is goes by its record's key: the
// bosses keep their looks and the Fallen King his rage.
TEST_F(Enemies, ChampionBossesKeepTheirLooksAndRage) {
  // Scale is the size reached after the updates, and rage tells whether the boss, once alone, gets
  // the damage modifier. Only the king does.
  struct Case {
    int dungeon;
    const char* key;
    float scale;
    bool rage;
  } cases[] = {{world::kTheVoid, "floating_skull", 1.5f, false},
               {world::kLandOfTheDead, "death_lich", 1.5f, false},
               {world::kKingsKeep, "fallen_king", 2.5f, true}};
  party.reset = 2;
  level->currentLevel = 3;
  level->bossLevel = true;
  MyUtils::setRandomSource([] { return 0.9; });  // every enemy a champion
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    level->currentDungeonIndex = c.dungeon;
    Room room(level, 5, 5, 8, 8);
    room.addEnemy();
    Enemy* boss = nullptr;
    // A copy again, as the guards are killed while the loop runs.
    for (const auto& w : std::vector<EntityHandle<Enemy>>(room.population)) {
      auto e = static_cast<Enemy*>(w.get());
      if (e->boss) {
        boss = e;
      } else {
        e->die();  // the king's guards: he stands alone
      }
    }
    ASSERT_TRUE(boss);
    ASSERT_TRUE(boss->champion);
    // The key stays plain while the name gets its stars, so code that needs to know which boss
    // this is must compare keys: a comparison of names would miss a champion.
    EXPECT_EQ(boss->key, c.key);
    EXPECT_EQ(boss->name, "*" + data["Bosses"][c.dungeon].value("name", "") + "*") << "the shown name is starred";
    boss->sleep = 1000;  // no wandering off
    for (int i = 0; i < 60; ++i) boss->update();
    EXPECT_NEAR(boss->image->scaleY, c.scale, 0.11);
    EXPECT_EQ(boss->statModifier.active(Modifier::AttackDamage), c.rage);
    // The room is local to this pass and its enemies point back to it, so the boss goes before the
    // room does.
    boss->remove();
  }
}

TEST_F(Enemies, AChampionFinalBossStillEndsTheGame) {
  party.reset = 2;
  level->currentLevel = 3;
  MyUtils::setRandomSource([] { return 0.9; });
  // Makes the final boss by its key. Its starred name must not keep its death from starting the
  // ending, which the change of track to "end" shows.
  auto boss = static_cast<Enemy*>(sprites->addLoneEnemy(Enemy::kFinalBoss, 10, 10));
  ASSERT_TRUE(boss->champion);
  EXPECT_EQ(boss->name, "*Mr. Big Stache*");
  boss->die();
  EXPECT_EQ(feedback.lastTrack, "end");
}

TEST_F(Enemies, RoomsMakeLevelledEnemiesAtFullLife) {
  level->currentLevel = 5;
  Room room(level, 5, 5, 8, 8);
  // Given a record and a tile, the room makes just that enemy instead of choosing its own.
  auto e = dynamic_cast<Enemy*>(room.addEnemy(&record("rat"), 8, 8));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->room, &room);
  // Six levels on top of the first make 7. They are uncounted in that experience stays at 0.
  EXPECT_EQ(e->level, 7) << "trunc((5 - 1) x 1.5) uncounted levels";
  EXPECT_EQ(e->experience, 0);
  EXPECT_EQ(e->life, e->lifeMax);
  EXPECT_EQ(e->lifeMax, static_cast<int>(e->stats.get(Stat::Health)));
  EXPECT_FALSE(e->image->visible) << "hidden until the room opens";
  e->die();
  EXPECT_TRUE(room.population.empty()) << "the dead leave the population";
}

TEST_F(Enemies, EndingLinesFollowTheLastEnemy) {
  nlohmann::json heroRecord = {
      {"texture", "warrior"}, {"name", "Tester"}, {"stats", {{"health", 50}, {"attackSpeed", 1}, {"moveSpeed", 2}}}};
  auto hero = sprites->make<Hero>(heroRecord, 3, 3);
  party.heroes.push_back(hero);
  // Starts the hero in a fight, so that the later changes to Wait and Idle can only come from the
  // ending.
  hero->ai->state = AIState::Attack;
  data["GameOverMsg"] = {"One", "Two", "Three", "Four"};
  auto e = enemy(record("rat"));
  // An ordinary rat with the final boss's key is enough to set off the ending, since the key
  // decides it.
  e->key = Enemy::kFinalBoss;
  e->die();
  e->remove();  // the lines do not need the dead enemy
  EXPECT_EQ(feedback.lastTrack, "end") << "the music changes at once";
  // The advances add up: at 2.9 s nothing has been said, and at 3.1 s the first line is out and
  // the hero waits. Further lines follow in steps of 4 s, and he is idle from the third, at 11.1
  // s.
  struct Step {
    double advance;
    size_t lines;
    AIState state;
  };
  using enum AIState;
  const Step steps[] = {{2.9, 0, Attack}, {0.2, 1, Wait}, {4, 2, Wait}, {4, 3, Idle}, {4, 4, Idle}};
  size_t spoken = 0;
  for (const Step& s : steps) {
    // A bubble goes after 2.25 s, so count new ones as they come.
    const size_t now = feedback.speeches.size();
    world.juggler().advanceTime(s.advance);
    if (feedback.speeches.size() > now) ++spoken;
    EXPECT_EQ(spoken, s.lines) << "after " << s.advance;
    EXPECT_EQ(hero->ai->state, s.state);
  }
  data.erase("GameOverMsg");  // the data may be shared by other games
}

// A hit compares the victim's life before the blow with that of the recorded enemy, and only a
// strictly lower value takes the record. Healing hands it on only once another enemy is strictly
// lower.
TEST_F(Enemies, MostHurtEnemyIsRecordedOnHitsAndPassedOnByHealing) {
  auto hitter = enemy(record("rat"), 1, 1);
  auto a = enemy(record("rat"), 5, 5);
  auto b = enemy(record("rat"), 7, 7);
  for (auto& e : {a, b}) e->lifeMax = e->life = 100;
  // Fixed stats make each hit take exactly 30, critical or not, which the life totals noted below
  // depend on.
  hitter->stats.loadData({{"attackDamage", 30}, {"critDamage", 0}});
  a->hurt(*hitter);  // 70
  EXPECT_EQ(level->currentLowestHealthEnemy.get(), a);
  b->hurt(*hitter);  // b had 100, more than a's 70: no change
  EXPECT_EQ(level->currentLowestHealthEnemy.get(), a);
  b->hurt(*hitter);  // b had 70: not above a's
  EXPECT_EQ(level->currentLowestHealthEnemy.get(), a);
  b->hurt(*hitter);  // b had 40
  EXPECT_EQ(level->currentLowestHealthEnemy.get(), b);
  b->heal(60, false, false);  // b back to 70: a is not below it, so b stays
  EXPECT_EQ(level->currentLowestHealthEnemy.get(), b);
  b->heal(30, false, false);  // b full: a (70) is now the most hurt
  EXPECT_EQ(level->currentLowestHealthEnemy.get(), a);
  a->die();
  EXPECT_TRUE(level->currentLowestHealthEnemy.expired()) << "the dead leave the record";
}

TEST_F(Enemies, LootPopsUpAndFliesAwayWhenTaken) {
  auto item = sprites->make<Item>(data["Items"]["gold_pile"], 4, 4);
  EXPECT_FLOAT_EQ(item->image->scaleX, 0.2f);
  // Loot starts at scale 0.2 and grows with its updates; 60 of them are enough to settle at 0.75.
  for (int i = 0; i < 60; ++i) item->update();
  EXPECT_NEAR(item->image->scaleX, 0.75, 0.01);
  // Picking up takes the item off the sprite list at once, but it stays on its tile until the
  // flight ends with the 24th update.
  item->pickUp();
  EXPECT_TRUE(item->isPicked());
  EXPECT_TRUE(sprites->items.empty()) << "searches no longer see it";
  for (int i = 0; i < 23; ++i) item->update();
  EXPECT_TRUE(item->onTileList()) << "23 ticks of flight";
  // The layer's offset is divided by its scale to bring it into the item's own units, then
  // subtracted, so the target allows for how far the map is scrolled.
  EXPECT_EQ(item->dy, 80 - 55 - static_cast<int>(layers.main->y / layers.main->scaleX));
  item->update();
  EXPECT_FALSE(item->onTileList()) << "gone after its flight";
}

}  // namespace

namespace {

TEST_F(Enemies, ATapHurtsTheEnemyAndKillsItWhenItsLifeIsNoMore) {
  auto warrior = party.createHero("warrior");
  // Life of exactly 0 is death: 12 - 12 kills, while 103 - 102 leaves 1 and the enemy lives.
  struct Case {
    int clickPower;
    int life;
    int lifeAfter;  // -1: dead
  };
  // Tap damage: 12 at power 1, 102 at power 10.
  for (const Case& c : {Case{1, 30, 18}, Case{1, 12, -1}, Case{10, 103, 1}, Case{10, 102, -1}}) {
    party.clickPower = c.clickPower;
    auto e = enemy(record("rat"));
    e->image->visible = true;
    e->lifeMax = 200;
    e->life = c.life;
    e->ai->state = AIState::Idle;
    const int taps = party.numDamageTaps;
    // Pairs compare the level first and experience second, so a level-up counts as progress even
    // if experience ends up lower than before.
    const auto progress = std::pair(warrior->level, warrior->experience);
    platform::TouchEvent tap(platform::TouchPhase::Began, 0, 0);
    e->touch(tap);
    EXPECT_EQ(party.numDamageTaps, taps + 1);
    EXPECT_EQ(e->ai->state, AIState::Attack) << "a tapped enemy turns to fight";
    if (c.lifeAfter < 0) {
      EXPECT_TRUE(e->dead) << "power " << c.clickPower << ", life " << c.life;
      EXPECT_GT(std::pair(warrior->level, warrior->experience), progress) << "the warrior gets the kill";
    } else {
      EXPECT_FALSE(e->dead);
      EXPECT_EQ(e->life, c.lifeAfter);
    }
    // The second tap matters only for the dead, whose count must stay at one; for a survivor it is
    // not checked.
    e->touch(tap);
    if (c.lifeAfter < 0) {
      EXPECT_EQ(party.numDamageTaps, taps + 1) << "the dead take no taps";
    }
  }
}

}  // namespace
