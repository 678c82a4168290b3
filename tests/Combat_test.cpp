// Combat: the attack cycle's timing, hits with their modifiers, knockback,
// direct damage, healing, life steal, death with the killer's experience and
// the delayed removal, and projectiles.
#include <cmath>
#include <limits>
#include <memory>

#include "ModelFixture.h"
#include "actors/Actor.h"
#include "actors/Bullet.h"
#include "actors/Effect.h"
#include "actors/LifeBar.h"
#include "platform/display/Image.h"
#include "shell/Game.h"
#include "core/MyUtils.h"
#include "ui/Message.h"

namespace {

// Overrides nothing, so the tests meet the behaviour of Actor itself.
struct Fighter : Actor {
  using Actor::Actor;
};

struct Combat : ModelFixture {
  void SetUp() override {
    floorWholeMap();
  }
  // The random source is shared by the whole process; without this the fixed draws of one test
  // would leak into the next.
  void TearDown() override { MyUtils::resetRandomSource(); }

  // Makes an actor with plain numbers that a test overrides one by one. Keys in `stats` replace
  // those of the base, and keys the base lacks, such as "bullet", are added.
  Fighter* fighter(int x, int y, nlohmann::json stats = nlohmann::json::object(),
                                   SpriteEntity::Kind kind = SpriteEntity::Kind::Enemy) {
    auto f = sprites->make<Fighter>("warrior", x, y, kind);
    nlohmann::json base = {{"health", 30},   {"attackDamage", 10}, {"attackSpeed", 1},
                           {"moveSpeed", 1}, {"critChance", 0},    {"critDamage", 50},
                           {"lifeSteal", 0}, {"range", 1},         {"knockback", 0}};
    base.update(stats);
    f->stats.loadData(base);
    f->ai = std::make_unique<AI>(f, SpriteEntity::Kind::Hero);
    // Set by hand after the stats are loaded, so that the actor starts at full life with the
    // health the test asked for.
    f->lifeMax = f->life = static_cast<int>(f->stats.get(Stat::Health));
    // Bullets take their path from the drawings, so the image has to stand at the actor's place
    // without waiting for an update.
    f->image->x = static_cast<float>(f->dx);
    f->image->y = static_cast<float>(f->dy);
    return f;
  }
  // Every draw returns `value`.
  static void draws(double value) {
    // The value is captured by copy, because the source is still called after this function has
    // returned.
    MyUtils::setRandomSource([value] { return value; });
  }
};

// At speed 1 an attack takes 24 ticks to the hit and 40 after it, and speed 2 halves both. A
// critical halves only the wind-up, and the modifier of 0.5 halves only the recovery. Both waits
// are held in `sleep`.
TEST_F(Combat, WindUpAndRecoveryFollowAttackSpeed) {
  struct Case {
    double speed;
    bool crit;
    double speedModifier;  // 0: none
    int windUp, recovery;
  } cases[] = {
      {1, false, 0, 24, 40},
      {1, true, 0, 12, 40},
      {1, false, 0.5, 24, 20},
      {2, false, 0, 12, 20},
  };
  for (const Case& c : cases) {
    auto a = fighter(5, 5, {{"attackSpeed", c.speed}, {"critChance", c.crit ? 100 : 0}});
    // Enough life to outlast the hit.
    auto t = fighter(6, 5, {{"health", 1000}});
    if (c.speedModifier) a->statModifier.add(Modifier::AttackSpeed, c.speedModifier, 1000);
    draws(0.5);
    a->ai->target = t;
    a->startAttack(t);
    EXPECT_TRUE(a->attacking);
    EXPECT_EQ(a->critical, c.crit);
    EXPECT_EQ(a->sleep, c.windUp) << "speed " << c.speed;
    a->executeAttack();
    EXPECT_FALSE(a->attacking);
    EXPECT_FALSE(a->critical) << "the hit uses the critical up";
    EXPECT_EQ(a->sleep, c.recovery) << "speed " << c.speed << " modifier " << c.speedModifier;
    // Frees both cells for the next case.
    a->remove();
    t->remove();
  }
}

// The draw times 100 is compared with the chance, and equality counts as a critical: 0.0001 gives
// 0.01, above chance 0, while 0.9999 gives 99.99, below 100. Starting an attack again while one
// stands rolls anew.
TEST_F(Combat, CriticalRollBounds) {
  auto t = fighter(6, 5);
  auto never = fighter(5, 5, {{"critChance", 0}});
  draws(0.0001);
  never->startAttack(t);
  EXPECT_FALSE(never->critical);
  draws(0);
  never->startAttack(t);
  EXPECT_TRUE(never->critical) << "a draw of exactly 0 is a critical even at chance 0";
  auto always = fighter(4, 5, {{"critChance", 100}});
  draws(0.9999);
  always->startAttack(t);
  EXPECT_TRUE(always->critical);
}

// The modifier of 1 adds the base damage once more, and the critical adds 50% of the base alone.
// Taken from the raised damage it would be 10 instead of 5, and the victim would end at 15. Life
// 17.5 is cut to 17.
TEST_F(Combat, HitAddsModifiersCriticalOnBaseAndProtection) {
  auto a = fighter(5, 5, {{"attackDamage", 10}, {"critDamage", 50}});
  auto t = fighter(6, 5, {{"health", 30}});
  a->statModifier.add(Modifier::AttackDamage, 1, 100);
  a->critical = true;
  t->statModifier.add(Modifier::Protection, 0.5, 100);
  t->hurt(*a);
  EXPECT_EQ(t->life, 17) << "(10 + 10 + 5) x 0.5 = 12.5 off 30";
  EXPECT_EQ(flow.sleep, 6) << "a critical freezes the world longer";
  EXPECT_FALSE(t->dead);

  auto u = fighter(7, 5, {{"health", 30}});
  // Raised by hand again, since no attack is started here that could roll it.
  a->critical = true;
  u->hurt(*a);
  EXPECT_EQ(u->life, 5) << "25 without protection";
}

// 10 - 10.5 leaves -0.5, which is already 0 once cut to a whole number. The victim must die all
// the same. An ordinary hit freezes the world for 3 ticks, half as long as a critical.
TEST_F(Combat, HitBelowZeroStoresZeroAndKills) {
  auto a = fighter(5, 5, {{"attackDamage", 10.5}});
  auto t = fighter(6, 5, {{"health", 10}});
  t->hurt(*a);
  EXPECT_EQ(t->life, 0);
  EXPECT_TRUE(t->dead);
  EXPECT_EQ(flow.sleep, 3);
}

// The recoil points away from the attacker: it stands in column 7, the victim in column 6, so the
// sign is negative.
TEST_F(Combat, HitWakesAnIdleVictimAndFacesTheRecoil) {
  auto a = fighter(7, 5);
  auto t = fighter(6, 5);
  t->ai->state = AIState::Idle;
  t->hurt(*a);
  EXPECT_EQ(t->ai->state, AIState::Attack);
  EXPECT_EQ(t->animateHurt, -1) << "the attacker stands to the right";
}

TEST_F(Combat, AttackOnDeadOrMissingTargetIsDropped) {
  auto a = fighter(5, 5);
  auto t = fighter(6, 5);
  a->startAttack(nullptr);
  EXPECT_FALSE(a->attacking);
  t->life = 0;
  t->dead = true;
  a->ai->target = t;
  a->startAttack(t);
  EXPECT_FALSE(a->attacking);
  EXPECT_TRUE(a->ai->target.expired());

  t->life = 30;
  t->dead = false;
  a->ai->target = t;
  a->startAttack(t);
  // Only the flag changes and life stays at 30, so any damage that still went through would show.
  t->dead = true;
  a->executeAttack();
  EXPECT_EQ(t->life, 30) << "no damage to a target that died before the hit";
  EXPECT_TRUE(a->ai->target.expired());
}

TEST_F(Combat, TargetLeavingRangeKeepsTheCriticalForTheNextAttack) {
  auto a = fighter(5, 5, {{"critChance", 100}});
  auto t = fighter(6, 5, {{"health", 100}});
  a->ai->target = t;
  a->startAttack(t);
  ASSERT_TRUE(a->critical);
  // Column 8 is three tiles away with a range of 1. The attack is dropped during the wind-up,
  // before any hit could use the critical.
  t->moveTo(8, 5);
  a->update();
  EXPECT_FALSE(a->attacking);
  EXPECT_TRUE(a->ai->target.expired());
  EXPECT_TRUE(a->critical);
  EXPECT_EQ(t->life, 100);
}

// Only one axis moves, the one on which the two stand further apart, and the direction is away
// from the attacker. The second pair differs by 1 column and 2 rows, so only the row changes, from
// 22 to 23.
TEST_F(Combat, KnockbackPushesAlongTheLongerAxis) {
  // The victim stands one tile to the left; a push of 2 lands it two further left.
  auto a = fighter(10, 10, {{"knockback", 2}});
  auto t = fighter(9, 10, {{"health", 100}, {"moveSpeed", 2}});
  a->ai->target = t;
  t->ai->target = a;
  a->startAttack(t);
  a->executeAttack();
  EXPECT_EQ(t->posX, 7);
  EXPECT_EQ(t->posY, 10);
  // The first 2 is the victim's moveSpeed and the second is fixed, not the push: in the next test
  // pushes of 2 and 0.5 both give 30 at speed 1.
  EXPECT_EQ(t->sleep, 15) << "60 / 2 / 2";
  EXPECT_TRUE(t->ai->target.expired());

  // Rows win when they differ more.
  auto b = fighter(20, 20, {{"knockback", 1}});
  auto u = fighter(21, 22, {{"health", 100}});
  b->ai->target = u;
  b->startAttack(u);
  b->executeAttack();
  EXPECT_EQ(u->posX, 21);
  EXPECT_EQ(u->posY, 23);
}

// The push is not shortened to the free column 8; when the landing tile is taken the victim stays
// where it is. Half a tile comes to no tile at all. In both cases the victim still pauses and
// loses its target.
TEST_F(Combat, KnockbackIntoAWallOrTooWeakStillInterrupts) {
  grid->addTile("wall", 7, 10);
  auto a = fighter(10, 10, {{"knockback", 2}});
  auto t = fighter(9, 10, {{"health", 100}, {"moveSpeed", 1}});
  a->ai->target = t;
  t->ai->target = a;
  a->startAttack(t);
  a->executeAttack();
  EXPECT_EQ(t->posX, 9) << "the landing tile is a wall";
  EXPECT_EQ(t->sleep, 30);
  EXPECT_TRUE(t->ai->target.expired());

  auto b = fighter(15, 15, {{"knockback", 0.5}});
  auto u = fighter(16, 15, {{"health", 100}, {"moveSpeed", 1}});
  b->ai->target = u;
  u->ai->target = b;
  b->startAttack(u);
  b->executeAttack();
  EXPECT_EQ(u->posX, 16);
  EXPECT_EQ(u->sleep, 30);
  EXPECT_TRUE(u->ai->target.expired());
}

// Numbers far beyond the range of int (a broken record, or growth over very
// many levels) stop at its ends when they become life, ticks or tiles.
TEST_F(Combat, NumbersBeyondIntSaturateAsLifeTicksAndTiles) {
  const int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
  // Wind-up and recovery timed by a vanishing attack speed.
  auto slow = fighter(5, 5, {{"attackSpeed", 1e-300}});
  auto t = fighter(6, 5, {{"health", 1000}});
  slow->ai->target = t;
  slow->startAttack(t);
  EXPECT_EQ(slow->sleep, most) << "wind-up";
  slow->executeAttack();
  EXPECT_EQ(slow->sleep, most) << "recovery";

  // A push of 1e308 tiles ends at the edge of the map; the pause follows a vanishing speed.
  auto pusher = fighter(10, 10, {{"knockback", 1e308}});
  auto victim = fighter(9, 10, {{"health", 100}, {"moveSpeed", 1e-300}});
  pusher->ai->target = victim;
  pusher->startAttack(victim);
  pusher->executeAttack();
  EXPECT_EQ(victim->posX, 0);
  EXPECT_EQ(victim->sleep, most);

  // A hit of 1e308 kills, and so does damage of 1e308 from a killer; a curse of 1e308 leaves 1 life.
  auto hitter = fighter(20, 20, {{"attackDamage", 1e308}});
  auto struck = fighter(21, 20, {{"health", 100}});
  hitter->ai->target = struck;
  hitter->startAttack(struck);
  hitter->executeAttack();
  EXPECT_TRUE(struck->dead);
  auto burnt = fighter(23, 20, {{"health", 100}}), cursed = fighter(25, 20, {{"health", 100}});
  burnt->damage(1e308, false, hitter);
  EXPECT_TRUE(burnt->dead);
  cursed->damage(1e308, false, nullptr);
  EXPECT_EQ(cursed->life, 1);
  // Life already below 0 goes no lower than the least there is.
  cursed->dead = true;
  cursed->life = -5;
  cursed->damage(1e308, false, nullptr);
  EXPECT_EQ(cursed->life, least);

  // Growth of 1e308 a level, and a heal of 1e308 on a hurt actor.
  auto grower = fighter(3, 3, {{"healthGrowth", 1e308}});
  grower->levelUp(2, false);
  EXPECT_EQ(grower->life, most);
  EXPECT_EQ(grower->lifeMax, most);
  auto patient = fighter(3, 5, {{"health", 50}});
  patient->life = 1;
  patient->heal(1e308, false, false);
  EXPECT_EQ(patient->life, 50);

  // An effect with a cool-down and a duration of 1e308 ticks.
  patient->life = 1;
  Effect spell(patient, {{"effect", "heal"}, {"target", "self"}, {"duration", 1e308}}, 5, 1e308);
  EXPECT_EQ(spell.sleep, most);
  EXPECT_EQ(spell.duration, most);
  // Casting starts the cool-down again, so the limit has to hold there as well as in the
  // constructor.
  EXPECT_TRUE(spell.cast());
  EXPECT_EQ(spell.sleep, most);
}

// Damage from no one, such as a curse, stops at 1 life. It freezes the world for a single tick,
// less than a hit does.
TEST_F(Combat, DirectDamageKillsOnlyWithAKiller) {
  auto a = fighter(5, 5, {{"health", 10}});
  a->damage(15);
  EXPECT_EQ(a->life, 1) << "without a killer the last point of life stays";
  EXPECT_FALSE(a->dead);
  EXPECT_TRUE(a->alive());
  EXPECT_TRUE(a->lifeBar->bar->visible);
  EXPECT_EQ(flow.sleep, 1);
  auto k = fighter(6, 5);
  // With `true` the amount is a percentage of full life: 10% of 10 takes the last point, and now
  // there is a killer, so it is deadly.
  a->damage(10, true, k);
  EXPECT_EQ(a->life, 0) << "10% of 10 more, then death stores 0";
  EXPECT_TRUE(a->dead);
}

// 10 + 7.9 = 17.9 is cut to 17, and the number shown is cut the same way. The last heal is a
// percentage: 50% of 30 is 15, and 17 + 15 = 32 is capped at 30.
TEST_F(Combat, HealingTruncatesAndCaps) {
  auto a = fighter(5, 5, {{"health", 30}});
  a->life = 10;
  const size_t texts = feedback.texts.size();
  a->heal(7.9);
  EXPECT_EQ(a->life, 17);
  ASSERT_EQ(feedback.texts.size(), texts + 1);
  EXPECT_EQ(feedback.texts.back().text, "7");
  a->heal(0);
  EXPECT_EQ(feedback.texts.size(), texts + 1) << "healing 0 shows nothing";
  a->heal(50, true);
  EXPECT_EQ(a->life, 30);
}

TEST_F(Combat, HealNumbersShowTheWholeAmountRoundedDown) {
  struct Case {
    double amount;
    const char* text;
  } cases[] = {{9.99, "9"}, {12400, "12400"}, {12399.9, "12399"}, {1234567.5, "1234567"}, {2e9, "2000000000"}};
  // High enough that healing 2e9 from 1 life is not capped, and still below the largest int,
  // 2147483647.
  auto a = fighter(5, 5, {{"health", 2.1e9}});
  for (const Case& c : cases) {
    a->life = 1;
    a->heal(c.amount);
    ASSERT_FALSE(feedback.texts.empty());
    EXPECT_EQ(feedback.texts.back().text, c.text) << c.amount;
  }
}

// The steal is a percentage of the damage dealt: 10% of 40 is 4. A negative one costs the attacker
// that much and, unlike direct damage without a killer, may take its last life: 4 - 4 = 0.
TEST_F(Combat, LifeStealHealsOrHurtsTheAttacker) {
  struct Case {
    double steal;
    int life, after;
    bool dies;
  } cases[] = {{10, 20, 24, false}, {-10, 20, 16, false}, {-10, 4, 0, true}, {0, 20, 20, false}};
  for (const Case& c : cases) {
    auto a = fighter(5, 5, {{"lifeSteal", c.steal}});
    a->life = c.life;
    a->lifeSteal(40);
    EXPECT_EQ(a->life, c.after) << "steal " << c.steal;
    EXPECT_EQ(a->dead, c.dies) << "steal " << c.steal;
    a->lifeSteal(0);
    EXPECT_EQ(a->life, c.after) << "nothing dealt, nothing stolen";
    a->remove();
  }
}

TEST_F(Combat, StealComesFromTheHit) {
  auto a = fighter(5, 5, {{"attackDamage", 10}, {"lifeSteal", 50}});
  auto t = fighter(6, 5);
  a->life = 10;
  t->hurt(*a);
  EXPECT_EQ(a->life, 15);
  EXPECT_EQ(t->life, 20);
}

// The experience in these cases is the victim's level times (reset + 1) squared: 3 * 1, 3 * 4 and
// 2 * 9. In the last case 12 points pay the 10.5 for level 2, and the 1.5 left over is stored as
// 1.
TEST_F(Combat, KillerGainsExperienceByLevelAndReset) {
  // A killer of level 10 needs 60 points; one of level 1 needs 10.5.
  struct Case {
    int reset, victimLevel, killerLevel, experience, levelAfter;
  } cases[] = {{0, 3, 10, 3, 10}, {1, 3, 10, 12, 10}, {2, 2, 10, 18, 10}, {1, 3, 1, 1, 2}};
  for (const Case& c : cases) {
    party.reset = c.reset;
    auto k = fighter(5, 5);
    auto v = fighter(6, 5);
    v->level = c.victimLevel;
    k->level = c.killerLevel;
    k->experience = 0;
    v->die(k);
    EXPECT_EQ(k->experience, c.experience) << "reset " << c.reset << " killer level " << c.killerLevel;
    EXPECT_EQ(k->level, c.levelAfter) << "reset " << c.reset << " killer level " << c.killerLevel;
    EXPECT_EQ(v->life, 0);
    k->remove();
  }
}

// The removal falls due 1.5 seconds after death. It looks at the actor again at that moment, so a
// revival in between cancels it.
TEST_F(Combat, DeadActorIsRemovedLaterUnlessRevived) {
  auto v = fighter(6, 5);
  v->die();
  EXPECT_TRUE(v->dead);
  world.juggler().advanceTime(1.4);
  EXPECT_TRUE(v->onTileList());
  world.juggler().advanceTime(0.1);
  EXPECT_FALSE(v->onTileList());

  auto back = fighter(7, 5);
  back->die();
  back->revive();
  world.juggler().advanceTime(2);
  EXPECT_TRUE(back->onTileList()) << "a revived actor stays";
  EXPECT_EQ(back->life, back->lifeMax);
}

// die() has already scheduled the removal when the actor goes, so the call stays in the juggler
// and must notice that its actor is no longer there.
TEST_F(Combat, RemovalOfAFreedActorIsSkipped) {
  {
    auto v = fighter(6, 5);
    v->die();
    v->remove();  // gone from every list before its removal falls due
  }
  // Twice the removal delay, so the scheduled call has certainly come due; reaching the end
  // without a crash is the result.
  world.juggler().advanceTime(3);  // must not touch the freed actor
  SUCCEED();
}

// The 200 pixels between the drawings are split into steps of 20. Twelve ticks carry the arrow a
// little past the target instead of ending on it.
TEST_F(Combat, BulletFliesTwelveTicksAtATenthOfTheDistance) {
  auto a = fighter(5, 5);
  auto t = fighter(6, 5);
  t->image->x = a->image->x + 200;
  t->image->y = a->image->y;
  auto b = flow.bulletList.make(world, "arrow", *a, *t);
  EXPECT_EQ(b->v, 20);
  EXPECT_EQ(b->life, 12);
  const float start = b->image->x;
  EXPECT_FLOAT_EQ(b->image->y, a->image->y - 16);
  // Stops one tick early, because the twelfth update takes the bullet off the list and its
  // position could not be read afterwards.
  for (int i = 0; i < 11; ++i) b->update();
  EXPECT_NEAR(b->image->x - start, 220, 1e-3);
  EXPECT_EQ(flow.bulletList.size(), 1u);
  b->update();
  EXPECT_TRUE(flow.bulletList.empty());
}

TEST_F(Combat, ShooterFiresOnlyWhileTheAttackStands) {
  auto a = fighter(5, 5, {{"bullet", "arrow"}, {"range", 5}});
  auto t = fighter(8, 5);
  a->ai->target = t;
  a->startAttack(t);
  // The arrow leaves 8 ticks before the hit: with a wind-up of 24 that is after 16 ticks, about
  // 0.27 seconds. The extra 0.001 keeps rounding from falling just short.
  world.juggler().advanceTime((a->sleep - 8) / 60.0 + 0.001);
  EXPECT_EQ(flow.bulletList.size(), 1u);
  // Clears the list, so the checks below count only arrows fired after this point.
  for (Bullet* b : flow.bulletList) b->remove();

  a->startAttack(t);
  // The shot is already scheduled by startAttack, so the flag has to be read again when it falls
  // due.
  a->attacking = false;  // dropped before the arrow was due
  world.juggler().advanceTime(1);
  EXPECT_TRUE(flow.bulletList.empty());

  a->startAttack(t);
  // Taken off the map and then discarded, so the scheduled shot finds no shooter. One second is
  // far beyond the time the arrow was due.
  a->remove();
  sprites->discard(*a);  // the shooter is gone before its arrow
  world.juggler().advanceTime(1);
  EXPECT_TRUE(flow.bulletList.empty());
}

}  // namespace
