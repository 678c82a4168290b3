/*
 * Runs the effects actors carry or cast once. update() counts down the cool-down and the duration
 * and calls cast() when the wait is over. cast() picks the side to search, gathers targets, drops
 * those out of range and passes the others to the handler for the record's kind. A handler's
 * result tells whether it took hold, and that decides how long the effect waits before the next
 * try. Handlers that change the floor only queue the change with the world's flow.
 */
#include "actors/Effect.h"

#include <cmath>
#include <cstdlib>

#include "actors/AI.h"
#include "actors/Actor.h"
#include "actors/Enemy.h"
#include "actors/Hero.h"
#include "actors/Party.h"
#include "items/ItemView.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/system/Juggler.h"
#include "core/MyUtils.h"
#include "world/GameContent.h"
#include "world/LevelManager.h"
#include "world/Room.h"
#include "world/SpriteEntityManager.h"
#include "world/World.h"
#include "world/WorldConstants.h"
#include "world/WorldFlow.h"

using nlohmann::json;

Effect::Effect(Actor* carrier, const json& data, double amount, double coolDown)
    : Effect(carrier, EffectRecord::read(data), amount, coolDown) {}

Effect::Effect(Actor* carrier, EffectRecord read, double amount, double coolDown)
    : actor(carrier),
      world(carrier ? &carrier->world() : nullptr),
      record(std::move(read)),
      amount(amount),
      coolDown(std::trunc(coolDown)),
      sleep(MyUtils::toInt(coolDown)) {
  if (record.duration) duration = *record.duration;
}

std::shared_ptr<Effect> Effect::fromEntry(Actor& carrier, const json& entry) {
  const ItemEffect carried = ItemView::effect(entry);
  const EffectRecord* rec = carrier.world().content().effect(carried.type);
  if (!rec) return nullptr;
  return std::make_shared<Effect>(&carrier, *rec, carried.amount, carried.coolDown);
}

bool Effect::castOnce(Actor& caster, const std::string& type, double amount) {
  const EffectRecord* rec = caster.world().content().effect(type);
  if (!rec) return false;
  // The effect lives only for this call, so its cool-down of 0 plays no part.
  Effect once(&caster, *rec, amount, 0);
  return once.cast();
}

bool Effect::inRange(const Actor& target) const {
  if (!record.range) return true;
  const double range = *record.range;
  // The area is a square with its edge left out: a range of 3 accepts an offset of 2 on both axes,
  // but not 3 on either.
  return std::abs(target.posX - actor->posX) < range && std::abs(target.posY - actor->posY) < range;
}

SpriteEntity::Kind Effect::side() const {
  if ((record.target == EffectTarget::Friendly && actor->isHero()) ||
      (record.target == EffectTarget::Enemy && actor->isEnemy()))
    return SpriteEntity::Kind::Hero;
  // This also covers a friendly effect cast by an enemy, and effects aimed at the caster itself.
  return SpriteEntity::Kind::Enemy;
}

void Effect::update() {
  --sleep;
  if (duration > 0) --duration;
  // Casting comes before the duration check, so a cast due on the last tick still happens. A
  // negative duration never reaches 0 and does not end the effect.
  if (sleep <= 0 && !actor->dead) cast();
  if (duration == 0) remove();
}

void Effect::remove() { removed = true; }

// A self-targeted effect lists its caster first, and a filter may add more. The team and dead
// filters read the party directly and ignore the searched side.
std::vector<Actor*> Effect::targets(SpriteEntity::Kind searched) {
  std::vector<Actor*> list;
  if (record.target == EffectTarget::Self) list.push_back(actor);
  const std::optional<EffectFilter> filter = record.filter;
  Party& party = world->party();
  if (filter == EffectFilter::Closest) {
    Actor* found = actor->findClosest(searched);
    if (found && !found->dead) list.push_back(found);
  } else if (filter == EffectFilter::LowestHealth) {
    Actor* found = actor->findLowestHealth(searched);
    if (found && !found->dead) {
      // When the weakest is too far away the closest stands in, and cast() still checks the range
      // of that one.
      if (!inRange(*found)) found = actor->findClosest(searched);
      if (found) list.push_back(found);
    }
  } else if (filter == EffectFilter::Team) {
    for (Hero* hero : party.heroes) {
      if (!hero->dead) list.push_back(hero);
    }
  } else if (filter == EffectFilter::Dead) {
    if (Hero* hero = party.firstDeadHero()) list.push_back(hero);
  }
  return list;
}

bool Effect::cast() {
  if (!actor || !world) return false;
  // Whatever the effect does to the floor, the caster and its targets are
  // freed at the end of the frame at the earliest.
  const SpriteEntity::Kind searched = side();
  std::vector<Actor*> list = targets(searched);
  bool success = false;
  // One target is enough to change the floor, so only the last one is kept.
  if (record.kind == EffectKind::Draco && list.size() > 1) list.erase(list.begin(), list.end() - 1);
  for (Actor* target : list) {
    if (!target || !inRange(*target)) continue;
    // apply() stands on the left so that it runs for the remaining targets even after one success.
    success = apply(*target, searched) || success;
  }
  sleep = MyUtils::toInt(coolDown);
  // A failed cast is tried again soon: with a cool-down of 300 the next try comes after 20 ticks,
  // while one of 15 keeps its 15.
  if (!success && coolDown > 20) sleep = 20;
  return success;
}

bool Effect::summon(Actor& at, const std::string& recordKey, int count, Room* room) {
  if (!room) return false;
  const ActorRecord* record = world->content().enemy(recordKey);
  if (!record) return false;
  // The copy keeps the "taunt" setting out of the shared enemy record.
  json minion = MyUtils::clone(record->record);
  minion["ai"] = "taunt";
  for (int i = 0; i < count; ++i) {
    if (Enemy* enemy = room->addEnemy(&minion, at.posX, at.posY)) enemy->key = recordKey;
  }
  return true;
}

bool Effect::apply(Actor& target, SpriteEntity::Kind searched) {
  using Handler = bool (Effect::*)(Actor&, SpriteEntity::Kind);
  // The handler of each kind; SummonGolem has none and does nothing.
  static constexpr std::pair<EffectKind, Handler> kHandlers[] = {
      {EffectKind::Heal, &Effect::applyHeal},
      {EffectKind::Damage, &Effect::applyDamage},
      {EffectKind::Dot, &Effect::applyDot},
      {EffectKind::Kill, &Effect::applyKill},
      {EffectKind::SummonGolem, nullptr},
      {EffectKind::SummonRats, &Effect::applyRats},
      {EffectKind::Resurrect, &Effect::applyResurrect},
      {EffectKind::Teleport, &Effect::applyTeleport},
      {EffectKind::Draco, &Effect::applyDraco},
      {EffectKind::Reset, &Effect::applyReset},
      {EffectKind::NextLevel, &Effect::applyNextLevel}};
  static_assert(
      [] {
        std::size_t i = 0;
        for (const auto& [kind, handler] : kHandlers) {
          if (static_cast<std::size_t>(kind) != i++) return false;
        }
        return i == enumCount<EffectKind>();
      }(),
      "one entry per kind, in the kinds' order");
  if (!record.kind) return false;
  // The kind serves as the index, which holds because the assertion above ties the table's order
  // to the enum.
  const Handler handler = kHandlers[static_cast<std::size_t>(*record.kind)].second;
  return handler && (this->*handler)(target, searched);
}

bool Effect::applyHeal(Actor& target, SpriteEntity::Kind) {
  // Refusing a healthy or dead target counts as a failed cast, so a long cool-down is not spent on
  // it.
  if (target.life >= target.lifeMax || target.dead) return false;
  target.heal(amount, record.percent, true);
  target.emitAtBody(*target.particleHeal, 0.25);
  return true;
}

bool Effect::applyDamage(Actor& target, SpriteEntity::Kind searched) {
  // The hit bleeds as every direct damage does. Damage on the party's side names no killer, so it never kills by
  // itself.
  Actor* killer = searched == SpriteEntity::Kind::Enemy ? world->party().firstHero() : nullptr;
  target.damage(amount, record.percent, killer);
  return true;
}

bool Effect::applyDot(Actor& target, SpriteEntity::Kind) {
  if (!target.image || !target.image->visible) return false;
  EffectRecord tick;
  tick.effect = name(EffectKind::Damage);
  tick.kind = EffectKind::Damage;
  tick.target = EffectTarget::Self;
  tick.percent = record.percent;
  tick.duration = 180;
  // The target carries the burn itself: 180 ticks at one cast per 30 make six casts, so an amount
  // of 60 arrives as six hits of 10.
  target.effectList.push_back(std::make_shared<Effect>(&target, std::move(tick), amount / 6, 30));
  target.emitAtBody(*target.particleFire, 3);
  return true;
}

bool Effect::applyKill(Actor& target, SpriteEntity::Kind) {
  const int r = world->party().reset;
  actor->say("DIE!");
  actor->image->setScale(3);
  target.die(actor);
  // The count rounds up: 2 at reset level 0, 4 at level 1 (3.5) and 5 at level 2. The room is the
  // caster's, so a caster without a home room kills but summons nobody.
  summon(target, "hellwing", static_cast<int>(std::ceil(2 + 1.5 * r)), actor->homeRoom());
  return true;
}

bool Effect::applyRats(Actor& target, SpriteEntity::Kind) {
  // Here the room is the target's own. Without one no rats come, but the target still moves and
  // the cast succeeds.
  summon(target, "rat", 3 + world->party().reset, target.homeRoom());
  target.moveRandom();
  target.moveRandom();
  return true;
}

bool Effect::applyResurrect(Actor& target, SpriteEntity::Kind) {
  Hero* first = world->party().firstLivingHero();
  if (!first) return false;
  // The fallen one is put on the cell of the first living hero before getting up, and with no hero
  // alive the cast fails.
  target.addTo(first->posX, first->posY);
  target.revive();
  return true;
}

bool Effect::applyTeleport(Actor& target, SpriteEntity::Kind) {
  if (actor->isBoss()) {
    actor->say("WARP!");
    actor->image->setScale(4);
  }
  Room* room = world->level().getRandomRoom();
  if (!room) return true;
  room->open();
  // A dead target stays where it is, though the room has been opened and the cool-down is spent.
  if (target.dead) return true;
  target.moveTo(room->centerX, room->centerY);
  if (target.ai) target.ai->clear();
  // The heroes' AIs are cleared whoever was moved, so the party chooses anew after the jump.
  for (const auto& hero : world->party().heroes) {
    if (hero->ai) hero->ai->clear();
  }
  return true;
}

// The kinds below change the whole floor: they take hold once the entities'
// turn is over, so no actor is taken off the floor in the middle of its own
// update, and only once however often they are cast meanwhile (a refused one
// does not succeed). Where they lead is decided when they take hold.

bool Effect::applyDraco(Actor&, SpriteEntity::Kind) {
  World* w = world;
  // Draco's Lair and Dragon Nest lead to each other; anywhere else leads to the lair.
  return w->flow().changeFloorSoon([w] {
    const bool inLair = w->level().currentDungeonIndex == world::kDracosLair;
    w->flow().enterDungeon(inLair ? world::kDragonNest : world::kDracosLair);
  });
}

bool Effect::applyReset(Actor&, SpriteEntity::Kind) {
  World* w = world;
  return w->flow().changeFloorSoon([w] { w->party().prestigeReset(); });
}

bool Effect::applyNextLevel(Actor&, SpriteEntity::Kind) {
  World* w = world;
  // On a boss level the cast fails at once, and the same check is repeated when the change takes
  // hold.
  if (w->level().bossLevel) return false;
  return w->flow().changeFloorSoon([w] {
    // Gone home or come to the boss meanwhile: there is no floor to skip to.
    if (!w->flow().inDungeon() || w->level().bossLevel) return;
    if (w->level().currentDungeonIndex == world::kTheEnd) {
      w->flow().goSecret();
    } else {
      w->flow().nextLevel();
    }
  });
}
