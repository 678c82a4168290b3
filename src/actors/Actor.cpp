/*
 * Carries an actor's body through the game: its life and levels, its blows, its death, its moves
 * between tiles and its picture. Each update counts the sleep down, lets the AI act once it is
 * over, runs the effects and then moves the picture. A blow spans several updates: startAttack
 * opens it with a wind-up sleep, the AI comes back through executeAttack when that is over, and
 * the target's hurt() takes the life and may lead to die(), which removes the body after a delay.
 * Rules work on the tile position posX and posY, while the image only glides after it.
 */
#include "actors/Actor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "actors/Bullet.h"
#include "actors/Effect.h"
#include "actors/Enemy.h"
#include "actors/Hero.h"
#include "actors/Item.h"
#include "actors/Party.h"
#include "platform/particles/ParticleConfig.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/TextureAtlas.h"
#include "platform/system/Juggler.h"
#include "core/MyUtils.h"
#include "world/Feedback.h"
#include "world/Layers.h"
#include "world/LevelManager.h"
#include "world/Pathfinder.h"
#include "world/ProgressBounds.h"
#include "world/Room.h"
#include "world/SpriteEntityManager.h"
#include "world/TileEntity.h"
#include "world/TileEntityManager.h"
#include "world/World.h"
#include "world/WorldConstants.h"
#include "world/WorldFlow.h"

namespace {
constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kYellow = 0xFFFF00;

// Moves a value a share of the way to its goal.
float ease(float value, float goal, float share) { return value + (goal - value) * share; }
}  // namespace

// The random first sleep spreads the actors out, so that those made together do not all think on
// the same tick.
Actor::Actor(SpriteEntityManager* owner, std::string tex, int cx, int cy, Kind k)
    : SpriteEntity(owner, std::move(tex), cx, cy, k),
      stats(this),
      statModifier(this),
      sleep(static_cast<int>(MyUtils::rndInt(0, 100))) {
  // Our own move (not a subclass's: they are not built yet) enters the tile's list.
  Actor::moveTo(cx, cy);
  lifeBar = std::make_unique<LifeBar>(this);
  platform::ParticleSystem::init({1024, true, 512, 4});
  const World::Particles& looks = world().particles();
  particleHeal = makeEmitter(looks.heal, "bullet/snowflake");
  particleBlood = makeEmitter(looks.blood, "bullet/blood");
  particleFire = makeEmitter(looks.fire, "bullet/fire");
}

// The emitters hang in the world's particle layer, which would go on holding them after the actor
// is gone.
Actor::~Actor() {
  for (auto* e : {&particleHeal, &particleBlood, &particleFire}) {
    if (*e) (*e)->removeFromParent();
  }
}

// The caller gets an emitter in any case: a missing config is replaced by a default one, and
// without a particle layer the emitter simply has no parent.
std::shared_ptr<platform::ParticleEmitter> Actor::makeEmitter(const std::shared_ptr<platform::ParticleConfig>& config,
                                                              const std::string& picture) {
  const World& context = world();
  platform::TextureRegion region = context.atlas().region(picture);
  auto emitter = platform::ParticleEmitter::create(config ? *config : platform::ParticleConfig{}, region);
  emitter->touchable = false;
  if (const auto& layer = context.layers().particle) layer->addChild(emitter);
  context.feedback().runParticles(emitter);
  return emitter;
}

// ---------------------------------------------------------------- levels

void Actor::getExperience(double points) { experience = MyUtils::toInt(experience + points); }

// The need must be exceeded: experience exactly equal to it does not raise the level.
void Actor::checkLevelUp() {
  if (experience > need(level) && !(isHero() && level >= world::kMaxHeroLevel)) levelUp();
}

void Actor::levelUp(int levels, bool counted) {
  // A hero stops at the top level: the experience above it is kept but buys nothing.
  if (isHero() && levels > 0) {
    if (level >= world::kMaxHeroLevel) return;
    // A hero two levels below the top who is given five gets two.
    levels = std::min(levels, world::kMaxHeroLevel - level);
  }
  for (int i = 0; i < levels; ++i) {
    // Must come before the level is raised, since the price is that of the level being left.
    // Levels that are not counted cost no experience.
    if (counted) experience = std::max(0, MyUtils::toInt(experience - need(level)));
    ++level;
    // Only the whole part of the growth is added to the current life: 3.7 adds 3.
    life = MyUtils::toInt(life + std::trunc(stats.healthGrowth));
    for (const auto& [stat, growth] : kGrowingStats) stats.add(stat, stats[growth]);
  }
  // Worked out once, after all the growth is in; a hero gets one point more than the health stat.
  lifeMax = MyUtils::toInt((isHero() ? 1 : 0) + stats.health);
  if (dead) return;
  lifeBar->update();
  if (counted) showLevelUpText();
}

void Actor::showLevelUpText() {
  const bool top = isHero() && level >= world::kMaxHeroLevel;
  world().feedback().floatText(top ? "top level!" : "level up!", image->x + image->width() / 2 - 15, image->y - image->height() - 5, 24, 40,
                               0xFFFFFF, false);
}

void Actor::setEffects() {
  auto list = data.find("effects");
  if (list == data.end() || !list->is_array()) return;
  for (const auto& entry : *list) {
    // An entry that yields no effect is passed over, and the rest of the list still counts.
    if (auto effect = Effect::fromEntry(*this, entry)) effectList.push_back(effect);
  }
}

void Actor::clearEffects() {
  effectList.clear();
  // Tells an updateEffects that is still walking the list that its indices no longer hold.
  ++effectsGeneration;
}

// ---------------------------------------------------------------- life and death

void Actor::startAttack(Actor* target) {
  if (!target || !target->alive()) {
    if (ai) ai->target.reset();
    return;
  }
  attacking = true;
  // The draw is made once, at the start of the blow, because a critical blow also winds up faster.
  // The flag stays set until executeAttack has landed the blow.
  if (MyUtils::random() * 100 <= stats.critChance) critical = true;
  // An attackSpeed of 1 gives 60 / 2.5 = 24 ticks of wind-up, and a critical blow halves that to
  // 12.
  const int windUp = MyUtils::toInt(60 / (stats.attackSpeed * 2.5));
  sleep = critical ? static_cast<int>(windUp * 0.5) : windUp;
  faceTarget(*target);
  if (target->ai && target->ai->state == AIState::Idle) target->ai->state = AIState::Attack;
  // The sign holds the side the target is on, negative for the right; updateGraphics relies on
  // this to notice when the two change sides.
  animateAttack = target->image->x > image->x ? -1.5 : 1.5;
  if (hasBullet()) {
    const std::string name = stats.bullet;
    // Either of the two may be gone before the bullet is due, so the call holds handles and a copy
    // of the bullet's name.
    EntityHandle<Actor> self(this), victim(target);
    World* context = &world();
    context->juggler().delayedCall(
        [context, name, self, victim] {
          Actor* shooter = self.get();
          Actor* aimed = victim.get();
          // A shooter whose attack was broken off in the meantime, by a move for instance, fires
          // nothing.
          if (!shooter || !aimed || !shooter->alive() || !shooter->attacking || !aimed->alive()) return;
          context->flow().bullets().make(*context, name, *shooter, *aimed);
        },
        (sleep - 8) / 60.0, self.guard());
  }
}

bool Actor::hasBullet() const { return !stats.bullet.empty(); }

void Actor::executeAttack() {
  Actor* target = ai ? ai->target.get() : nullptr;
  // Both are asked again, since either may have died during the wind-up.
  if (!target || !target->alive() || !alive()) {
    if (ai) ai->target.reset();
    attacking = false;
    return;
  }
  faceTarget(*target);
  // An attackSpeed of 1 gives 60 / 1.5 = 40 ticks of rest. The modifier multiplies the rest, so an
  // amount below 1 makes the next blow come sooner.
  double recovery = 60 / (stats.attackSpeed * 1.5);
  if (statModifier.active(Modifier::AttackSpeed)) recovery *= statModifier.amount(Modifier::AttackSpeed);
  sleep = MyUtils::toInt(recovery);
  const double push = stats.knockback;
  if (push > 0) knockBack(*target, push);
  // A shooter gets only a slight recoil, a fighter at close quarters the full swing.
  const double swing = hasBullet() ? 0.2 : 1;
  animateAttack = target->image->x > image->x ? -swing : swing;
  target->hurt(*this);
  if (!target->alive() && ai) ai->target.reset();
  Feedback& feedback = world().feedback();
  feedback.cameraShake(3, 3);
  if (critical) {
    feedback.criticalPulse();
    feedback.cameraShake(5, 7);
    feedback.sound("hit", 0.9);
  } else {
    feedback.sound("hit", 0.5);
  }
  // Cleared only after the target's hurt() has read it for the damage and the feedback above has
  // used it.
  critical = false;
  attacking = false;
}

void Actor::knockBack(Actor& target, double strength) {
  int ddx = target.posX - posX, ddy = target.posY - posY;
  // Never further than across the map: the landing cell is clamped to it anyway.
  const int push = std::min(MyUtils::toInt(strength), world::kMapWidth);
  // The push goes along the longer axis only, and a tie goes sideways. A target at an offset of
  // (2, -3) pushed with strength 2 moves by (0, -2).
  if (std::abs(ddy) > std::abs(ddx)) {
    ddy = ddy < 0 ? -push : push;
    ddx = 0;
  } else {
    ddx = ddx < 0 ? -push : push;
    ddy = 0;
  }
  if (push > 0) target.moveTo(target.posX + ddx, target.posY + ddy);
  target.sleep = MyUtils::toInt(60 / target.stats.moveSpeed / 2);
  if (target.ai) {
    // The old path began at the tile the target was pushed from, so path and target are both
    // dropped and chosen again.
    target.ai->target.reset();
    target.ai->pathHelper.clear();
  }
}

void Actor::hurt(Actor& attacker) {
  if (ai && ai->state == AIState::Idle) ai->state = AIState::Attack;
  const double base = attacker.stats.attackDamage;
  double d = base;
  // With a base of 10 and a modifier of 0.5 the damage is 15. A critDamage of 100 adds 10, taken
  // from the base and not from the raised 15, which makes 25; a protection of 0.5 then leaves
  // 12.5.
  if (attacker.statModifier.active(Modifier::AttackDamage)) d += d * attacker.statModifier.amount(Modifier::AttackDamage);
  const bool crit = attacker.critical;
  if (crit) d += base * attacker.stats.critDamage / 100;
  if (statModifier.active(Modifier::Protection)) d *= statModifier.amount(Modifier::Protection);
  // The steal is reckoned on the damage after protection, and is not limited to the life the
  // victim had left.
  attacker.lifeSteal(d);
  life = MyUtils::toInt(life - d);
  lifeBar->update();
  animateHurt = attacker.image->x > image->x ? -1 : 1;
  // Flight starts below 40 percent of the full life; the cast keeps the division from being a
  // whole-number one. As startFleeing sets tick to 0, further blows cannot start a new flight at
  // once.
  if (ai && ai->hasModule(AIModule::Flee) && static_cast<double>(life) / lifeMax < 0.4 && ai->tick > 3) startFleeing();
  World& context = world();
  particleBlood->emitterX = image->x;
  particleBlood->emitterY = image->y - image->height() / 2;
  particleBlood->start(crit ? 0.3 : 0.1);
  context.flow().freeze(crit ? 6 : 3);
  context.feedback().floatText(MyUtils::ezNum(d), image->x + bodyImage->width() / 2 - 10, image->y - bodyHeight() + 5,
                               24, 30, 0xFF5555, crit);
  context.feedback().screenFlash();
  if (life <= 0) die(&attacker);
}

void Actor::startFleeing() {
  ai->state = AIState::Flee;
  if (isHero()) {
    const nlohmann::json& all = world().data();
    auto found = all.find("FleeMsg");
    if (found != all.end() && found->is_array() && !found->empty()) {
      const auto& lines = *found;
      // The wording is a cosmetic draw, while the room below is a draw of the game itself; mixing
      // them would let a spoken line change how a seeded run plays out.
      const auto i = static_cast<size_t>(MyUtils::cosmeticRndInt(0, static_cast<double>(lines.size() - 1)));
      if (lines[i].is_string()) say(lines[i].get<std::string>());
    }
  }
  const auto& rooms = world().level().roomList;
  if (!rooms.empty()) {
    const auto i = static_cast<size_t>(MyUtils::rndInt(0, static_cast<double>(rooms.size() - 1)));
    ai->moveTo(rooms[i]->centerX, rooms[i]->centerY);
  } else {
    ai->moveTo(static_cast<int>(MyUtils::rndInt(0, world::kLastCell)),
               static_cast<int>(MyUtils::rndInt(0, world::kLastCell)));
  }
  ai->target.reset();
  attacking = false;
  // The AI measures the length of the flight from here.
  ai->tick = 0;
}

void Actor::damage(double amount, bool percent, Actor* killer) {
  // A percentage refers to the full life, not to what is left: 25 percent of a lifeMax of 80 is
  // 20, even at 30 life.
  if (percent) amount = lifeMax * amount / 100;
  life = MyUtils::toInt(life - amount);
  // Curses weaken but never finish: only a named killer takes a living actor to 0.
  if (life <= 0 && !killer && !dead) life = 1;
  lifeBar->update();
  emitAtBody(*particleBlood, 0.1);
  animateHurt = bodyImage->scaleX < 0 ? -1 : 1;
  World& context = world();
  context.flow().freeze(1);
  context.feedback().floatText(MyUtils::ezNum(amount), image->x + image->width() / 2 - 10,
                               image->y - image->height() + 5, 24, 30, 0xFF5555, false);
  context.feedback().sound("hit", 0.2);
  if (life <= 0 && killer) die(killer);
}

void Actor::heal(double amount, bool percent, bool sound) {
  if (percent) amount = lifeMax * amount / 100;
  // Life stops at the maximum, but the text below shows the amount asked for: healing 10 at 95 of
  // 100 gives 100 and still shows 10.
  life = std::min(lifeMax, MyUtils::toInt(life + amount));
  lifeBar->update();
  Feedback& feedback = world().feedback();
  if (sound) feedback.sound("heal", 1);
  if (amount != 0) {
    // Heals show the whole amount, never the short form ("12.4K").
    feedback.floatText(MyUtils::numberText(std::floor(amount)), image->x + image->width() / 2 - 10,
                       image->y - image->height() + 5, 24, 30, 0xAAFFAA, false);
  }
}

void Actor::lifeSteal(double dealt) {
  const double steal = stats.lifeSteal;
  if (dealt > 0 && steal > 0) heal(dealt * steal / 100, false, false);
  // A negative steal costs the attacker life. It names itself as the killer because damage()
  // without one would stop at 1 life.
  if (dealt > 0 && steal < 0) damage(dealt * -steal / 100, false, this);
}

void Actor::die(Actor* killer) {
  World& context = world();
  if (killer && killer->isEnemy()) {
    context.feedback().trackEvent(data.value("name", name) + ". KILLER: " + killer->data.value("name", killer->name),
                                  "HERO DEATH");
  }
  life = 0;
  lifeBar->update();
  if (killer) {
    const double r = context.party().reset;
    // The reward grows with the square of the party's resets: a level 5 victim gives 5 experience
    // at reset 0, 20 at reset 1 and 45 at reset 2.
    killer->getExperience(level * (r + 1) * (r + 1));
    killer->checkLevelUp();
  }
  platform::Point c = bodyCentre();
  particleBlood->emitterX = c.x;
  particleBlood->emitterY = c.y;
  particleBlood->start(0.45);
  if (isChampionBody()) particleBlood->start(0.65);
  if (isBoss()) particleBlood->start(1);
  particleHeal->stop();
  particleFire->stop();
  dead = true;
  context.feedback().sound("die", 0.3);
  EntityHandle<Actor> self(this);
  context.juggler().delayedCall(
      [self] {
        Actor* me = self.get();
        // A hero revived during the delay is no longer dead and must stay on the map.
        if (me && me->dead) me->remove();
      },
      isBoss() ? 2.45 : 1.45, self.guard());
}

void Actor::revive() {
  if (ai) ai->clear();
  // Undoes what updateDeadBody did to the picture: the fading, the swelling and the turning.
  image->alpha = 1;
  image->setScale(1);
  image->rotation = 0;
  // Life is refilled only for the dead or those at zero; an actor still alive keeps the life it
  // has.
  if (life <= 0 || dead) {
    life = lifeMax;
    lifeBar->update();
  }
  dead = false;
}

void Actor::remove() {
  // A second call ends here, so the emitters are not disposed of twice.
  if (removed()) return;
  SpriteEntity::remove();
  if (isHero()) return;  // heroes come back with their emitters
  for (auto* e : {&particleHeal, &particleBlood, &particleFire}) {
    if (!*e) continue;
    (*e)->removeFromParent();
    (*e)->dispose();
  }
}

void Actor::emitAtBody(platform::ParticleEmitter& emitter, double seconds) {
  const platform::Point c = bodyCentre();
  emitter.emitterX = c.x;
  emitter.emitterY = c.y;
  emitter.start(seconds);
}

// The image stands on its y and the screen's y grows downwards, so the centre is half a body
// height less.
platform::Point Actor::bodyCentre() const { return {image->x, image->y - bodyHeight() / 2}; }

float Actor::bodyHeight() const {
  // The scales may be negative on a mirrored picture; the height must not be.
  return bodyImage->localBounds().height * std::abs(bodyImage->scaleY) * std::abs(image->scaleY);
}

void Actor::setTint(uint32_t colour) {
  // The last colour is remembered so the picture is touched only on a change. While the body has
  // no child the colour is not remembered, so it is still applied once there is one.
  if (colour == tint_ || bodyImage->numChildren() == 0) return;
  tint_ = colour;
  bodyImage->getChildAt(0)->color = colour;
}

// Actors on the same tick share one set of sines. The starting zeros are already right for tick 0.
// The reference points at storage that a call with another tick overwrites, so a caller must not
// keep it.
const Actor::Sway& Actor::swayAt(int tick) {
  thread_local int last = 0;
  thread_local Sway sway{0, 0, 0};
  if (tick != last) {
    const double t = tick;
    sway = {std::sin(t * 0.01), std::sin(t * 0.05), std::sin(t * 0.07)};
    last = tick;
  }
  return sway;
}

void Actor::updateGraphics() {
  if (dead) --dy;  // the body floats up
  // The picture covers 8 percent of the remaining way each update: with the goal 100 away it is at
  // 8, then at 15.36. The jolt of a hit is added on top and is pulled back by the same easing.
  image->x = ease(image->x, static_cast<float>(dx), 0.08f) + static_cast<float>(animateHurt);
  image->y = ease(image->y, static_cast<float>(dy), 0.08f);
  x = image->x;
  y = image->y;
  if (particleFire->isEmitting()) {
    particleFire->emitterX = image->x;
    particleFire->emitterY = image->y - image->height() / 2;
  }
  if (dead) {
    updateDeadBody();
    return;
  }
  bodyImage->rotation = static_cast<float>(0.5 * animateHurt);
  animateHurt *= 0.8;
  if (attacking) {
    Actor* target = ai ? ai->target.get() : nullptr;
    // The target may have died from another's blow during the wind-up; a short rest then replaces
    // what is left of it.
    if (!target || target->dead) {
      attacking = false;
      sleep = 5;
    } else {
      const double windUp = 60 / (2.5 * stats.attackSpeed);
      // The lean grows as the sleep runs out: nothing at the full wind-up, 1.5 * 0.4 = 0.6 radians
      // at the end. A critical blow starts with half the sleep and so starts half leant.
      bodyImage->rotation = static_cast<float>(animateAttack * 0.4 * (1 - sleep / windUp));
      const bool onRight = target->image->x > image->x;
      // The sign should be negative for a target on the right. When the two have changed sides it
      // no longer fits, and both the facing and the lean are turned round.
      if (onRight == (animateAttack > 0)) {
        faceTarget(*target);
        animateAttack = -animateAttack;
      }
    }
  }
  // Once the blow has landed the body swings the other way, and the fading of animateAttack brings
  // it back upright.
  if (std::abs(animateHurt) < 0.1 && !attacking) bodyImage->rotation = static_cast<float>(-0.8 * animateAttack);
  if (!attacking) animateAttack *= 0.75;
  uint32_t tint = kWhite;
  // A hit sets animateHurt to 1 and each update leaves 0.8 of it: 0.8, 0.64 and 0.512 show red,
  // 0.41 no longer does.
  if (std::abs(animateHurt) > 0.5) tint = kRed;
  // Comes after the red and wins over it. A shooter's swing of 0.2 has already faded to 0.15 here,
  // so its shot gives no yellow flash.
  if (!attacking && std::abs(animateAttack) > 0.2) tint = kYellow;
  setTint(tint);
  if (particleHeal->isEmitting()) {
    platform::Point c = bodyCentre();
    particleHeal->emitterX = c.x;
    particleHeal->emitterY = c.y;
  }
}

void Actor::updateDeadBody() {
  platform::Point c = bodyCentre();
  particleBlood->emitterX = c.x;
  particleBlood->emitterY = c.y;
  image->rotation += static_cast<float>(0.07 * animateHurt);
  animateHurt *= 0.85;
  // Like the position, size and opacity only approach their goals; the body disappears for good
  // when the call made in die() removes it.
  image->setScale(ease(image->scaleX, isBoss() ? 2.2f : 1.2f, 0.05f));
  image->alpha = ease(image->alpha, 0, 0.03f);
  setTint(isBoss() && tick % 2 ? kWhite : kRed);
}

// ---------------------------------------------------------------- update and moving

void Actor::update() {
  ++tick;
  // Counted down before the AI is asked, so an actor with a sleep of 1 acts in this very update.
  if (sleep > 0) --sleep;
  statModifier.update();
  if (ai && sleep <= 0 && !dead) ai->update();
  updateEffects();
  updateGraphics();
  if (attacking) {
    Actor* target = ai ? ai->target.get() : nullptr;
    // Checked after the AI and the effects, which may have moved either of the two: a target now
    // out of reach ends the blow before it lands.
    if (!target || getDistTo(*target) > stats.range) {
      attacking = false;
      if (ai) ai->target.reset();
    }
  }
}

void Actor::updateEffects() {
  // From the last to the first: an effect may leave (taken out below), add new
  // ones at the end (a burn on its own carrier) or see the whole list rebuilt
  // by what it casts, which ends the walk.
  const uint64_t generation = effectsGeneration;
  for (size_t i = effectList.size(); i-- > 0;) {
    if (effectsGeneration != generation) break;
    const std::shared_ptr<Effect> effect = effectList[i];  // held while it runs
    if (!effect->removed) effect->update();
  }
  // Taken out only after the walk, so that the indices hold while it runs.
  std::erase_if(effectList, [](const std::shared_ptr<Effect>& e) { return e->removed; });
}

void Actor::addTo(int cx, int cy) {
  SpriteEntity::addTo(cx, cy);
  // The old path and target belong to the place the actor has left.
  if (ai) ai->clear();
  lifeBar->attach();
}

bool Actor::moveTo(int cx, int cy) {
  // Any attempt to move breaks off a blow, even one that then fails.
  attacking = false;
  if (ai && ai->hasModule(AIModule::Static)) return false;
  // A push near the edge may aim beyond the map; it ends on the last row or column instead.
  cx = std::clamp(cx, 0, world::kLastCell);
  cy = std::clamp(cy, 0, world::kLastCell);
  const TileEntity* dest = world().tileGrid().tiles.get(cx, cy).get();
  if (dest && dest->isDoor) openDoor(cx, cy);
  return SpriteEntity::moveTo(cx, cy);
}

void Actor::openDoor(int cx, int cy) {
  World& context = world();
  TileEntityManager& grid = context.tileGrid();
  // Relies on moveTo having found a door tile here, so the tile is read without a null check.
  if (Room* room = grid.tiles.get(cx, cy)->room) room->open();
  // Opening the room may already have laid floor here; the tile is read again.
  std::shared_ptr<TileEntity> door = grid.tiles.get(cx, cy);
  if (door && door->isDoor) {
    // The door tile is about to go, and its list of those standing on it must pass to the floor
    // that takes its place.
    std::vector<SpriteEntity*> standing = door->sprites;
    grid.removeTileAt(cx, cy);
    if (auto floor = grid.addTile("floor", cx, cy)) {
      floor->sprites = std::move(standing);
      floor->setShadow();
    }
    if (context.isMobile()) context.layers().tileHolder->flatten();
  }
  // The opener pauses here; AI::step sees this sleep and does not replace it with the shorter
  // walking delay.
  sleep = 60;
  context.feedback().sound("door", 0.5);
}

void Actor::moveRandom() {
  static constexpr int kSteps[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
  const int* step = kSteps[static_cast<int>(MyUtils::rndInt(0, 3))];
  const int nx = posX + step[0], ny = posY + step[1];
  const TileEntity* t = world().tileGrid().tiles.get(nx, ny).get();
  // A blocked side uses up the draw: the actor then stays where it is, with no second try.
  if (t && t->walkable) moveTo(nx, ny);
}

// ---------------------------------------------------------------- searches

int Actor::getDistTo(const SpriteEntity& other) const {
  // A diagonal step counts as one, so an offset of (3, -2) is a distance of 3. Walls play no part,
  // unlike in the route lengths used by the searches.
  return std::max(std::abs(other.posX - posX), std::abs(other.posY - posY));
}

int Actor::pathLength(const SpriteEntity& other) const {
  return static_cast<int>(world().pathFinder().getPath({posX, posY}, {other.posX, other.posY}).size());
}

void Actor::loadSearchMap(Kind kind) {
  // Loot is looked for with doors counted as obstacles, foes with the walls alone. The map must be
  // loaded before the finder spreads over it.
  world().level().loadPathMap(kind == Kind::Item ? LevelManager::PathView::WallsAndDoors
                                                 : LevelManager::PathView::Walls);
}

template <typename F>
void Actor::forEachCandidate(Kind kind, F&& f) const {
  // The callback returns false to end the walk early. A kind without a list here visits nobody.
  auto walk = [&f](const auto& list) {
    for (Actor* a : list) {
      if (!f(a)) return;
    }
  };
  if (kind == Kind::Hero) walk(manager->heroes);
  if (kind == Kind::Enemy) walk(manager->enemies);
  if (kind == Kind::Item) walk(manager->items);
}

Actor* Actor::findClosest(Kind kind, bool unlimited) {
  // Compared with "less than" below, so loot is noticed up to 7 steps away.
  const int limit = kind == Kind::Item && !unlimited ? 8 : std::numeric_limits<int>::max();
  loadSearchMap(kind);
  Pathfinder& finder = world().pathFinder();
  // One spread from the actor serves all the candidates, instead of one path search for each.
  finder.spreadFrom({posX, posY});
  Actor* best = nullptr;
  int bestLength = std::numeric_limits<int>::max();
  forEachCandidate(kind, [&](Actor* c) {
    if (c->dead) return true;
    const int length = finder.lengthTo({c->posX, c->posY});
    if (length < limit && !(kind == Kind::Item && c->isPicked()) && length < bestLength) {
      best = c;
      bestLength = length;
    }
    // A candidate within two steps ends the search at once, so the result may be a step farther
    // than the true closest. Among equals the first in the list wins.
    return length > 2;
  });
  return best;
}

std::vector<Actor*> Actor::findClosestList(Kind kind, bool unlimited) {
  const int limit = kind == Kind::Item && !unlimited ? 16 : 10;
  loadSearchMap(kind);
  Pathfinder& finder = world().pathFinder();
  finder.spreadFrom({posX, posY});
  std::vector<std::pair<int, Actor*>> found;
  forEachCandidate(kind, [&](Actor* c) {
    if (c->dead) return true;
    const int length = finder.lengthTo({c->posX, c->posY});
    if (length < limit) found.emplace_back(length, c);
    return true;
  });
  // Stable, so that actors equally far away keep the order of the manager's list and the result
  // can be repeated.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Actor*> out;
  out.reserve(found.size());
  for (auto& [length, actor] : found) out.push_back(actor);
  return out;
}

Actor* Actor::findLowestHealth(Kind kind) {
  const LevelManager& level = world().level();
  Actor* record = nullptr;
  if (kind == Kind::Hero) record = level.currentLowestHealthHero.get();
  if (kind == Kind::Enemy) record = level.currentLowestHealthEnemy.get();
  // With no record on the level, the closest of that kind stands in for the weakest.
  return record ? record : findClosest(kind);
}

Tooltip* Actor::say(const std::string& text, bool autoRemove, double keep) {
  return world().feedback().say(*this, text, autoRemove, keep);
}
