#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "actors/Actor.h"
#include "actors/HeroPanel.h"
#include "items/Equipment.h"

namespace platform {
class Container;
class Image;
}  // namespace platform
class InventoryGrid;
class Party;

// A hero of the party, made from a Heroes record. Its stats are rebuilt from
// the record, its level and its equipment whenever the equipment changes; it
// starts with the equipment of its class, picks up the loot it walks over,
// drinks healing potions when it has the habit, keeps the party's most hurt
// hero known to the healers, wears its equipment's pictures over its body,
// and its body takes taps (tap to heal) only while it is hurt.
class Hero : public Actor {
 public:
  Hero(SpriteEntityManager* manager, const nlohmann::json& record, int x, int y);
  ~Hero() override;

  // The ten slots.
  Equipment equipment{this};
  // The hero's panel at the bottom of the screen, built by the interface;
  // null where the presentation builds none.
  std::unique_ptr<HeroPanel> portrait;
  // Added to the health stat to give the maximum life, and to the damage.
  int baseHealth = 1;
  int baseAttackDamage = 1;
  // Pictures of the worn equipment, drawn over the body.
  std::shared_ptr<platform::Container> overlay;

  // Puts on the starting items of the hero's class, brought to the current
  // floor and the player's reset level.
  void getInitialEquipment();
  // Takes the loot lying on that tile: coins become gold, other items go to
  // the inventory or, below the auto-sell level, are sold on the spot.
  void pickUpItemAt(int x, int y) override;
  void joinParty() override;
  // Picks up what lies at the destination, then steps.
  bool moveTo(int x, int y) override;

  // The Actor handling, with the hero's share (beforeHit, afterHeal, afterDeath).
  void hurt(Actor& attacker) override;
  void heal(double amount, bool percent = false, bool sound = true) override;
  void lifeSteal(double dealt) override;
  void die(Actor* killer = nullptr) override;
  void levelUp(int levels = 1, bool counted = true) override;
  void getExperience(double points) override;
  void revive() override;
  void updateGraphics() override;

  // Life to the maximum.
  void fullHeal();
  // Drinks one healing potion from the inventory, the lesser kind first; nothing without one.
  void drinkPotion();

  // The record's stats plus one growth step per level; modules and effects emptied.
  void resetStats();
  // The full recalculation: record, level and the worn items (stats, effects,
  // AI modules); the share of life left is kept.
  void updateStats();
  // Redraws the pictures of the worn items (rings have none) over the body.
  void updateOverlay();
  // Out of the world, the sprite manager's hero list and the party, for good;
  // what the hero wore goes with them (noted in the ledger under `why`).
  void removeAndLock(ItemLedger::Exit why = ItemLedger::Exit::HeroLeft);

  // The portrait's life bar and health text follow the life.
  void refreshHealth();
  // Lets the body take taps (tap to heal) or not.
  void setTappable(bool on);
  bool tappable() const;
  bool isHurt() const { return !dead && life < lifeMax; }

  // The party's inventory; nullptr while the player has none.
  InventoryGrid* inventory() const;
  // Stores a record in the inventory; when no cell takes it, it is sold for
  // its price and the first hero of the party says so.
  void storeItem(const nlohmann::json& record, bool sort = true);

 protected:
  void onBodyTapped() override;
  // The hero's share of being hit, healed and killed, run by the overrides
  // above: before the actor's hit handling, after its healing and its death.
  // Being hit: taps come back, the party's most hurt hero is noted, a hero
  // with the "potion" habit drinks below 40% life.
  void beforeHit();
  // Healed: the most hurt hero is looked for again; full life ends the taps.
  void afterHeal();
  // Dead: remembered by the flow, a last word floats up, the raid ends
  // with the last living hero, and the most hurt hero is forgotten.
  void afterDeath();

 private:
  // The world's party (there always is one).
  Party& party() const;
  // Whether a picked-up item is sold on the spot at this auto-sell level
  // (once the reset level allows it): levelled items below the level, never
  // mirrors, soulbound items or items without a level.
  static bool autoSold(const nlohmann::json& record, int autoSellLevel);
  // What the overlay shows, with the pool names the pictures go back under.
  std::vector<std::pair<std::string, std::shared_ptr<platform::Image>>> overlayImages_;
};
