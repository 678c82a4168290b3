#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "actors/AI.h"
#include "actors/ActorStats.h"
#include "actors/LifeBar.h"
#include "actors/StatModifier.h"
#include "platform/display/Geometry.h"
#include "world/EntityHandle.h"
#include "world/SpriteEntity.h"

namespace platform {
class ParticleConfig;
class ParticleEmitter;
}  // namespace platform

// Everything that fights or lies about in the dungeon: a sprite entity with a
// record, stats, timed modifiers, a level and experience, life, an AI, effects
// and three particle emitters (heal, blood, fire). Heroes, enemies and loot
// derive from it.
class Tooltip;
class Effect;
class Room;

class Actor : public SpriteEntity {
 public:
  Actor(SpriteEntityManager* manager, std::string texture, int x, int y, Kind kind);
  ~Actor() override;

  std::string name = "Hero";
  nlohmann::json data = nlohmann::json::object();
  int level = 1;
  int experience = 0;
  std::unique_ptr<AI> ai;
  std::unique_ptr<LifeBar> lifeBar;
  ActorStats stats;
  StatModifier statModifier;
  int lifeMax = 10;
  int life = 10;
  bool dead = false;
  bool attacking = false;
  double animateHurt = 0;
  double animateAttack = 0;
  bool critical = false;
  std::shared_ptr<platform::ParticleEmitter> particleHeal, particleBlood, particleFire;
  int sleep;
  // The effects the actor carries and casts on their cool-downs.
  std::vector<std::shared_ptr<Effect>> effectList;
  // Counts rebuilds of effectList, so a walk over it stops when it is replaced.
  uint64_t effectsGeneration = 0;

  // Alive means not dead. A living actor always has 1 life or more: a hit
  // that takes it to 0 kills, and damage that names no killer stops at 1.
  bool alive() const override { return !dead; }

  // Experience and levels.
  static double need(int level) { return level * static_cast<double>(level) / 2 + 10; }
  virtual void getExperience(double points);
  // Gains at most one level when the experience exceeds the need.
  void checkLevelUp();
  // An uncounted level-up costs no experience and shows no text.
  virtual void levelUp(int levels = 1, bool counted = true);
  void setEffects();
  // Drops every carried effect (the list is built anew).
  void clearEffects();

  // Fighting: the wind-up against a target, then the hit when the sleep runs out.
  void startAttack(Actor* target);
  void executeAttack();

  // Life and death.
  // Damage from a hit by the attacker (its damage, critical and life steal).
  virtual void hurt(Actor& attacker);
  // Direct damage; percent takes a share of lifeMax. Only a named killer kills:
  // without one, a living actor keeps at least 1 life.
  virtual void damage(double amount, bool percent = false, Actor* killer = nullptr);
  virtual void heal(double amount, bool percent = false, bool sound = true);
  // Heals (or hurts, for a negative stat) a share of the damage dealt.
  virtual void lifeSteal(double dealt);
  virtual void die(Actor* killer = nullptr);
  virtual void revive();
  // A speech bubble over the actor; with autoRemove it goes after `keep`
  // seconds on the world's scheduler, otherwise it stays (the tutorial's).
  Tooltip* say(const std::string& text, bool autoRemove = true, double keep = 2.25);
  void remove() override;
  void updateGraphics() override;

  // The per-tick update and moving.
  void update() override;
  void updateEffects();
  void addTo(int x, int y) override;
  bool moveTo(int x, int y) override;
  void moveRandom();

  // Distances and searches among the heroes, the enemies or the loot.
  int getDistTo(const SpriteEntity& other) const;
  // Steps of the path to the other's cell on the loaded path map; 0 when there is none.
  int pathLength(const SpriteEntity& other) const;
  Actor* findClosest(Kind kind, bool unlimited = false);
  std::vector<Actor*> findClosestList(Kind kind, bool unlimited = false);
  Actor* findLowestHealth(Kind kind);

  // What subclasses tell about themselves.
  virtual bool isBoss() const { return false; }
  virtual bool isPicked() const { return false; }
  // A champion bleeds longer when it dies.
  virtual bool isChampionBody() const { return false; }
  // The room an enemy was spawned in; none for everybody else.
  virtual Room* homeRoom() const { return nullptr; }
  // A hero picks up the loot lying on (x, y); others leave it.
  virtual void pickUpItemAt(int /*x*/, int /*y*/) {}
  // A hero freed from captivity joins the party when it is not in it yet;
  // others have no party.
  virtual void joinParty() {}
  // Whether the record's stats name a projectile.
  bool hasBullet() const;

  // The middle of the body, in the sprite layer.
  platform::Point bodyCentre() const;
  // Places the emitter at the middle of the body and starts it for that long.
  void emitAtBody(platform::ParticleEmitter& emitter, double seconds);
  float bodyHeight() const;

 protected:
  std::any tapData() override { return this; }
  // The counted level-up's floating "level up!" over the body.
  virtual void showLevelUpText();
  // The sines a body sways by at a tick: sin(0.01 t), sin(0.05 t), sin(0.07 t).
  struct Sway {
    double slow, mid, fast;
  };
  // Bodies that came in together share their tick, so the last tick's sines
  // are kept for the next body that asks.
  static const Sway& swayAt(int tick);

 private:
  std::shared_ptr<platform::ParticleEmitter> makeEmitter(const std::shared_ptr<platform::ParticleConfig>& config,
                                                         const std::string& picture);
  void openDoor(int x, int y);
  void knockBack(Actor& target, double strength);
  void startFleeing();
  void updateDeadBody();
  void setTint(uint32_t colour);
  // Loads the path map the searches of that kind walk on.
  void loadSearchMap(Kind kind);
  // Calls f on every listed actor of that kind (heroes, enemies or loot) in list order until f returns false.
  template <typename F>
  void forEachCandidate(Kind kind, F&& f) const;

  uint32_t tint_ = 0xFFFFFF;
};
