/*
 * Turns one hero's or enemy's situation into action, one update at a time. Each update raises the
 * counters, ages the path, makes one decision for the current state and then walks at most one
 * tile. Decisions pick a target, lay a path in pathHelper, start a blow or change the state; the
 * walk uses up that path and sets the owner's sleep, which holds back the next update. The flight,
 * the retreat, the wandering and the timed casts all count on the same tick, so a reset by one of
 * them also delays the others.
 */
#include "actors/AI.h"

#include <algorithm>
#include <cmath>

#include "actors/Actor.h"
#include "actors/Effect.h"
#include "actors/Enemy.h"
#include "actors/Hero.h"
#include "actors/Party.h"
#include "platform/system/Juggler.h"
#include "core/MyUtils.h"
#include "world/Feedback.h"
#include "world/LevelManager.h"
#include "world/Room.h"
#include "world/SpriteEntityManager.h"
#include "world/TileEntity.h"
#include "world/TileEntityManager.h"
#include "world/World.h"
#include "world/WorldConstants.h"
#include "world/WorldFlow.h"

namespace {
// Steps without a new destination before the AI gives up and starts over.
constexpr int kMaxStepsWithoutDestination = 180;
// Longest step delay a slow (or still) actor gets.
constexpr double kMaxStepDelay = 3600;

std::optional<Cell> cellOf(const Actor& a) { return Cell{a.posX, a.posY}; }

// Which of `size` lines an actor says: wording only, so a cosmetic draw.
int lineIndex(size_t size) { return static_cast<int>(MyUtils::cosmeticRndInt(0, static_cast<double>(size) - 1)); }
}  // namespace

// The path helper gets a callback instead of a cell, so each route starts where the owner stands
// at that moment. The owner is kept as a plain pointer and must outlive its AI.
AI::AI(Actor* owner, SpriteEntity::Kind type)
    : actor(owner),
      pathHelper(&owner->world().pathFinder(),
                 [owner] {
                   return Cell{owner->posX, owner->posY};
                 }),
      targetType(type) {}

World& AI::world() const { return actor->world(); }

// The modules, tick and taunted are left as they are: a taunt still running goes on counting down
// after a clear.
void AI::clear() {
  lastMove = 0;
  pathHelper.clear();
  target.reset();
  fastForward = false;
  if (state != AIState::Captured) state = AIState::Init;
}

void AI::addModule(const std::string& name) {
  if (auto module = fromName<AIModule>(name)) addModule(*module);
}

// Empty pieces are skipped, so doubled or trailing stars do no harm. In "loot*range" the first
// star is at 4, giving "loot"; the next piece runs from 5 to 10, giving "range"; start is then 11,
// past the size of 10, and the loop ends.
void AI::addModules(const std::string& list) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find('*', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) addModule(list.substr(start, end - start));
    start = end + 1;
  }
}

bool AI::hasModule(AIModule module) const {
  return std::find(modules.begin(), modules.end(), module) != modules.end();
}

int AI::pathSize() const { return pathHelper.path ? static_cast<int>(pathHelper.path->size()) : 0; }

// ---------------------------------------------------------------- targets

Actor* AI::getTarget(SpriteEntity::Kind type) {
  LevelManager& level = world().level();
  if (type == SpriteEntity::Kind::Enemy) {
    // The loot search replaces the old target even when it finds nothing; the empty handle then
    // lets the enemy searches below take over.
    if (hasModule(AIModule::Loot)) target = actor->findClosest(SpriteEntity::Kind::Item);
    if (!target) target = level.currentLowestHealthEnemy;
    // A dead choice also empties the level's shared record, or the next hero to ask would be
    // handed the same body.
    if (Actor* t = target.get(); t && t->dead) {
      target.reset();
      level.currentLowestHealthEnemy.reset();
    }
    if (!target) target = actor->findClosest(SpriteEntity::Kind::Enemy);
  } else {
    // A target still set is kept. chooseAttackTarget empties it beforehand unless a taunt holds
    // it, so the search normally starts afresh.
    if (!target) target = actor->findClosest(type);
    Actor* t = target.get();
    if (!t) {
      state = AIState::Idle;
    } else if (actor->stats.has(Stat::PathRange)) {
      // The length of the route counts here, not the straight distance: with a pathRange of 10, a
      // hero next door whose route takes 12 tiles is dropped.
      const auto probe = pathHelper.tryTarget(cellOf(*t));
      if (static_cast<double>(probe.size()) > actor->stats.pathRange) target.reset();
    }
  }
  return target.get();
}

bool AI::attackTarget(const Actor& other) { return pathHelper.setTarget(cellOf(other)); }

bool AI::mayFight(const Actor& other) const {
  // Nobody strikes into, or out of, a room that is still closed.
  const Room* room = (other.isEnemy() ? &other : actor)->homeRoom();
  // The room asked about is the enemy's in both directions, whether the enemy is the one striking
  // or the one struck. An enemy without a home room can be fought anywhere.
  return !room || room->opened;
}

bool AI::tryAction() {
  Actor* t = target.get();
  if (!t) return false;
  if (t->isItem()) {
    const bool onMyTile = t->posX == actor->posX && t->posY == actor->posY;
    // Tiles left on the path mean the loot is still ahead. With the path used up, the pick-up goes
    // through even if the actor is not on the very tile.
    if (pathSize() > 0 && !onMyTile) return false;
    actor->pickUpItemAt(t->posX, t->posY);
    // Nobody else walks to loot that is gone.
    for (Hero* h : world().party().heroes) {
      // The item is only compared by address here, never read, since picking it up may already
      // have removed it.
      if (h->ai && h->ai->target.get() == t) h->ai->target.reset();
    }
    target.reset();
    return true;
  }
  if (!t->isHero() && !t->isEnemy()) return false;
  const double range = actor->stats.range;
  // The stored path is a cheap first test. The probe below measures again from where both stand
  // now, because the target may have moved since the path was laid.
  if (pathSize() > range) return false;
  const auto probe = pathHelper.tryTarget(cellOf(*t));
  if (static_cast<double>(probe.size()) > range || !mayFight(*t)) return false;
  if (t->dead) {
    target.reset();
  } else {
    actor->startAttack(t);
  }
  return true;
}

bool AI::moveTo(int x, int y) {
  const TileEntity* tile = world().tileGrid().tiles.get(x, y).get();
  if (!tile || !tile->walkable) return false;
  // A destination set here starts the step count over, but a chase laid by attackTarget does not:
  // without a moveTo in between, its 181st step makes step() clear the AI.
  lastMove = 0;
  return pathHelper.setPathTo(x, y);
}

// ---------------------------------------------------------------- decisions

void AI::decideAction() {
  const WorldFlow& flow = world().flow();
  if (state == AIState::Init) {
    if (flow.inDungeon()) state = AIState::Idle;
    // This overrides the line above for heroes: once the world has run more than 60 ticks they
    // skip Idle and go straight to the hunt.
    if (actor->isHero() && flow.inDungeon() && flow.worldTick() > 60) state = AIState::Attack;
  } else if (state == AIState::Idle) {
    decideIdle();
  } else if (state == AIState::Attack || state == AIState::Wait) {
    decideAttack();
  } else if (state == AIState::Range) {
    // keepDistance leaves tick at 0 and update() raises it before deciding, so the retreat goes on
    // at 1 and ends at 2.
    if (tick > 1) {
      state = AIState::Attack;
      tick = 0;
    }
  } else if (state == AIState::Flee) {
    // Nobody runs on the secret floor.
    if (tick > 7 || !pathHelper.path || pathSize() <= 1 || world().level().currentDungeonIndex == world::kSecretFloor) {
      // startFleeing sets tick to 0, so a flight ends at the eighth update at the latest, and
      // sooner once the path is down to its last tile.
      state = AIState::Attack;
      tick = 0;
    }
  } else if (state == AIState::Captured) {
    join();
  } else if (state == AIState::Next) {
    decideNext();
  }
}

void AI::decideIdle() {
  if (MyUtils::random() > 0.3) actor->moveRandom();
  // The random draw comes before the target test and so is made even with a target set. Swapping
  // the two would shift every later draw of a seeded run.
  const bool probe = (actor->isEnemy() && pathHelper.pathAge > 20) || (MyUtils::random() > 0.75 && !target);
  if (probe) {
    const bool found = getTarget(targetType) != nullptr;
    pathHelper.pathAge = 0;
    if (found) {
      state = AIState::Attack;
      target.reset();  // the attack state chooses again
    }
  } else {
    // A moveSpeed of 1 rests 60 ticks; 4 would give 15 and is raised to 30; 0 gives infinity,
    // which the cap brings down to 3600 before the cast to int.
    const double delay = std::min(std::max(60 / actor->stats.moveSpeed, 30.0), kMaxStepDelay);
    actor->sleep = static_cast<int>(delay);
  }
  if (actor->isHero() && world().flow().inDungeon()) {
    state = AIState::Attack;
    target.reset();
  }
}

void AI::decideAttack() {
  // update() runs only when the sleep is over, so an attack still open here has finished its
  // wind-up and the blow is due.
  if (actor->attacking) {
    actor->executeAttack();
    return;
  }
  const double range = actor->stats.range;
  // Far from the foe a fresh path is kept, which saves searches. Close by, or once the path has
  // aged, the choice is made again so that a moving foe is followed.
  if (!target || !pathHelper.path || pathHelper.pathAge > 3 || pathSize() <= range + 4) chooseAttackTarget();
  if (Actor* t = target.get(); t && !t->isItem()) {
    if (hasModule(AIModule::Random)) wander();
    if (hasModule(AIModule::Range)) keepDistance(*t, range);
  }
  // The timed modules: one cast once more updates than the module's count have
  // gone by since the last (not one per decision); each cast starts the count over.
  struct TimedCast {
    AIModule module;
    int updates;
    void (AI::*cast)();
  };
  static constexpr TimedCast kTimedCasts[] = {{AIModule::Teleport, 120, &AI::teleportSelf},
                                              {AIModule::Taunt, 10, &AI::taunt}};
  // A cast sets tick to 0, so the later entries fail their test and one decision casts at most
  // once.
  for (const TimedCast& timed : kTimedCasts) {
    if (hasModule(timed.module) && tick > timed.updates) {
      (this->*timed.cast)();
      tick = 0;
    }
  }
  tryAction();
}

void AI::chooseAttackTarget() {
  // While a taunt lasts, the forced target stays and getTarget does not look for another.
  if (taunted <= 0) target.reset();
  if (Actor* t = getTarget(targetType)) {
    attackTarget(*t);
  } else if (state != AIState::Wait) {
    if (actor->isHero()) {
      // Stays on until clear(); step() then waits five ticks at most between tiles.
      fastForward = true;
      Actor* loot = actor->findClosest(SpriteEntity::Kind::Item, true);
      target = loot;
      if (loot) {
        attackTarget(*loot);
      } else {
        state = AIState::Next;
      }
    } else {
      state = AIState::Idle;
    }
  }
}

void AI::wander() {
  if (actor->life < 0.3 * actor->lifeMax && tick > 4) {
    moveTo(world::kMapWidth / 2, world::kMapHeight / 2);
    tick = 0;
  }
  if (tick > 10) {
    if (Room* room = world().level().getRandomRoom()) {
      moveTo(room->centerX, room->centerY);
    } else {
      moveToRandomCell();
    }
    tick = 0;
  }
}

// Ranged fighters stand their ground on the secret floor, and walk on to a foe
// in a closed room: backing off, they would never open its door.
void AI::keepDistance(const Actor& foe, double range) {
  const LevelManager& level = world().level();
  // With a range of 6, a foe three tiles away is too close and one four tiles away is not.
  const bool tooClose = pathHelper.path && pathSize() < range - 2 && tick > 1 &&
                        level.currentDungeonIndex != world::kSecretFloor && mayFight(foe);
  if (!tooClose) return;
  state = AIState::Range;
  // Without a target, the tryAction at the end of this same decision does nothing, so the retreat
  // is not turned back into an attack.
  target.reset();
  actor->attacking = false;
  if (!level.roomList.empty()) {
    const Room& room = actor->isHero() ? *level.roomList.front() : *level.roomList.back();
    moveTo(room.centerX, room.centerY);
  } else {
    moveToRandomCell();
  }
  tick = 0;
}

void AI::moveToRandomCell() {
  // x is drawn in a statement of its own because C++ leaves the order of two draws inside one call
  // open, and a seeded run must give the same cell everywhere. A cell that cannot be walked on
  // leaves the old path in place.
  const int x = static_cast<int>(MyUtils::rndInt(0, world::kLastCell));
  moveTo(x, static_cast<int>(MyUtils::rndInt(0, world::kLastCell)));
}

void AI::decideNext() {
  LevelManager& level = world().level();
  // The end map has no stairs down: heroes with nothing to fight wander there.
  if (level.currentDungeonIndex == world::kTheEnd) {
    state = AIState::Idle;
    return;
  }
  if (level.downStairs) moveTo(level.downStairs->posX, level.downStairs->posY);
  // No tiles left to walk counts as having arrived, also on a floor without down stairs.
  if (pathSize() == 0) world().party().nextFloor();
}

void AI::join() {
  World& context = world();
  context.feedback().trackAlert(actor->name + " UNLOCKED", 0, 0);
  context.flow().freeze(50);
  context.flow().showBanner("A new hero joins the team!");
  // The greeting comes seconds later, when the hero may be gone; the handle then gives null and
  // nothing is said.
  EntityHandle<Actor> joined(actor);
  context.juggler().delayedCall(
      [joined, &context] {
        Actor* hero = joined.get();
        if (!hero) return;
        const nlohmann::json& data = context.data();
        auto heroes = data.find("Heroes");
        if (heroes == data.end() || !heroes->is_object()) return;
        for (const auto& [key, record] : heroes->items()) {
          if (!record.is_object() || record.value("texture", key) != hero->texture) continue;
          auto lines = record.find("hiMsg");
          if (lines == record.end() || !lines->is_array() || lines->empty()) return;
          const auto& line = (*lines)[static_cast<size_t>(lineIndex(lines->size()))];
          if (line.is_string()) hero->say(line.get<std::string>());
          return;
        }
      },
      3.75);
  // The party keeps its heroes; one freed here that it does not know yet joins it now.
  actor->joinParty();
  // clear() keeps a captured hero captured, so this line is what ends that state; without it the
  // next decision would join again.
  state = AIState::Attack;
}

void AI::taunt() {
  const std::vector<Actor*> opponents = actor->findClosestList(targetType);
  for (Actor* other : opponents) {
    if (!other->ai) continue;
    AI& theirs = *other->ai;
    // An opponent busy with someone else breaks off its blow and wakes at once. One already after
    // this actor keeps its wind-up.
    if (theirs.target.get() != actor) {
      other->attacking = false;
      other->sleep = 0;
    }
    theirs.target = actor;
    theirs.state = AIState::Attack;
    theirs.pathHelper.setTarget(cellOf(*actor));
    theirs.taunted = 15;
    const auto bounds = other->bodyImage->localBounds();
    // A mirrored picture has a negative scale, hence the absolute values.
    const float width = bounds.width * std::abs(other->bodyImage->scaleX) * std::abs(other->image->scaleX);
    world().feedback().floatText("!!!", other->image->x + width / 2 - 10, other->image->y - other->bodyHeight() + 5, 24,
                                 30, 0xFFFFFF, false);
  }
  if (!opponents.empty() && MyUtils::random() > 0.75) {
    const nlohmann::json& data = world().data();
    auto lines = data.find("TauntMsg");
    if (lines != data.end() && lines->is_array() && !lines->empty()) {
      const std::string line = world().flow().message("TauntMsg", lineIndex(lines->size()));
      if (!line.empty()) actor->say(line);
    }
  }
}

void AI::teleportSelf() { Effect::castOnce(*actor, "teleportSelf", 1); }

// ---------------------------------------------------------------- the update

void AI::update() {
  ++tick;
  if (taunted > 0) --taunted;
  pathHelper.update();
  if (!world().flow().inBaseProper()) decideAction();
  // The decision may just have started a blow or set a sleep, so both are asked again before
  // walking.
  if (pathSize() > 0 && !actor->attacking && actor->sleep <= 0 && state != AIState::Wait) step();
}

void AI::step() {
  if (++lastMove > kMaxStepsWithoutDestination) {
    clear();
    return;
  }
  // Needs a path with at least one tile, which update() has checked.
  const Cell next = pathHelper.path->front();
  // The move may run code that touches the path (loot, doors): it is read again.
  if (actor->moveTo(next.x, next.y)) {
    auto& path = pathHelper.path;
    if (path && !path->empty() && path->front() == next) path->erase(path->begin());
  }
  if (actor->sleep > 0) return;  // a door or loot already holds the actor up
  double delay = 60 / actor->stats.moveSpeed;
  // The modifier multiplies the wait, not the speed: 0.5 halves the delay and so doubles the pace.
  if (actor->statModifier.active(Modifier::MoveSpeed)) delay *= actor->statModifier.amount(Modifier::MoveSpeed);
  if (fastForward) delay = std::min(delay, 5.0);
  actor->sleep = static_cast<int>(std::clamp(delay, 0.0, kMaxStepDelay));
}
