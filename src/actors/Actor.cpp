#include "actors/Actor.h"

#include "items/Tooltip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "flow/Director.h"
#include "platform/ParticleConfig.h"
#include "platform/ParticleEmitter.h"
#include "platform/ParticleSystem.h"
#include "platform/TextureAtlas.h"
#include "services/SoundManager.h"
#include "shell/Embed.h"
#include "shell/Game.h"
#include "shell/MyUtils.h"
#include "world/LevelManager.h"
#include "world/Pathfinder.h"
#include "world/Room.h"
#include "world/SpriteEntityManager.h"
#include "world/TileEntity.h"
#include "world/TileEntityManager.h"

namespace {
constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kYellow = 0xFFFF00;

// Moves a value a share of the way to its goal.
float ease(float value, float goal, float share) { return value + (goal - value) * share; }
}  // namespace

Actor::Actor(SpriteEntityManager* owner, std::string tex, int cx, int cy, Kind k)
    : SpriteEntity(owner, std::move(tex), cx, cy, k),
      stats(this),
      statModifier(this),
      sleep(static_cast<int>(MyUtils::rndInt(0, 100))) {
  // Our own move (not a subclass's: they are not built yet) enters the tile's list.
  Actor::moveTo(cx, cy);
  lifeBar = std::make_unique<LifeBar>(this);
  platform::ParticleSystem::init({1024, true, 512, 4});
  const Embed& embed = *manager->director->game->embed;
  particleHeal = makeEmitter(embed.healConfig, "bullet/snowflake");
  particleBlood = makeEmitter(embed.bloodConfig, "bullet/blood");
  particleFire = makeEmitter(embed.fireConfig, "bullet/fire");
}

Actor::~Actor() {
  for (auto* e : {&particleHeal, &particleBlood, &particleFire}) {
    if (*e) (*e)->removeFromParent();
  }
}

std::shared_ptr<platform::ParticleEmitter> Actor::makeEmitter(
    const std::shared_ptr<platform::ParticleConfig>& config, const std::string& picture) {
  Game& game = *manager->director->game;
  platform::TextureRegion region = game.atlas ? game.atlas->region(picture) : platform::TextureRegion{};
  auto emitter = platform::ParticleEmitter::create(config ? *config : platform::ParticleConfig{}, region);
  emitter->touchable = false;
  if (game.layerParticle) game.layerParticle->addChild(emitter);
  if (game.services.particles) game.services.particles->add(emitter);
  return emitter;
}

// ---------------------------------------------------------------- levels

void Actor::getExperience(double points) { experience = static_cast<int>(experience + points); }

void Actor::checkLevelUp() {
  if (experience > need(level)) levelUp();
}

void Actor::levelUp(int levels, bool counted) {
  for (int i = 0; i < levels; ++i) {
    if (counted) experience = std::max(0, static_cast<int>(experience - need(level)));
    ++level;
    life += static_cast<int>(stats.get("healthGrowth"));
    for (const char* stat : {"moveSpeed", "health", "attackDamage", "attackSpeed", "critChance", "critDamage",
                             "lifeSteal"}) {
      stats.add(stat, stats.get(std::string(stat) + "Growth"));
    }
  }
  lifeMax = static_cast<int>((isHero() ? 1 : 0) + stats.get("health"));
  if (dead) return;
  lifeBar->update();
  if (counted) showLevelUpText();
}

void Actor::setEffects() {
  const nlohmann::json& all = *manager->director->game->json;
  auto list = data.find("effects");
  if (list == data.end() || !list->is_array()) return;
  for (const auto& entry : *list) {
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) continue;
    const std::string type = entry["type"].get<std::string>();
    if (!all.contains("Effects") || !all["Effects"].contains(type)) continue;
    effectList.push_back(MyUtils::clone(entry));
  }
}

// ---------------------------------------------------------------- life and death

void Actor::startAttack(const std::shared_ptr<Actor>& target) {
  if (!target || target->life <= 0) {
    if (ai) ai->target.reset();
    return;
  }
  attacking = true;
  sleep = static_cast<int>(60 / (stats.get("attackSpeed") * 2.5));
}

void Actor::executeAttack() {
  std::shared_ptr<Actor> target = ai ? ai->target.lock() : nullptr;
  if (target && !target->dead && !dead) {
    sleep = static_cast<int>(60 / (stats.get("attackSpeed") * 1.5));
    target->hurt(*this);
    if (target->life <= 0 && ai) ai->target.reset();
  } else if (ai) {
    ai->target.reset();
  }
  attacking = false;
}

void Actor::hurt(Actor& attacker) {
  double d = attacker.stats.get("attackDamage");
  life = static_cast<int>(life - d);
  lifeBar->update();
  if (life <= 0) die(&attacker);
}

void Actor::damage(double amount, bool percent, Actor* killer) {
  if (percent) amount = lifeMax * amount / 100;
  life = static_cast<int>(life - amount);
  lifeBar->update();
  if (life <= 0 && killer) die(killer);
}

void Actor::heal(double amount, bool percent, bool) {
  if (percent) amount = lifeMax * amount / 100;
  life = std::min(lifeMax, static_cast<int>(life + amount));
  lifeBar->update();
}

void Actor::lifeSteal(double dealt) {
  const double steal = stats.get("lifeSteal");
  if (dealt > 0 && steal > 0) heal(dealt * steal / 100, false, false);
  if (dealt > 0 && steal < 0) damage(dealt * -steal / 100, false, this);
}

void Actor::die(Actor*) {
  life = 0;
  lifeBar->update();
  dead = true;
}

void Actor::revive() {
  if (ai) ai->clear();
  image->alpha = 1;
  image->setScale(1);
  image->rotation = 0;
  if (life <= 0 || dead) {
    life = lifeMax;
    lifeBar->update();
  }
  dead = false;
}

void Actor::remove() {
  auto self = shared_from_this();  // the sprite list may hold the last reference
  SpriteEntity::remove();
  if (isHero()) return;  // heroes come back with their emitters
  for (auto* e : {&particleHeal, &particleBlood, &particleFire}) {
    if (!*e) continue;
    (*e)->removeFromParent();
    (*e)->dispose();
  }
}

platform::Point Actor::bodyCentre() const { return {image->x, image->y - bodyHeight() / 2}; }

float Actor::bodyHeight() const {
  return bodyImage->localBounds().height * std::abs(bodyImage->scaleY) * std::abs(image->scaleY);
}

void Actor::setTint(uint32_t colour) {
  if (colour == tint_ || bodyImage->numChildren() == 0) return;
  tint_ = colour;
  bodyImage->getChildAt(0)->color = colour;
}

void Actor::updateGraphics() {
  if (dead) --dy;  // the body floats up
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
    std::shared_ptr<Actor> target = ai ? ai->target.lock() : nullptr;
    if (!target || target->dead) {
      attacking = false;
      sleep = 5;
    } else {
      const double windUp = 60 / (2.5 * stats.get("attackSpeed"));
      bodyImage->rotation = static_cast<float>(animateAttack * 0.4 * (1 - sleep / windUp));
      const bool onRight = target->image->x > image->x;
      if (onRight == (animateAttack > 0)) {
        faceTarget(*target);
        animateAttack = -animateAttack;
      }
    }
  }
  if (std::abs(animateHurt) < 0.1 && !attacking) bodyImage->rotation = static_cast<float>(-0.8 * animateAttack);
  if (!attacking) animateAttack *= 0.75;
  uint32_t tint = kWhite;
  if (std::abs(animateHurt) > 0.5) tint = kRed;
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
  image->setScale(ease(image->scaleX, isBoss() ? 2.2f : 1.2f, 0.05f));
  image->alpha = ease(image->alpha, 0, 0.03f);
  setTint(isBoss() && tick % 2 ? kWhite : kRed);
}

// ---------------------------------------------------------------- update and moving

void Actor::update() {
  ++tick;
  if (sleep > 0) --sleep;
  statModifier.update();
  if (ai && sleep <= 0 && !dead) ai->update();
  updateEffects();
  updateGraphics();
  if (attacking) {
    std::shared_ptr<Actor> target = ai ? ai->target.lock() : nullptr;
    if (!target || getDistTo(*target) > stats.get("range")) {
      attacking = false;
      if (ai) ai->target.reset();
    }
  }
}

void Actor::updateEffects() {
  // Effects update from the last to the first once they run; the entries wait until then.
}

void Actor::addTo(int cx, int cy) {
  SpriteEntity::addTo(cx, cy);
  if (ai) ai->clear();
  lifeBar->attach();
}

bool Actor::moveTo(int cx, int cy) {
  attacking = false;
  if (ai && ai->hasModule("static")) return false;
  cx = std::clamp(cx, 0, 29);
  cy = std::clamp(cy, 0, 29);
  const TileEntity* dest = manager->director->tileEntityManager->tiles.get(cx, cy).get();
  if (dest && dest->type == "door") openDoor(cx, cy);
  return SpriteEntity::moveTo(cx, cy);
}

void Actor::openDoor(int cx, int cy) {
  Director& director = *manager->director;
  TileEntityManager& grid = *director.tileEntityManager;
  if (Room* room = grid.tiles.get(cx, cy)->room) room->open();
  // Opening the room may already have laid floor here; the tile is read again.
  std::shared_ptr<TileEntity> door = grid.tiles.get(cx, cy);
  if (door && door->type == "door") {
    std::vector<SpriteEntity*> standing = door->sprites;
    grid.removeTileAt(cx, cy);
    if (auto floor = grid.addTile("floor", cx, cy)) {
      floor->sprites = std::move(standing);
      floor->setShadow();
    }
    if (director.game->isMobile) director.game->layerTileHolder->flatten();
  }
  sleep = 60;
  if (director.game->soundManager) director.game->soundManager->sfx("door", 0.5);
}

void Actor::moveRandom() {
  static constexpr int kSteps[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
  const int* step = kSteps[static_cast<int>(MyUtils::rndInt(0, 3))];
  const int nx = posX + step[0], ny = posY + step[1];
  const TileEntity* t = manager->director->tileEntityManager->tiles.get(nx, ny).get();
  if (t && t->walkable) moveTo(nx, ny);
}

// ---------------------------------------------------------------- searches

int Actor::getDistTo(const SpriteEntity& other) const {
  return std::max(std::abs(other.posX - posX), std::abs(other.posY - posY));
}

int Actor::pathLength(const SpriteEntity& other) const {
  return static_cast<int>(
      manager->director->pathFinder->getPath({posX, posY}, {other.posX, other.posY}).size());
}

void Actor::loadSearchMap(const std::string& kind) {
  static const std::vector<std::string> kWalls = {"wall"}, kWallsAndDoors = {"wall", "door"};
  manager->director->levelManager->getPathMap(kind == "item" ? kWallsAndDoors : kWalls);
}

std::vector<std::shared_ptr<Actor>> Actor::candidates(const std::string& kind) const {
  const std::vector<std::shared_ptr<SpriteEntity>>* list = kind == "hero"    ? &manager->heroes
                                                           : kind == "enemy" ? &manager->enemies
                                                           : kind == "item"  ? &manager->items
                                                                             : nullptr;
  std::vector<std::shared_ptr<Actor>> out;
  if (!list) return out;
  out.reserve(list->size());
  for (const auto& e : *list) {
    if (auto a = std::dynamic_pointer_cast<Actor>(e)) out.push_back(std::move(a));
  }
  return out;
}

std::shared_ptr<Actor> Actor::findClosest(const std::string& kind, bool unlimited) {
  const int limit = kind == "item" && !unlimited ? 8 : std::numeric_limits<int>::max();
  loadSearchMap(kind);
  std::shared_ptr<Actor> best;
  int bestLength = std::numeric_limits<int>::max();
  for (auto& c : candidates(kind)) {
    if (c->dead) continue;
    const int length = pathLength(*c);
    if (length < limit && !(kind == "item" && c->isPicked()) && length < bestLength) {
      best = c;
      bestLength = length;
    }
    if (length <= 2) break;
  }
  return best;
}

std::vector<std::shared_ptr<Actor>> Actor::findClosestList(const std::string& kind, bool unlimited) {
  const int limit = kind == "item" && !unlimited ? 16 : 10;
  loadSearchMap(kind);
  std::vector<std::pair<int, std::shared_ptr<Actor>>> found;
  for (auto& c : candidates(kind)) {
    if (c->dead) continue;
    const int length = pathLength(*c);
    if (length < limit) found.emplace_back(length, std::move(c));
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::shared_ptr<Actor>> out;
  out.reserve(found.size());
  for (auto& [length, actor] : found) out.push_back(std::move(actor));
  return out;
}

std::shared_ptr<Actor> Actor::findLowestHealth(const std::string& kind) {
  const LevelManager& level = *manager->director->levelManager;
  std::shared_ptr<Actor> record;
  if (kind == "hero") record = level.currentLowestHealthHero.lock();
  if (kind == "enemy") record = level.currentLowestHealthEnemy.lock();
  return record ? record : findClosest(kind);
}

std::shared_ptr<Tooltip> Actor::say(const std::string& text, bool autoRemove, double keep) {
  Director* director = manager->director;
  auto bubble = Tooltip::create(director, text, std::static_pointer_cast<SpriteEntity>(shared_from_this()));
  if (!bubble) return nullptr;
  if (bubble->holder) bubble->holder->touchable = false;
  if (autoRemove) {
    std::weak_ptr<Tooltip> weak = bubble;
    director->juggler.delayedCall(
        [weak] {
          if (auto b = weak.lock()) b->remove();
        },
        keep);
  }
  return bubble;
}
