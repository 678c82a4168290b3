/*
 * Keeps a hero's derived state in step with what it wears and what happens to it. updateStats()
 * rebuilds stats, AI modules and worn effects from the record, the level and the equipment, so a
 * change made directly to them lasts only until its next call. Hits, heals and deaths wrap the
 * base class and bring the portrait, the tappable state and the level's mark of the hero with the
 * lowest health up to date. Pick-ups and potions work on the party's inventory, with a running
 * drag held back meanwhile.
 */
#include "actors/Hero.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "actors/Effect.h"
#include "actors/Item.h"
#include "actors/Party.h"
#include "items/InventoryGrid.h"
#include "items/ItemScaling.h"
#include "items/ItemView.h"
#include "platform/display/Container.h"
#include "platform/display/Image.h"
#include "platform/particles/ParticleEmitter.h"
#include "core/ImagePool.h"
#include "core/MyUtils.h"
#include "core/RecordFields.h"
#include "world/Feedback.h"
#include "world/LevelManager.h"
#include "world/SpriteEntityManager.h"
#include "world/TileEntityManager.h"
#include "world/World.h"
#include "world/WorldConstants.h"
#include "world/WorldFlow.h"

using nlohmann::json;

namespace {
constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kOrange = 0xFF6600;

std::string textureOf(const json& record) {
  return record.is_object() ? record.value("texture", std::string()) : std::string();
}

// The starting items of each class, by hero name: Items key and slot.
struct StartingItem {
  const char* hero;
  const char* item;
  const char* slot;
};
// A hero may have several rows, one for each slot; the Archer and the Necro have two.
constexpr StartingItem kStartingItems[] = {
    {"Warrior", "ring_looter", "ring1"}, {"Healer", "ring_heal", "ring1"}, {"Archer", "ring_ranger", "ring1"},
    {"Archer", "weapon_bow", "weapon"},  {"Necro", "ring_night", "ring1"}, {"Necro", "boots_assassin", "boots"},
};
}  // namespace

Hero::Hero(SpriteEntityManager* owner, const json& record, int cx, int cy)
    : Actor(owner, textureOf(record), cx, cy, Kind::Hero) {
  data = record.is_object() ? record : json::object();
  name = RecordFields(data).text("name").value_or("");
  overlay = std::make_shared<platform::Container>();
  overlay->touchable = false;
  bodyImage->addChild(overlay);
  // Has to exist before updateStats(), which clears and refills the AI's modules.
  ai = std::make_unique<AI>(this, Kind::Enemy);
  if (party().makePanel) portrait = party().makePanel(*this);
  updateStats();
  // updateStats() only keeps the old share of life, so a new hero is filled up here.
  life = lifeMax;
  lifeBar->update();
  setTappable(false);
  getInitialEquipment();
}

Hero::~Hero() = default;

Party& Hero::party() const { return world().party(); }

// May be null; drinkPotion() checks for it.
InventoryGrid* Hero::inventory() const { return party().inventory.get(); }

// ---------------------------------------------------------------- equipment and stats

void Hero::getInitialEquipment() {
  const json& all = world().data();
  auto found = all.find("Items");
  if (found == all.end() || !found->is_object()) return;
  const json& items = *found;
  const int floor = world().level().currentLevel;
  const int resetLevel = party().reset;
  for (const StartingItem& start : kStartingItems) {
    if (name != start.hero || !items.contains(start.item)) continue;
    json item = ItemScaling::itemLevelUp(items.at(start.item), floor, resetLevel);
    // The slot index is dereferenced unchecked, so each slot name in the table must be one that
    // Equipment knows. The ledger below records only items that were really put on.
    if (!equipment.equip(item, *Equipment::slotToIndex(start.slot))) continue;
    party().ledger.arrived(equipment.map[start.slot], ItemLedger::Entry::StartingGear);
  }
}

void Hero::resetStats() {
  auto base = data.find("stats");
  // Starts from the record's own stats, so bonuses from an earlier calculation do not pile up.
  stats.loadData(base != data.end() ? *base : json::object());
  ai->modules.clear();
  const int levels = level;
  // Goes back to level 0 and gains all levels again, which puts their growth on top of the fresh
  // stats. Passing false marks them as not newly earned, so levelUp() sends no event.
  level = 0;
  levelUp(levels, false);
  // Worn effects and modules are gone after this; updateStats() puts them back from the equipment.
  clearEffects();
}

void Hero::updateStats() {
  // Taken before the reset, while life and maximum still belong together: 50 of 100 becomes 60
  // when the new maximum is 120. A maximum of 0, as before the first calculation, counts as full.
  const double share = lifeMax > 0 ? static_cast<double>(life) / lifeMax : 1.0;
  resetStats();
  for (const Equipment::Slot& slot : Equipment::slots()) {
    const json* item = equipment.getItem(slot.name);
    if (!item) continue;
    const ItemView worn(*item);
    const json& bonus = worn.stats();
    if (bonus.is_object()) {
      for (const auto& [stat, value] : bonus.items()) stats.add(stat, value);
    }
    // Worn effects start over, with fresh cool-downs, at every recalculation.
    const json& list = worn.effectList();
    if (list.is_array()) {
      for (const json& entry : list) {
        if (auto effect = Effect::fromEntry(*this, entry)) effectList.push_back(effect);
      }
    }
    const std::string module = worn.ai();
    if (!module.empty()) ai->addModule(module);
  }
  // Comes after the equipment loop, so that health from worn items counts in the maximum.
  lifeMax = MyUtils::toInt(baseHealth + stats.health);
  life = std::min(MyUtils::toInt(lifeMax * share + 0.5), lifeMax);
  // A sliver of life kept over a much smaller maximum still leaves the living alive.
  if (!dead) life = std::max(life, 1);
  lifeBar->update();
  // Adds to the stat in place; doing it twice without resetStats() in between would count the base
  // damage twice.
  stats.setTo(Stat::AttackDamage, stats.attackDamage + baseAttackDamage);
  if (portrait) {
    portrait->setHealth();
    portrait->setExtended();
  }
}

void Hero::updateOverlay() {
  ImagePool& pool = world().images();
  // The children are about to change, so the flattened state is undone first and restored at the
  // end on mobile.
  if (overlay->isFlattened()) overlay->unflatten();
  // Each image goes back to the pool under the picture it was taken for, which is why the list
  // keeps both. This comes before the new images are drawn, so unchanged equipment can get its old
  // ones again.
  for (auto& [picture, image] : overlayImages_) pool.add(image, picture);
  overlayImages_.clear();
  overlay->removeChildren();
  for (const Equipment::Slot& slot : Equipment::slots()) {
    // Matches any slot whose name contains "ring"; rings are not drawn on the body.
    if (std::string(slot.name).find("ring") != std::string::npos) continue;
    const json* item = equipment.getItem(slot.name);
    if (!item) continue;
    const std::string picture =
        "overlayItems/" + ItemView(*item).familyName() + "/" + ItemView(*item).texture();
    auto image = pool.getImage(picture);
    image->touchable = false;
    overlay->addChild(image);
    overlayImages_.emplace_back(picture, image);
  }
  if (world().isMobile()) overlay->flatten();
}

// ---------------------------------------------------------------- the inventory

void Hero::storeItem(const json& record, bool sort) {
  party().storeItem(record, sort);
}

void Hero::pickUpItemAt(int cx, int cy) {
  World& context = world();
  if (!context.tileGrid().tiles.get(cx, cy)) return;
  Party& p = party();
  // An item being dragged out of the inventory goes back to its place (the
  // pick-up may rearrange the cells) and is picked up again at the end.
  p.holdDrag();
  const double r = p.reset;
  const double floor = context.level().currentLevel;
  const int dungeon = context.level().currentDungeonIndex;
  bool tookAny = false;
  // From the last item to the first; a taken one leaves the list at once
  // (its entry stays until the sweep), so the walk needs no copy.
  manager->items.walkBackwards([&](Item* item, size_t) {
    // A picked item can still be met here until the sweep, and must not be counted twice.
    if (item->posX != cx || item->posY != cy || item->isPicked()) return;
    const json& record = item->data;
    if (ItemView(record).name() == "Gold Coins") {
      // At reset 1, floor 10 and dungeon index 1 this is 500 + 1500 + 16 * 100 * 8 = 14800.
      p.getGold(500 + 1500 * r * r + 16 * floor * floor * std::pow(dungeon + 1, 3));
    } else if (r > 0 && autoSold(record, p.autoSellLevel)) {
      p.sellRecord(record, "");
      p.ledger.left(record, ItemLedger::Exit::AutoSold);
    } else {
      p.ledger.arrived(record, ItemLedger::Entry::PickedUp);
      storeItem(record);
      // Picking up a soulbound item settles the boss of this dungeon: Enemy::dropBossLoot() reads
      // the flag and makes no further soulbound drop.
      if (ItemScaling::isSoulbound(record) && dungeon >= 0 && dungeon < static_cast<int>(p.bosses.size()))
        p.bosses[dungeon] = true;
    }
    // Last of the steps on the item, because `record` refers to data inside it.
    item->pickUp();
    sleep = 20;
    tookAny = true;
  });
  p.resumeDrag();
  // Picking up the secret floor's treasure sends the party home. Going home
  // clears the floor, so it waits until every item here is taken.
  if (tookAny && dungeon == world::kSecretFloor) {
    context.flow().goBase();
    context.flow().sayLater("What just happened?", 1);
  }
}

void Hero::joinParty() {
  auto& members = world().party().heroes;
  if (std::find(members.begin(), members.end(), this) == members.end()) members.push_back(this);
}

bool Hero::autoSold(const json& record, int autoSellLevel) {
  // Potions and scrolls carry no level: they always go to the inventory.
  const json& level = ItemView(record).level();
  // The item's level must lie below the limit: with a limit of 25 a level 24 item is sold and a
  // level 25 one kept. Mirrors and soulbound items are kept at any level.
  return level.is_number() && autoSellLevel > level.get<double>() && ItemView(record).texture() != "mirror" &&
         !ItemScaling::isSoulbound(record);
}

bool Hero::moveTo(int cx, int cy) {
  // Collects from the target tile before the base class tries the move, whatever that move then
  // returns.
  pickUpItemAt(cx, cy);
  return Actor::moveTo(cx, cy);
}

void Hero::drinkPotion() {
  InventoryGrid* grid = inventory();
  if (!grid) return;
  // The plain potion goes first; the great one is used only when there is none.
  std::optional<Cell> cell = grid->find("Healing Potion");
  if (!cell) cell = grid->find("Great Healing");
  if (!cell) return;
  // As in pickUpItemAt: the drag is set aside while the potion leaves its cell.
  world().party().holdDrag();
  // The list and the ledger entry are read from the cell, so both come before takeOne(), which may
  // empty it. Only the first effect is cast, and the potion is used up even if the cast reports
  // that nothing took hold.
  const json& list = ItemView(grid->at(cell->x, cell->y)).effectList();
  if (list.is_array() && !list.empty()) {
    const ItemEffect first = ItemView::effect(list[0]);
    Effect::castOnce(*this, first.type, first.amount);
  }
  party().ledger.leftOne(grid->at(cell->x, cell->y), ItemLedger::Exit::Drunk);
  grid->takeOne(cell->x, cell->y);
  world().party().resumeDrag();
}

// ---------------------------------------------------------------- hits, healing and death

void Hero::hurt(Actor& attacker) {
  // Runs on the life from before the blow, so a potion drunk here heals ahead of the damage.
  beforeHit();
  Actor::hurt(attacker);
  // For a dead hero afterDeath() does the refresh.
  if (!dead) refreshHealth();
}

void Hero::heal(double amount, bool percent, bool sound) {
  Actor::heal(amount, percent, sound);
  afterHeal();
}

void Hero::lifeSteal(double dealt) {
  Actor::lifeSteal(dealt);
  refreshHealth();
}

void Hero::die(Actor* killer) {
  Actor::die(killer);
  afterDeath();
}

void Hero::beforeHit() {
  setTappable(true);
  EntityHandle<Actor>& lowest = world().level().currentLowestHealthHero;
  Actor* record = lowest.get();
  // The mark moves here when nobody holds it, or when its holder has more life, is back at full
  // health or is dead.
  if (!record || record->life > life || record->life >= record->lifeMax || record->dead)
    lowest = this;
  // The limit is strict: 39 of 100 drinks, 40 of 100 does not.
  if (ai->hasModule(AIModule::Potion) && lifeMax > 0 && static_cast<double>(life) / lifeMax < 0.4) drinkPotion();
}

void Hero::afterHeal() {
  EntityHandle<Actor>& lowest = world().level().currentLowestHealthHero;
  // Only the holder can lose the mark by healing; it goes to a living, wounded hero with less
  // life, if there is one.
  if (lowest.get() == this) {
    for (Hero* other : party().heroes) {
      if (other->alive() && other->life < life && other->life < other->lifeMax) lowest = other;
    }
  }
  if (life >= lifeMax) setTappable(false);
  refreshHealth();
}

void Hero::afterDeath() {
  World& context = world();
  WorldFlow& flow = context.flow();
  refreshHealth();
  flow.heroFell(this);
  const json& all = context.data();
  auto lines = all.find("DieMsg");
  if (lines != all.end() && lines->is_array() && !lines->empty()) {
    const int i = static_cast<int>(MyUtils::cosmeticRndInt(0, static_cast<double>(lines->size()) - 1));
    const std::string text = flow.message("DieMsg", i);
    if (!text.empty()) {
      context.feedback().floatText(text, image->x + image->width() / 2 - 15, image->y - image->height() - 5, 24, 60,
                                   0xFFFFFF, false);
    }
  }
  // Asks the manager's heroes, not the party's list. This hero already counts as dead, since the
  // base class has handled the death before.
  const bool partyDead =
      std::none_of(manager->heroes.begin(), manager->heroes.end(), [](const auto& h) { return h->alive(); });
  if (partyDead) context.party().everybodyDead();
  EntityHandle<Actor>& lowest = context.level().currentLowestHealthHero;
  if (lowest.get() == this) lowest.reset();
}

// ---------------------------------------------------------------- life, levels and taps

void Hero::levelUp(int levels, bool counted) {
  Actor::levelUp(levels, counted);
  if (portrait) {
    portrait->setHealth();
    portrait->setExperience();
    portrait->setExtended();
  }
  // resetStats() gains the levels again with `counted` false; without this test each change of
  // equipment in a dungeon would be reported as a level-up.
  if (!counted || !world().flow().inDungeon()) return;
  world().feedback().trackEvent(name + " (" + std::to_string(level) + ")", "LEVEL UP");
}

void Hero::getExperience(double points) {
  Actor::getExperience(points);
  if (portrait) portrait->setExperience();
}

void Hero::revive() {
  Actor::revive();
  lifeBar->update();
  refreshHealth();
  if (!isHurt()) setTappable(false);
}

void Hero::fullHeal() {
  // Sets the life directly, past heal(), so the lowest-health mark may stay on this hero.
  // beforeHit() allows for that by replacing a holder at full health.
  life = lifeMax;
  refreshHealth();
  lifeBar->update();
  setTappable(false);
}

void Hero::refreshHealth() {
  if (portrait) portrait->setHealth();
}

void Hero::setTappable(bool on) {
  // Both objects are switched together; tappable() needs both to be on.
  bodyImage->touchable = on;
  image->touchable = on;
}

bool Hero::tappable() const { return bodyImage->touchable && image->touchable; }

void Hero::onBodyTapped() {
  if (!isHurt()) return;
  Party& p = party();
  ++p.numHealTaps;
  p.stats.add(Statistics::Count::HeroTaps);
  // This goes through the hero's own heal(), so the tap that fills the last of the life also ends
  // the tapping.
  heal(p.tapHealAmount());
  if (particleHeal && !particleHeal->isEmitting()) {
    particleHeal->emitterX = image->x;
    particleHeal->emitterY = image->y - image->height() / 2;
    particleHeal->start(0.005);
  }
}

void Hero::removeAndLock(ItemLedger::Exit why) {
  // The worn items are written off while the equipment still holds them.
  for (const auto& [slot, record] : equipment.map) party().ledger.left(record, why);
  remove();
  if (portrait) portrait->remove();
  manager->discard(*this);
  // party() still reaches the world through this hero, so discard() must not have destroyed it
  // yet.
  std::erase(party().heroes, this);
}

// ---------------------------------------------------------------- the look

void Hero::updateGraphics() {
  Actor::updateGraphics();
  platform::DisplayObject* body = bodyImage->numChildren() > 0 ? bodyImage->getChildAt(0).get() : nullptr;
  if (body) {
    // Worn pictures take over the body's colour, so a flash on the body covers the whole hero.
    // This runs before the tints below, which therefore reach them at the next update at the
    // earliest.
    for (int i = 0; i < overlay->numChildren(); ++i) overlay->getChildAt(i)->color = body->color;
  }
  if (world().flow().inDungeon() && ai->state != AIState::Wait) {
    const Sway& sway = swayAt(tick);
    image->x += static_cast<float>(sway.mid * 0.05 + sway.slow * 0.03);
    image->y += static_cast<float>(sway.fast * 0.05 + sway.mid * 0.03);
  }
  // Timed modifiers show: stronger blows in orange, protection makes the hero
  // bigger, a slowing spell smaller (the dying body has its own look).
  if (!dead) {
    // A duration above 1 puts the look on and exactly 1, the last tick, takes it off. At 0 nothing
    // is touched, which leaves colour and scale to others. A red body is left alone throughout.
    const int strength = statModifier.duration(Modifier::AttackDamage);
    if (body && body->color != kRed) {
      if (strength > 1) body->color = kOrange;
      if (strength == 1) body->color = kWhite;
    }
    const int protection = statModifier.duration(Modifier::Protection);
    // An amount of 0.4 gives a scale of 1.2 here and 0.8 for the slowing below. With both running
    // the slowing wins, because it is set later.
    if (protection > 1) image->setScale(static_cast<float>(1 + statModifier.amount(Modifier::Protection) * 0.5));
    if (protection == 1) image->setScale(1);
    const int slow = statModifier.duration(Modifier::MoveSpeed);
    if (slow > 1) image->setScale(static_cast<float>(1 - statModifier.amount(Modifier::MoveSpeed) * 0.5));
    if (slow == 1) image->setScale(1);
  }
  equipment.update();
}
