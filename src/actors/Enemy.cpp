/*
 * Runs an enemy from its data record to its death and loot. The constructor scales the record's
 * health and takes the life from the result; hits and heals then keep up the level's mark of the
 * enemy with the lowest health. Death runs through one chain: the base class, the room's list,
 * loot, experience, the manager's list and, for the final boss, the timed ending. Loot draws a key
 * from the family's drop list, finds its Items record, scales it and puts it on the floor with a
 * fresh UID.
 */
#include "actors/Enemy.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "actors/Hero.h"
#include "actors/Item.h"
#include "actors/Party.h"
#include "items/ItemScaling.h"
#include "platform/system/Juggler.h"
#include "core/MyUtils.h"
#include "core/RecordFields.h"
#include "world/Feedback.h"
#include "world/GameContent.h"
#include "world/LevelManager.h"
#include "world/Room.h"
#include "world/SpriteEntityManager.h"
#include "world/TileEntity.h"
#include "world/TileEntityManager.h"
#include "world/World.h"
#include "world/WorldConstants.h"
#include "world/WorldFlow.h"

namespace {
// Goes the given share of the way to the goal: ease(1, 1.5, 0.05) gives 1.025. Called every tick
// it closes in on the goal without a jump.
float ease(float value, float goal, float share) { return value + (goal - value) * share; }

// The list of a family's drops of a rarity; null when the data has none.
const std::vector<std::string>* dropList(const World& world, const std::string& family, std::optional<Rarity> rarity) {
  return rarity ? world.content().drops(family, *rarity) : nullptr;
}

// The Items record of the key; null when there is none.
nlohmann::json itemRecord(const nlohmann::json& all, const std::string& key) {
  // The nullptr becomes a JSON null, which is why callers test the result with is_object().
  if (key.empty() || !all.contains("Items") || !all.at("Items").contains(key)) return nullptr;
  return all.at("Items").at(key);
}

// The index of a boss's drop in a drop list, from the one drawn: the nearest
// wearable at or before it, else the first wearable after it; -1 when none is.
int wearableDrop(const nlohmann::json& all, const std::vector<std::string>& list, int drawn) {
  // A key without an Items record counts as usable too, so the search passes over it.
  auto usable = [&](int at) {
    nlohmann::json rec = itemRecord(all, list[at]);
    return !rec.is_object() || rec.value("family", std::string()) == "usable";
  };
  // Needs a list that is not empty and `drawn` inside it. With {potion, ring, potion} and 2 drawn,
  // the walk back stops at 1, the ring. With {potion, potion, ring} and 1 drawn, it ends on the
  // potion at 0, so the second walk starts again at 1 and finds 2.
  int i = drawn;
  while (i > 0 && usable(i)) --i;
  if (usable(i)) {
    for (i = drawn; i < static_cast<int>(list.size()) && usable(i); ++i) {
    }
  }
  return i < static_cast<int>(list.size()) && !usable(i) ? i : -1;
}
}  // namespace

std::string Enemy::bodyTexture(const nlohmann::json& record) {
  if (!record.is_object()) return "enemies//";
  return "enemies/" + record.value("family", std::string()) + "/" + record.value("texture", std::string());
}

Enemy::Enemy(SpriteEntityManager* owner, const nlohmann::json& record, int cx, int cy, bool isBossEnemy)
    : Actor(owner, bodyTexture(record), cx, cy, Kind::Enemy) {
  data = record.is_object() ? MyUtils::clone(record) : nlohmann::json::object();
  // From here on `stats` is an object, so the health can be read and written by key below;
  // operator[] would throw on a text or a number.
  if (!data.contains("stats") || !data["stats"].is_object()) data["stats"] = nlohmann::json::object();
  const RecordFields fields(data);
  family = fields.text("family").value_or("");
  rarity = data.contains("rarity") ? fields.named<Rarity>("rarity") : Rarity::Common;
  stats.loadData(data["stats"]);
  setEffects();
  ai = std::make_unique<AI>(this, Kind::Hero);
  auto modules = data.find("ai");
  if (modules != data.end() && modules->is_string()) ai->addModules(modules->get<std::string>());
  const LevelManager& lm = world().level();
  if (!lm.bossLevel) image->visible = false;
  const double r = world().party().reset;
  const double floor = lm.currentLevel;
  // Reads `data` afresh at each call, so the two scalings below build on each other: a record of
  // 100 that becomes a champion and a boss at reset 2 goes to 600, then to 600 * 9 = 5400. A
  // missing or non-numeric health counts as 0.
  auto health = [this]() -> double {
    const auto& h = data["stats"]["health"];
    return h.is_number() ? h.get<double>() : 0;
  };
  // Strict bounds: champions need a reset level of at least 2 and a floor of at least 3.
  if (r > 1 && MyUtils::random() > 0.8 && floor > 2) {
    champion = true;
    data = MyUtils::clone(data);
    data["stats"]["health"] = health() * 6;
    stats.loadData(data["stats"]);
    data["name"] = "*" + data.value("name", std::string()) + "*";
  }
  if (isBossEnemy) {
    boss = true;
    data = MyUtils::clone(data);
    data["stats"]["health"] = health() * (r + 1) * (r + 1);
    stats.loadData(data["stats"]);
  }
  name = data.value("name", std::string());
  // Must follow both scalings, each of which loads the stats again.
  lifeMax = MyUtils::toInt(stats.health);
  life = lifeMax;
  lifeBar->update();
}

void Enemy::hurt(Actor& attacker) {
  LevelManager& level = world().level();
  // Compares the life from before this blow, since the base class handles the hit afterwards. On a
  // tie the earlier holder keeps the mark.
  Actor* record = level.currentLowestHealthEnemy.get();
  if (!record || record->life > life) level.currentLowestHealthEnemy = this;
  Actor::hurt(attacker);
}

void Enemy::heal(double amount, bool percent, bool sound) {
  Actor::heal(amount, percent, sound);
  LevelManager& level = world().level();
  // Only the holder of the mark can lose it by being healed. It passes to a wounded enemy that now
  // has less life, and stays here when there is none.
  if (level.currentLowestHealthEnemy.get() != this) return;
  for (Enemy* other : manager->enemies) {
    if (other->life < life && other->life < other->lifeMax) level.currentLowestHealthEnemy = other;
  }
}

void Enemy::die(Actor* killer) {
  Actor::die(killer);
  World& context = world();
  if (room) {
    auto& pop = room->population;
    // Sweeps out handles whose enemy no longer exists along with this one.
    pop.erase(std::remove_if(pop.begin(), pop.end(),
                             [this](const EntityHandle<Enemy>& member) {
                               Enemy* p = member.get();
                               return !p || p == this;
                             }),
              pop.end());
  }
  dropLoot();
  LevelManager& lm = context.level();
  Party& party = context.party();
  const double d = lm.currentDungeonIndex;
  // Level 10 in dungeon index 0 gives 10 points; in index 2 it gives (10 + 4) * 3 = 42.
  party.getExperience(MyUtils::toInt((level + 2 * d) * (d + 1)));
  // The object has to outlive this call: its name, level, key and boss flag are still read below.
  manager->delist(*this);
  // With the mark empty, the next enemy hurt takes it whatever its life.
  if (lm.currentLowestHealthEnemy.get() == this) lm.currentLowestHealthEnemy.reset();
  party.stats.add(Statistics::Count::EnemiesKilled);
  if (boss) party.stats.add(Statistics::Count::BossesKilled);
  context.feedback().trackEvent(name + " lvl." + std::to_string(level) +
                                    " - healTAPS: " + std::to_string(party.numHealTaps) +
                                    " - damageTAPS: " + std::to_string(party.numDamageTaps),
                                "KILL");
  if (key == kFinalBoss) playEnding();
}

std::string Enemy::drawDrop(std::optional<Rarity> dropRarity) const {
  const std::vector<std::string>* list = dropList(world(), family, dropRarity);
  // An empty list has to stop here, because size() - 1 would wrap round on an unsigned zero.
  if (!list || list->empty()) return "";
  const auto i = static_cast<size_t>(MyUtils::rndInt(0, static_cast<double>(list->size() - 1)));
  return (*list)[i];
}

void Enemy::dropGold(int cx, int cy) {
  const nlohmann::json& all = world().data();
  if (!all.contains("Items") || !all.at("Items").contains("gold_pile")) return;
  manager->make<Item>(MyUtils::clone(all.at("Items").at("gold_pile")), cx, cy);
}

void Enemy::dropItem(nlohmann::json record) {
  // Turned away before a UID is taken, so a missing record uses up no number.
  if (!record.is_object()) return;
  record["UID"] = world().party().lastItemUID++;
  manager->make<Item>(std::move(record), posX, posY);
}

void Enemy::dropLoot() {
  World& context = world();
  double roll = MyUtils::random();
  // The fixed 0.2 lies outside both gold ranges of dropFloorLoot() but inside its item range for a
  // party that has never reset, so the tutorial's enemies go for an item and no gold.
  if (context.party().tutorialState == TutorialState::Dungeon0) roll = 0.2;
  // The champion and boss loot below comes on top of this: a champion on an ordinary floor can
  // leave both.
  if (!context.level().bossLevel) dropFloorLoot(roll, rarity);
  if (champion) {
    dropGoldAround();
    nlohmann::json item = itemRecord(context.data(), drawDrop(rarity));
    if (item.is_object()) {
      const int F = context.level().currentLevel;
      const int itemLevel = static_cast<int>(F + MyUtils::lowRnd(1, 10, true));
      dropItem(ItemScaling::itemLevelUp(item, itemLevel, context.party().reset));
    }
  }
  if (boss) {
    dropGoldAround();
    dropBossLoot();
  }
}

void Enemy::dropFloorLoot(double roll, std::optional<Rarity> dropRarity) {
  World& context = world();
  const int d = context.level().currentDungeonIndex;
  const int r = context.party().reset;
  // One roll decides gold and item together. At reset 0 in an ordinary dungeon 0.05 gives both,
  // 0.5 an item, 0.68 nothing and 0.8 gold. After a reset the item needs a roll below 0.35, or
  // below 0.1 in Draco's lair. The End and the secret floor try for an item on every roll.
  if (roll < 0.1 || roll > 0.7) dropGold(posX, posY);
  if ((r == 0 && roll < 0.65) || (roll < 0.35 && d != world::kDracosLair) || roll < 0.1 || d == world::kTheEnd ||
      d == world::kSecretFloor) {
    nlohmann::json item = itemRecord(context.data(), drawDrop(dropRarity));
    if (item.is_object()) dropItem(ItemScaling::itemLevelUp(item, context.level().currentLevel, r));
  }
}

void Enemy::dropGoldAround() {
  for (int oy = -1; oy <= 1; ++oy) {
    for (int ox = -1; ox <= 1; ++ox) {
      const TileEntity* t = world().tileGrid().tiles.get(posX + ox, posY + oy).get();
      // Positions off the map have no tile and are passed over like walls. The enemy's own tile is
      // among the nine, so up to 18 piles can fall.
      if (!t || !t->walkable) continue;
      dropGold(posX + ox, posY + oy);
      dropGold(posX + ox, posY + oy);
    }
  }
}

void Enemy::dropBossLoot() {
  World& context = world();
  const nlohmann::json& all = context.data();
  const Rarity bossRarity = MyUtils::random() < 0.5 ? Rarity::Epic : Rarity::Legendary;
  const std::vector<std::string>* list = dropList(context, family, bossRarity);
  if (!list || list->empty()) return;
  const int i = wearableDrop(all, *list, static_cast<int>(MyUtils::rndInt(0, static_cast<double>(list->size() - 1))));
  if (i < 0) return;
  nlohmann::json item = itemRecord(all, (*list)[i]);
  const int F = context.level().currentLevel;
  const int itemLevel = static_cast<int>(F + MyUtils::lowRnd(3, 20, true));
  const int d = context.level().currentDungeonIndex;
  Party& party = context.party();
  // The flag is not set by the kill but in Hero::pickUpItemAt(), when a soulbound item is picked
  // up there. A drop left lying therefore does not use up the first time. The index is checked
  // because not every dungeon need have an entry.
  const bool first = d >= 0 && d < static_cast<int>(party.bosses.size()) && !party.bosses[d];
  nlohmann::json scaled = ItemScaling::itemLevelUp(item, itemLevel, party.reset, first);
  if (first) {
    scaled["soulbound"] = true;
    scaled["charges"] = 1;
  }
  dropItem(std::move(scaled));
}

void Enemy::playEnding() {
  // The calls below run seconds later, so they capture this pointer and copies of the texts, not
  // the enemy.
  World* context = &world();
  context->feedback().stopMusic(false);
  context->feedback().playMusic("end", false);
  const nlohmann::json& all = context->data();
  // A line missing from the data reads as "", which keeps the hero silent but still lets speak()
  // change the AI states.
  auto line = [&all](size_t i) -> std::string {
    auto lines = all.find("GameOverMsg");
    if (lines == all.end() || !lines->is_array() || lines->size() <= i) return "";
    const auto& l = lines->at(i);
    return l.is_string() ? l.get<std::string>() : "";
  };
  // Looks up the party and its first living hero when it runs, not when it is scheduled, so a hero
  // who falls in between is passed over. Without a state the heroes' AI is left as it is.
  auto speak = [context](const std::string& text, std::optional<AIState> state) {
    Party& p = context->party();
    if (state) {
      for (const auto& h : p.heroes) {
        if (h->ai) h->ai->state = *state;
      }
    }
    if (auto h = p.firstLivingHero(); h && !text.empty()) h->say(text);
  };
  // The world outlives its scheduler's calls; nothing here touches this enemy.
  platform::Juggler& juggler = context->juggler();
  // Times count from the death. The heroes wait from second 3 until the third line sets them to
  // Idle at second 11.
  juggler.delayedCall([speak, text = line(0)] { speak(text, AIState::Wait); }, 3);
  juggler.delayedCall([speak, text = line(1)] { speak(text, std::nullopt); }, 7);
  juggler.delayedCall([speak, text = line(2)] { speak(text, AIState::Idle); }, 11);
  juggler.delayedCall([speak, text = line(3)] { speak(text, std::nullopt); }, 15);
  // The run is won and the end map has no way on: the party goes home, as
  // after a boss floor, unless something else has taken it away already.
  juggler.delayedCall(
      [context] {
        if (context->flow().inDungeon() && context->level().currentDungeonIndex == world::kTheEnd)
          context->flow().goBase();
      },
      kHomeAfterEnding);
}

bool Enemy::lastOfRoom() const {
  // A boss without a room never counts as the last one, even when it stands alone.
  if (!room) return false;
  for (const auto& member : room->population) {
    Enemy* p = member.get();
    if (p && p != this && p->alive()) return false;
  }
  return true;
}

void Enemy::updateGraphics() {
  Actor::updateGraphics();
  const double t = tick;
  const Sway& sway = swayAt(tick);
  image->x += static_cast<float>(sway.mid * 0.1 + sway.slow * 0.05);
  image->y += static_cast<float>(sway.fast * 0.1 + sway.mid * 0.05);
  if (dead) return;
  // A champion boss wears its boss's look: set every tick, the champion's
  // size would hold back the looks that ease toward theirs.
  if (!boss) {
    if (champion) image->setScale(1.4f);
    return;
  }
  if (key == "floating_skull") {
    // The goal swings between 1.4 and 1.6, and the offset of 2 in the sine keeps width and height
    // out of step, so the skull wobbles instead of pulsing evenly.
    image->scaleX = ease(image->scaleX, static_cast<float>(1.5 + std::sin(t * 0.2) * 0.1), 0.15f);
    image->scaleY = ease(image->scaleY, static_cast<float>(1.5 + std::sin(t * 0.2 + 2) * 0.1), 0.15f);
  } else if (key == "death_lich") {
    image->setScale(ease(image->scaleX, 1.5f, 0.05f));
  } else if (key == "fallen_king" && lastOfRoom()) {
    // More than a look: the attack modifier is added again at each update while the king is alone,
    // so his fighting strength depends on this method being called.
    statModifier.add(Modifier::AttackDamage, 1, 5);
    image->setScale(ease(image->scaleX, 2.5f, 0.2f));
  } else {
    image->setScale(1.75f);
  }
}

void Enemy::onBodyTapped() {
  if (!alive()) return;
  Party& party = world().party();
  ++party.numDamageTaps;
  party.stats.add(Statistics::Count::EnemyTaps);
  if (ai) ai->state = AIState::Attack;
  const int32_t amount = party.tapDamageAmount();
  // A tap equal to the remaining life kills too: 30 against 30 goes straight to die(), with the
  // party's first hero as the killer. Only smaller taps go through damage().
  if (life <= amount) {
    die(party.firstHero());
  } else {
    damage(amount);
  }
}
