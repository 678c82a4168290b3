#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "actors/EffectRecord.h"
#include "world/SpriteEntity.h"

class Actor;
class World;

// A spell-like action carried by an actor: heals, direct damage, damage over
// time, killing with summons, rat summons, raising the dead, teleports,
// dungeon changes, floor skips and the prestige reset. Carried effects cast
// again and again on their cool-down; one-shot casts (potions, scrolls, the
// teleport module) make an effect with cool-down 0 and call cast() directly.
class Effect {
 public:
  // The record is one entry of the data file's Effects section.
  Effect(Actor* carrier, const nlohmann::json& data, double amount, double coolDown);
  Effect(Actor* carrier, EffectRecord record, double amount, double coolDown);

  Actor* actor;
  World* world;
  EffectRecord record;
  double amount;
  double coolDown;
  int duration = -1;  // ticks left; -1 stays for ever
  int sleep;
  // Set once the effect has taken itself out of its carrier's list.
  bool removed = false;

  // Chooses the targets and applies the effect once; true when something took hold.
  bool cast();
  // Once per tick of the carrier.
  void update();
  // Leaves the carrier's list (at the end of the carrier's effect walk).
  void remove();

  // A carried effect from an entry {type, amount, coolDown}; null when its type names no record.
  static std::shared_ptr<Effect> fromEntry(Actor& carrier, const nlohmann::json& entry);
  // Casts the Effects record `type` once from `caster`; false when there is no such record or nothing took hold.
  static bool castOnce(Actor& caster, const std::string& type, double amount);

 private:
  bool inRange(const Actor& target) const;
  // The side the filter searches: the heroes or the enemies.
  SpriteEntity::Kind side() const;
  std::vector<Actor*> targets(SpriteEntity::Kind side);
  // Applies the effect's kind to one target; true when it took hold.
  bool apply(Actor& target, SpriteEntity::Kind side);
  // One per kind, as apply() finds it in its table.
  bool applyHeal(Actor& target, SpriteEntity::Kind side);
  bool applyDamage(Actor& target, SpriteEntity::Kind side);
  bool applyDot(Actor& target, SpriteEntity::Kind side);
  bool applyKill(Actor& target, SpriteEntity::Kind side);
  bool applyRats(Actor& target, SpriteEntity::Kind side);
  bool applyResurrect(Actor& target, SpriteEntity::Kind side);
  bool applyTeleport(Actor& target, SpriteEntity::Kind side);
  bool applyDraco(Actor& target, SpriteEntity::Kind side);
  bool applyReset(Actor& target, SpriteEntity::Kind side);
  bool applyNextLevel(Actor& target, SpriteEntity::Kind side);
  bool summon(Actor& at, const std::string& recordKey, int count, class Room* room);
};
