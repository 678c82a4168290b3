// Actors: stats and their scaling and clamps, timed modifiers, experience and
// levels, construction of heroes and enemies, the life bar, the per-tick
// update, revival, removal and placing again.
#include "actors/Actor.h"

#include <algorithm>
#include <cmath>

#include "ModelFixture.h"
#include "WorldFixture.h"
#include "actors/Effect.h"
#include "actors/Enemy.h"
#include "actors/Hero.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/particles/ParticleSystem.h"
#include "shell/Embed.h"
#include "core/MyUtils.h"
#include "ui/Message.h"

namespace {

// An actor that counts its "level up!" texts.
struct Probe : Actor {
  using Actor::Actor;
  // Counting in place of drawing lets levels be gained in a world that has no text widget.
  int texts = 0;
  void showLevelUpText() override { ++texts; }
};

// Adds the same helpers to whichever fixture it is given, so tests can run on the bare world or in
// the whole game. Inherited names need this-> because the base class is a template parameter.
template <class Base>
struct ActorsOn : Base {
  // The base must build the world before floor can be laid. With floor everywhere, tests can place
  // actors on any cell without preparing it.
  void SetUp() override {
    Base::SetUp();
    this->floorWholeMap();
  }
  void TearDown() override { MyUtils::resetRandomSource(); }

  // The default kind is neither hero nor enemy, so the special rules for heroes, such as one extra
  // point of maximum life, stay out of the way.
  Probe* probe(SpriteEntity::Kind kind = SpriteEntity::Kind::Other, int x = 5, int y = 5) {
    return this->sprites->template make<Probe>("warrior", x, y, kind);
  }
  Enemy* enemy(const nlohmann::json& record, int x = 5, int y = 5) {
    auto e = this->sprites->template make<Enemy>(record, x, y);
    return e;
  }
  // Callers vary just the stats; the other fields give an enemy its texture, family, name and
  // rarity.
  static nlohmann::json ratRecord(nlohmann::json stats) {
    return {{"texture", "rat"}, {"family", "animal"}, {"name", "Rat"}, {"rarity", "common"}, {"stats", stats}};
  }
};

// On a world alone.
using Actors = ActorsOn<ModelFixture>;
// In the whole game: the floating text's widget and the particle system are its.
using ActorsInGame = ActorsOn<WorldFixture>;

// ---------------------------------------------------------------- stats

TEST(ActorStatsTest, DefaultsAreReplacedByTheRecord) {
  ActorStats fresh(nullptr);
  EXPECT_EQ(fresh.get(Stat::Range), 1);
  EXPECT_EQ(fresh.bullet, "");
  // These stats are present with the value 0, which differs from an absent stat: has tells the two
  // apart, while get reads 0 for both.
  for (Stat stat : {Stat::AttackDamage, Stat::AttackSpeed, Stat::Health, Stat::MoveSpeed, Stat::Knockback,
                    Stat::HealthGrowth}) {
    EXPECT_TRUE(fresh.has(stat)) << stat;
    EXPECT_EQ(fresh.get(stat), 0) << stat;
  }
  nlohmann::json record = {{"health", 30}, {"bullet", "arrow"}};
  ActorStats loaded(nullptr, &record);
  EXPECT_EQ(loaded.toJson(), record) << "exactly the record's stats, defaults gone";
  EXPECT_FALSE(loaded.has(Stat::Range));
  // The record had no such stat, so the sum starts from 0 and gives 5.
  loaded.add(Stat::CritChance, 5);
  EXPECT_EQ(loaded.get(Stat::CritChance), 5) << "an absent stat counts as 0";
}

TEST(ActorStatsTest, ClampsApplyOnlyWhenSomethingIsAdded) {
  struct Case {
    const char* stat;
    double start, added, expected;
  };
  // Adding 20 to a moveSpeed of 0 is cut to 15, and 1 - 5 = -4 is raised to 0.25. Range 1 + 10 =
  // 11 stops at 8. Health may fall below zero and critChance may pass 100, as these cases show no
  // clamp for them.
  const Case cases[] = {
      {"moveSpeed", 0, 20, 15}, {"moveSpeed", 1, -5, 0.25},   {"attackSpeed", 1, -5, 0.25}, {"range", 1, 10, 8},
      {"range", 1, 2, 3},       {"attackSpeed", 1, 0.5, 1.5}, {"health", 10, -30, -20},     {"critChance", 0, 250, 250},
  };
  for (const Case& c : cases) {
    nlohmann::json record = {{c.stat, c.start}};
    ActorStats stats(nullptr, &record);
    stats.add(c.stat, c.added);
    // The name is turned into a Stat and dereferenced at once, so each case has to use a name that
    // the enum knows.
    EXPECT_DOUBLE_EQ(stats.get(*fromName<Stat>(c.stat)), c.expected) << c.stat << " " << c.start << " + " << c.added;
  }
  nlohmann::json record = {{"range", 12}, {"moveSpeed", 40}};
  ActorStats loaded(nullptr, &record);
  EXPECT_EQ(loaded.get(Stat::Range), 12) << "loaded values are not clamped";
  EXPECT_EQ(loaded.get(Stat::MoveSpeed), 40);
  // Even adding 0 runs the clamp, so an oversized loaded range drops from 12 to 8.
  loaded.add(Stat::Range, 0);
  EXPECT_EQ(loaded.get(Stat::Range), 8) << "until something is added";
}

TEST(ActorStatsTest, TextStatsReplaceAndSetToOverwrites) {
  ActorStats stats(nullptr);
  stats.add("bullet", "arrow");
  EXPECT_EQ(stats.bullet, "arrow");
  stats.add("bullet", "bolt");
  EXPECT_EQ(stats.bullet, "bolt") << "whatever it was";
  // The value 20 lies above the cap of 8 that add would apply to range.
  stats.setTo(Stat::Range, 20);
  EXPECT_EQ(stats.get(Stat::Range), 20) << "no clamp";
  stats.add(Stat::AttackDamage);
  EXPECT_EQ(stats.get(Stat::AttackDamage), 1) << "adds 1 by default";
}

TEST(ActorStatsTest, GivesBackTheRecordAsLoadedAndChanged) {
  // Whole numbers stay whole, names the game has no stat for and texts where a number belongs stay as they came.
  const nlohmann::json record = {
      {"health", 30}, {"attackSpeed", 1.5}, {"bullet", "arrow"}, {"glow", 3}, {"moveSpeed", "fast"}};
  ActorStats stats(nullptr, &record);
  // The dumped texts are compared because JSON equality treats 30 and 30.0 as the same number,
  // which would hide a whole number turned fractional.
  EXPECT_EQ(stats.toJson().dump(), record.dump());
  EXPECT_TRUE(stats.has(Stat::MoveSpeed));
  EXPECT_EQ(stats.moveSpeed, 0) << "a text where a number belongs reads 0";
  // The text counts as 0, so adding 2 replaces "fast" with 2.0.
  stats.add(Stat::MoveSpeed, 2);
  stats.add("glow", 1);
  // Adding nothing still rewrites the number, so 30 comes back as 30.0.
  stats.add(Stat::Health, 0);
  stats.setTo(Stat::Range, 3);
  // A text put into a numeric stat is kept for the record, while the number itself reads 0. The
  // next numeric addition therefore starts from 0.
  stats.add("critChance", "high");
  const nlohmann::json changed = {{"health", 30.0}, {"attackSpeed", 1.5}, {"bullet", "arrow"}, {"glow", 4.0},
                                  {"moveSpeed", 2.0}, {"range", 3},        {"critChance", "high"}};
  EXPECT_EQ(stats.toJson().dump(), changed.dump()) << "an addition makes a number fractional, setTo keeps it whole";
  EXPECT_EQ(stats.critChance, 0);
  stats.add(Stat::CritChance, 4);
  EXPECT_EQ(stats.toJson()["critChance"], 4.0) << "a number replaces the text";
}

TEST_F(Actors, EnemyStatsScaleWithTheResetLevel) {
  struct Case {
    int resetLevel;
    int health;             // loaded from a record health of 100
    double attackDamage;    // loaded from 10
    double healthAdded;     // +10 health through add
    double moveSpeedAdded;  // +1 moveSpeed through add
  };
  // Loaded health and attackDamage share one factor per reset level: 7.89 at level 1 turns 100
  // into 789 and 10 into 78.9. Later additions scale by other rules. Added health grows with the
  // square of the level plus one, so 10 becomes 10 * 9 = 90 at level 2, while an added moveSpeed
  // of 1 becomes 1.3 there.
  const Case cases[] = {{0, 100, 10, 10, 1},
                        {1, 789, 78.9, 40, 1.2},
                        {2, 1229, 122.9, 90, 1.3},
                        {3, 1869, 186.9, 160, 1.4},
                        {4, 2709, 270.9, 250, 1.5}};
  for (const Case& c : cases) {
    // Must be set before the enemy is made, because the record is scaled while it loads.
    party.reset = c.resetLevel;
    auto e = enemy(ratRecord({{"health", 100}, {"attackDamage", 10}, {"moveSpeed", 0}, {"range", 2}}));
    EXPECT_EQ(e->lifeMax, c.health) << "r " << c.resetLevel;
    EXPECT_EQ(e->life, c.health);
    EXPECT_NEAR(e->stats.get(Stat::AttackDamage), c.attackDamage, 1e-9);
    EXPECT_EQ(e->stats.get(Stat::Range), 2) << "other stats load unchanged";
    // Kept so that the check below measures the added share alone, apart from the scaled value
    // already loaded.
    const double health = e->stats.get(Stat::Health);
    e->stats.add("health", 10);
    EXPECT_NEAR(e->stats.get(Stat::Health) - health, c.healthAdded, 1e-9);
    e->stats.add("moveSpeed", 1);
    EXPECT_NEAR(e->stats.get(Stat::MoveSpeed), c.moveSpeedAdded, 1e-9);
    e->remove();
  }
  // Heroes never scale.
  party.reset = 2;
  auto hero = sprites->add(SpriteEntity::Kind::Hero, 5, 5, "warrior");
  auto& h = static_cast<Hero&>(*hero);
  // At level 1 a hero has the record's health plus one growth step. The reset level of 2 must
  // leave no trace in that sum.
  h.resetStats();  // the record and level alone, without the starting equipment
  EXPECT_EQ(h.stats.get(Stat::Health), data["Heroes"]["warrior"]["stats"]["health"].get<double>() +
                                           data["Heroes"]["warrior"]["stats"]["healthGrowth"].get<double>());
}

TEST_F(Actors, ModifierStaysActiveForItsDuration) {
  auto a = probe();
  EXPECT_FALSE(a->statModifier.active(Modifier::Protection)) << "never added";
  a->statModifier.add(Modifier::Protection, 0.5, 300);
  a->sleep = 1000;  // the AI sleeps; the modifier counts all the same
  // Counts 299 updates during which the modifier must hold; the 300th, after the loop, brings the
  // duration to 0 and ends it.
  for (int t = 1; t < 300; ++t) {
    a->update();
    ASSERT_TRUE(a->statModifier.active(Modifier::Protection)) << "tick " << t;
  }
  a->update();
  EXPECT_FALSE(a->statModifier.active(Modifier::Protection)) << "inactive from the 300th tick";
  a->update();
  EXPECT_EQ(a->statModifier.duration(Modifier::Protection), -1) << "keeps counting below 0";
  // The duration had run down to -1, and adding sets it anew, so an expired modifier can be used
  // again.
  a->statModifier.add(Modifier::Protection, 0.25, 2);
  EXPECT_TRUE(a->statModifier.active(Modifier::Protection));
  EXPECT_EQ(a->statModifier.amount(Modifier::Protection), 0.25) << "adding overwrites";
}

// ---------------------------------------------------------------- experience and levels

TEST_F(Actors, ExperienceNeededAndThresholds) {
  // The values follow 10 plus half the square of the level: level 3 needs 10 + 4.5 = 14.5. The
  // array starts at level 1, hence the index one lower.
  const double needs[] = {10.5, 12, 14.5, 18, 22.5, 28, 34.5, 42, 50.5, 60};
  for (int level = 1; level <= 10; ++level) EXPECT_DOUBLE_EQ(Actor::need(level), needs[level - 1]) << level;

  struct Case {
    int level, experience, levelAfter, experienceAfter;
  };
  // At level 3 with 40 points, 40 - 14.5 = 25.5 is cut to 25. That also exceeds the 18 needed at
  // level 4, but one check grants one level.
  const Case cases[] = {
      {2, 12, 2, 12},                  // the need must be exceeded
      {2, 13, 3, 1},  {1, 11, 2, 0},   // 11 - 10.5 = 0.5, cut to 0
      {1, 10, 1, 10}, {3, 40, 4, 25},  // covers two thresholds: one level now
  };
  for (const Case& c : cases) {
    auto a = probe();
    a->level = c.level;
    a->experience = c.experience;
    a->checkLevelUp();
    EXPECT_EQ(a->level, c.levelAfter) << c.level << "/" << c.experience;
    EXPECT_EQ(a->experience, c.experienceAfter) << c.level << "/" << c.experience;
    a->remove();
  }
  // The carried experience levels up at the next check.
  auto a = probe();
  a->level = 3;
  a->getExperience(40.9);
  EXPECT_EQ(a->experience, 40) << "whole points";
  // Two checks are needed for the two levels: the first leads to 4, the second to 5.
  a->checkLevelUp();
  a->checkLevelUp();
  EXPECT_EQ(a->level, 5);
  EXPECT_EQ(a->experience, 7);  // 40 - 14.5 = 25 (cut), 25 - 18 = 7
  EXPECT_EQ(a->texts, 2);
}

TEST_F(Actors, LevelUpsAddGrowthCountedOrNot) {
  auto a = probe();
  // Growth is chosen so that rounding and clamping show. Over three levels health rises from 20 to
  // 27.5, while moveSpeed runs 14, 14.6, then 15.2 cut to 15.
  a->stats.loadData({{"health", 20},
                     {"healthGrowth", 2.5},
                     {"attackDamage", 3},
                     {"attackDamageGrowth", 1},
                     {"moveSpeed", 14},
                     {"moveSpeedGrowth", 0.6},
                     {"attackSpeed", 1},
                     {"attackSpeedGrowth", 0.1},
                     {"critChance", 0},
                     {"critChanceGrowth", 1},
                     {"range", 1}});
  a->life = 10;
  a->experience = 5;
  // Passing false grants the levels as a gift: stats and life grow, but experience is left alone.
  a->levelUp(3, false);
  EXPECT_EQ(a->level, 4);
  EXPECT_EQ(a->experience, 5) << "uncounted: no experience used";
  EXPECT_EQ(a->texts, 0) << "and no text";
  EXPECT_DOUBLE_EQ(a->stats.get(Stat::Health), 27.5);
  EXPECT_DOUBLE_EQ(a->stats.get(Stat::AttackDamage), 6);
  EXPECT_DOUBLE_EQ(a->stats.get(Stat::AttackSpeed), 1.3);
  EXPECT_DOUBLE_EQ(a->stats.get(Stat::CritChance), 3);
  EXPECT_DOUBLE_EQ(a->stats.get(Stat::MoveSpeed), 15) << "clamped at each step";
  EXPECT_EQ(a->stats.get(Stat::Range), 1) << "range has no growth";
  // The growth of 2.5 is cut to 2 at each level, giving 10 + 3 * 2 = 16. Cutting the total of 7.5
  // once would have given 17.
  EXPECT_EQ(a->life, 16) << "each level adds the cut growth: 2 per level";
  EXPECT_EQ(a->lifeMax, 27) << "an enemy-like actor: the cut health";
  a->levelUp();
  EXPECT_EQ(a->texts, 1);
  EXPECT_EQ(a->experience, 0) << "5 - 18 is negative: 0";
  a->dead = true;
  a->levelUp();
  EXPECT_EQ(a->texts, 1) << "the dead show no text";

  // A hero's maximum life is one more than its health.
  auto h = probe(SpriteEntity::Kind::Hero);
  // Health becomes 20 + 4 = 24, and the hero's extra point makes the maximum 25.
  h->stats.loadData({{"health", 20}, {"healthGrowth", 4}});
  h->levelUp();
  EXPECT_EQ(h->lifeMax, 25);
}

TEST_F(ActorsInGame, ACountedLevelUpFloatsLevelUpOverTheLivingBody) {
  struct Case {
    // A text needs both a counted level and a living actor; each of the two failing cases lacks
    // one of them.
    bool counted, dead, shown;
  } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "counted " << c.counted << " dead " << c.dead);
    auto e = enemy(ratRecord({{"health", 10}, {"healthGrowth", 1}}), 7, 9);
    e->dead = c.dead;
    // The list may already hold messages, so growth is measured against its earlier size.
    const size_t before = director->messageList.size();
    e->levelUp(1, c.counted);
    if (!c.shown) {
      EXPECT_EQ(director->messageList.size(), before);
      continue;
    }
    // Stops the test if nothing was added, since the next line reads the last element.
    ASSERT_EQ(director->messageList.size(), before + 1);
    const Message& m = *director->messageList.back();
    EXPECT_EQ(m.text, "level up!");
    EXPECT_EQ(m.life, 40);
    EXPECT_EQ(m.field->fontSize(), 24);
    EXPECT_FLOAT_EQ(m.field->x, e->image->x + e->image->width() / 2 - 15);
    EXPECT_FLOAT_EQ(m.field->y, e->image->y - e->image->height() - 5);
    EXPECT_EQ(m.field->parent(), game->layers.message.get());
  }
}

TEST_F(Actors, EffectsKeepOnlyEntriesNamingAnEffectsRecord) {
  data["Effects"]["poison"] = {{"effect", "dot"}, {"target", "enemy"}};
  // The edit above changes just the raw data; it has to be read in again before the enemy is made,
  // or its effect would name an unknown record.
  readContent();
  nlohmann::json record = ratRecord({{"health", 10}});
  record["effects"] = {{{"type", "poison"}, {"amount", 4}, {"coolDown", 240}},
                       {{"type", "noSuchEffect"}, {"amount", 1}, {"coolDown", 10}}};
  auto e = enemy(record);
  ASSERT_EQ(e->effectList.size(), 1u);
  // The kind of effect comes from the Effects record, while coolDown and amount come from the
  // enemy's own entry.
  EXPECT_EQ(e->effectList[0]->record.effect, "dot");
  EXPECT_EQ(e->effectList[0]->coolDown, 240);
  EXPECT_EQ(e->effectList[0]->amount, 4);
}

// ---------------------------------------------------------------- construction

TEST_F(ActorsInGame, ConstructionPutsTheActorOnItsTileWithEmitters) {
  platform::ParticleSystem particles;
  // Set before the actor is made, because its emitters are created during construction.
  game->services.particles = &particles;
  auto a = probe(SpriteEntity::Kind::Other, 7, 8);
  EXPECT_TRUE(a->onTileList()) << "moved onto its tile";
  EXPECT_EQ(a->name, "Hero");
  EXPECT_EQ(std::pair(a->level, a->experience), std::pair(1, 0));
  EXPECT_EQ(std::pair(a->life, a->lifeMax), std::pair(10, 10));
  // The starting sleep is drawn at random, so only its range of 0 to 100 can be checked. Tests
  // that depend on sleep set it themselves.
  EXPECT_GE(a->sleep, 0);
  EXPECT_LE(a->sleep, 100);
  EXPECT_TRUE(platform::ParticleSystem::initialised());
  struct Emitter {
    std::shared_ptr<platform::ParticleEmitter> emitter;
    const char* picture;
  };
  for (const Emitter& e : {Emitter{a->particleHeal, "bullet/snowflake"}, Emitter{a->particleBlood, "bullet/blood"},
                           Emitter{a->particleFire, "bullet/fire"}}) {
    ASSERT_TRUE(e.emitter);
    EXPECT_EQ(e.emitter->parent(), game->layers.particle.get()) << e.picture;
    EXPECT_FALSE(e.emitter->touchable);
    EXPECT_EQ(e.emitter->texture().name, e.picture);
  }
  EXPECT_EQ(particles.liveEmitters(), 3u);
  EXPECT_FALSE(a->lifeBar->shown()) << "the life bar is hidden at first";
  // As a child of the actor's image, the bar moves along with the body.
  EXPECT_EQ(a->lifeBar->bg->parent(), a->image.get());
  // The particle system is local to this test, so the game must not keep a pointer to it after the
  // end.
  game->services.particles = nullptr;
}

TEST_F(Actors, HeroFromItsRecord) {
  const nlohmann::json& rec = data["Heroes"]["archer"];
  auto made = sprites->add(SpriteEntity::Kind::Hero, 3, 3, "archer");
  ASSERT_TRUE(made);
  // A null result here would mean that add made something other than a Hero for this kind.
  auto hero = dynamic_cast<Hero*>(made);
  ASSERT_TRUE(hero);
  EXPECT_EQ(sprites->heroes.back(), made);
  EXPECT_EQ(hero->texture, rec["texture"]);
  EXPECT_EQ(hero->data["name"], "Archer");
  EXPECT_EQ(hero->ai->targetType, SpriteEntity::Kind::Enemy);
  const nlohmann::json& s = rec["stats"];
  // Level 1: the record plus one growth step; maximum life one above health.
  // With the starting equipment worn, the maximum life is one above health.
  EXPECT_EQ(hero->lifeMax, static_cast<int>(1 + hero->stats.get(Stat::Health)));
  EXPECT_EQ(hero->life, hero->lifeMax);
  // Without its equipment: the record plus one growth step, damage one above.
  hero->equipment.remove(true);
  // The stats are worked out again without the equipment, so the values below depend on the record
  // and the level alone.
  hero->updateStats();
  const double health = s["health"].get<double>() + s["healthGrowth"].get<double>();
  EXPECT_DOUBLE_EQ(hero->stats.get(Stat::Health), health);
  // Attack damage carries a fixed extra point on top of the record and one growth step, which
  // health does not.
  EXPECT_DOUBLE_EQ(hero->stats.get(Stat::AttackDamage),
                   s["attackDamage"].get<double>() + s["attackDamageGrowth"].get<double>() + 1);
  EXPECT_EQ(hero->stats.bullet, "arrow");
  EXPECT_FALSE(hero->bodyImage->touchable) << "no taps at full life";
  EXPECT_FALSE(sprites->add(SpriteEntity::Kind::Hero, 3, 3, "bard")) << "no such record";
}

TEST_F(Actors, EnemyFromACopyOfItsRecord) {
  // The fractional health shows that life and maximum life are cut to whole numbers: 12.7 gives
  // 12.
  nlohmann::json record = ratRecord({{"health", 12.7}, {"attackDamage", 2}});
  // The asterisk separates the modules, which keep the order in which they are written.
  record["ai"] = "static*taunt";
  auto e = enemy(record);
  EXPECT_EQ(e->texture, "enemies/animal/rat");
  EXPECT_EQ(std::pair(e->life, e->lifeMax), std::pair(12, 12));
  EXPECT_FALSE(e->image->visible) << "hidden until its room opens";
  EXPECT_EQ(e->ai->modules, (std::vector<AIModule>{AIModule::Static, AIModule::Taunt}));
  EXPECT_EQ(e->ai->targetType, SpriteEntity::Kind::Hero);
  // Changes the enemy's own data; the record it was made from must not follow, since further
  // enemies are made from it.
  e->data["stats"]["health"] = 1000;
  EXPECT_EQ(record["stats"]["health"], 12.7) << "the template is never changed";
  // Visibility is settled when the enemy is made, so the flag has to be set before that.
  level->bossLevel = true;
  EXPECT_TRUE(enemy(record)->image->visible) << "shown at once on a boss floor";

  // The spawn roll makes enemies of the family.
  level->currentLevel = 1;
  // For enemies the last argument names a family to roll from, whereas for heroes it names one
  // record.
  auto rolled = dynamic_cast<Enemy*>(sprites->add(SpriteEntity::Kind::Enemy, 4, 4, "animal"));
  ASSERT_TRUE(rolled);
  EXPECT_EQ(rolled->data["family"], "animal");
  EXPECT_EQ(rolled->data["rarity"], "common");
  EXPECT_EQ(sprites->enemies.back(), rolled);
}

// ---------------------------------------------------------------- life bar, update, revival, removal

TEST_F(Actors, LifeBarShowsOnlyWhileHurtButAlive) {
  auto a = probe();
  struct Case {
    int life, lifeMax;
    bool shown;
  };
  // The bar shows for life above 0 and below the maximum. Full life, no life, negative life and
  // more than the maximum all hide it.
  for (const Case& c : {Case{10, 10, false}, Case{5, 10, true}, Case{1, 10, true}, Case{0, 10, false},
                        Case{-5, 10, false}, Case{12, 10, false}}) {
    a->life = c.life;
    a->lifeMax = c.lifeMax;
    a->lifeBar->update();
    EXPECT_EQ(a->lifeBar->bg->visible, c.shown) << c.life << "/" << c.lifeMax;
    EXPECT_EQ(a->lifeBar->bar->visible, c.shown) << c.life << "/" << c.lifeMax;
    if (c.shown) {
      // The bar is stretched to the share of life left: 5 of 10 gives a scale of 0.5.
      EXPECT_FLOAT_EQ(a->lifeBar->bar->scaleX, c.life / float(c.lifeMax));
    }
  }
}

TEST_F(Actors, UpdateRunsTheAIOnlyWhenAwakeAndAlive) {
  auto e = enemy(ratRecord({{"health", 10}, {"range", 1}}));
  // Replaces the random starting value. The first update lowers sleep to 1, and the second lowers
  // it to 0 and runs the AI in the same tick.
  e->sleep = 2;
  e->update();
  e->update();
  EXPECT_EQ(e->ai->tick, 1) << "sleep 2: counted down, the AI runs on the second tick";
  e->update();
  EXPECT_EQ(e->ai->tick, 2);
  e->dead = true;
  e->update();
  EXPECT_EQ(e->ai->tick, 2) << "the dead do not think";
}

TEST_F(Actors, AnAttackIsDroppedWhenTheTargetLeavesItsRange) {
  // Range 2 is measured by the larger of the column and row distances. The target at (7, 6) is 2
  // columns and 1 row away, so it counts as 2; at (8, 6) it is 3 away.
  auto attacker = enemy(ratRecord({{"health", 10}, {"range", 2}}), 5, 5);
  auto target = probe(SpriteEntity::Kind::Hero, 7, 6);
  // Keeps the AI asleep, so it can neither choose a new target nor start another attack. What
  // changes comes from the check in update alone.
  attacker->sleep = 50;
  attacker->ai->target = target;
  attacker->attacking = true;
  attacker->update();
  EXPECT_TRUE(attacker->attacking) << "2 columns away: in range";
  target->moveTo(8, 6);
  attacker->update();
  EXPECT_FALSE(attacker->attacking);
  EXPECT_FALSE(attacker->ai->target.get());
  // The target was dropped just above, so setting the flag again leaves an attack aimed at nobody,
  // which must end too.
  attacker->attacking = true;
  attacker->update();
  EXPECT_FALSE(attacker->attacking) << "no target at all";
}

TEST_F(Actors, BodyTintAndTheFloatingDead) {
  auto a = probe();
  // The tint is applied to the first child of the body image, not to the container.
  auto* body = a->bodyImage->getChildAt(0).get();
  a->animateHurt = 1;
  a->updateGraphics();
  EXPECT_EQ(body->color, 0xFF0000u) << "hurt: red";
  // Ten further updates are enough for the hurt animation to run out.
  for (int i = 0; i < 10; ++i) a->updateGraphics();
  EXPECT_EQ(body->color, 0xFFFFFFu) << "recovered: white";
  a->animateAttack = 1;
  a->updateGraphics();
  EXPECT_EQ(body->color, 0xFFFF00u) << "follow-through: yellow";
  // The follow-through set above has to give way: a dead body is tinted red.
  a->dead = true;
  const int dy = a->dy;
  const float alpha = a->image->alpha;
  // Each update lifts the body by one, so five give dy - 5, while it fades and grows.
  for (int i = 0; i < 5; ++i) a->updateGraphics();
  EXPECT_EQ(a->dy, dy - 5) << "the body floats up";
  EXPECT_LT(a->image->alpha, alpha);
  EXPECT_GT(a->image->scaleX, 1);
  EXPECT_EQ(body->color, 0xFF0000u);
}

TEST_F(Actors, ReviveRestoresTheDeadAndSparesTheLiving) {
  auto e = enemy(ratRecord({{"health", 30}}));
  // Everything a death may leave behind is set by hand, from the AI state and negative life to a
  // faded, enlarged and turned image, so that revive has to undo each of them.
  e->ai->state = AIState::Attack;
  e->life = -4;
  e->dead = true;
  e->image->alpha = 0.2f;
  e->image->setScale(1.2f);
  e->image->rotation = 0.7f;
  e->revive();
  EXPECT_FALSE(e->dead);
  EXPECT_EQ(e->life, 30);
  EXPECT_EQ(e->ai->state, AIState::Init);
  EXPECT_EQ(std::tuple(e->image->alpha, e->image->scaleX, e->image->rotation), std::tuple(1.f, 1.f, 0.f));
  // Below the maximum of 30 but alive, so a second revive must not work as a healing.
  e->life = 12;
  e->revive();
  EXPECT_EQ(e->life, 12) << "a living actor keeps its life";
}

TEST_F(Actors, RemoveAndPlaceAgain) {
  auto hero = static_cast<Hero*>(sprites->add(SpriteEntity::Kind::Hero, 5, 5, "warrior"));
  auto foe = enemy(ratRecord({{"health", 10}}), 6, 6);
  hero->ai->state = AIState::Attack;
  // Gives the AI a state and a target to lose, so the checks after addTo can tell a fresh start
  // from one left as it was.
  hero->ai->target = foe;
  hero->remove();
  foe->remove();
  EXPECT_FALSE(hero->onTileList());
  EXPECT_EQ(hero->image->parent(), nullptr);
  EXPECT_EQ(hero->particleBlood->parent(), layers.particle.get()) << "heroes keep their emitters";
  EXPECT_FALSE(hero->particleBlood->isDisposed());
  EXPECT_EQ(foe->particleBlood->parent(), nullptr) << "others lose theirs";
  // Taking the emitter off its parent is not enough for other actors; it must be disposed of as
  // well. A hero can be placed again, so its emitters must stay usable.
  EXPECT_TRUE(foe->particleBlood->isDisposed());
  EXPECT_TRUE(foe->particleHeal->isDisposed());

  // Reverses remove: the hero returns to a tile, to the sprite layer and to the sprite list, with
  // its life bar attached again.
  hero->addTo(10, 12);
  EXPECT_TRUE(hero->onTileList());
  EXPECT_EQ(std::pair(hero->posX, hero->posY), std::pair(10, 12));
  EXPECT_EQ(hero->image->parent(), layers.sprite.get());
  EXPECT_EQ(hero->lifeBar->bg->parent(), hero->image.get()) << "the life bar is back";
  EXPECT_EQ(hero->lifeBar->bar->parent(), hero->image.get());
  EXPECT_EQ(hero->ai->state, AIState::Init) << "the AI starts afresh";
  EXPECT_FALSE(hero->ai->target.get());
  // Placing again must not leave the hero listed twice, which would happen if it were added while
  // an old entry remained.
  EXPECT_TRUE(std::count(sprites->sprites.begin(), sprites->sprites.end(), hero) == 1);
}

}  // namespace
