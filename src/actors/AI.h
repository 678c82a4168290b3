#pragma once
#include <memory>
#include <string>
#include <vector>

#include "actors/AIModule.h"
#include "actors/AIState.h"
#include "world/EntityHandle.h"
#include "world/PathHelper.h"
#include "world/SpriteEntity.h"

class Actor;
class World;

// The mind of a hero or an enemy: its state, its target, its walking path and
// the modules that switch optional behaviour on. The owner runs update()
// whenever its sleep has run out. The states are told in AIState.h.
//
// Modules (AIModule.h): Static, Flee and Potion are read by the actor and the
// hero; Loot, Random, Range, Teleport and Taunt act here.
class AI {
 public:
  // targetType: Enemy for a hero (heroes hunt enemies), Hero for an enemy.
  AI(Actor* actor, SpriteEntity::Kind targetType);

  Actor* actor;
  // An enemy, a hero or a loot item.
  EntityHandle<Actor> target;
  PathHelper pathHelper;
  SpriteEntity::Kind targetType;
  AIState state = AIState::Init;
  // AI updates during which a target forced by a taunt stays the target.
  int taunted = 0;
  // AI updates counted for the timed modules; some of them reset it.
  int tick = 0;
  // Steps since the last destination was set by moveTo, or since a clear.
  int lastMove = 0;
  // A hero with nothing left to fight is collecting loot in a hurry.
  bool fastForward = false;
  std::vector<AIModule> modules;

  // Back to a fresh start: no path, no target, state Init (a captured hero
  // stays captured).
  void clear();
  void addModule(AIModule module) { modules.push_back(module); }
  // The module of that written name; a name of no module adds nothing.
  void addModule(const std::string& name);
  // The modules of a record's "ai" text, separated by "*".
  void addModules(const std::string& list);
  bool hasModule(AIModule module) const;

  // Chooses a target of that kind, stores it in `target` and returns it.
  Actor* getTarget(SpriteEntity::Kind type);
  // Sets the walking path to the other's tile; true when the path is not empty.
  bool attackTarget(const Actor& other);
  // Picks up the targeted loot, or starts an attack on the target when it is
  // within reach; true when it did either.
  bool tryAction();
  // Sets the walking path to (x, y) when that tile exists and is walkable;
  // false otherwise.
  bool moveTo(int x, int y);
  // One decision according to the state.
  void decideAction();
  // Opponents within 10 steps turn on this actor.
  void taunt();
  // Run by the actor whenever its sleep has run out: the decision, then a step.
  void update();

  // Tiles still to walk (0 without a path).
  int pathSize() const;

 private:
  World& world() const;
  void decideIdle();
  void decideAttack();
  // A new target to attack, else loot to collect (a hero) or rest.
  void chooseAttackTarget();
  // The "random" module: off to the centre when hurt, to a random room now and then.
  void wander();
  // The "range" module: backs off from a foe that has come too close.
  void keepDistance(const Actor& foe, double range);
  void moveToRandomCell();
  void decideNext();
  // Whether a fight with the other is allowed: no room closed between them.
  bool mayFight(const Actor& other) const;
  void join();
  // Casts the self-teleport: a random room of the floor opens and the actor
  // stands in its centre, its own and the party's AI cleared.
  void teleportSelf();
  void step();
};
