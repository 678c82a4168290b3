#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "actors/Statistics.h"
#include "actors/TutorialState.h"
#include "items/ItemLedger.h"
#include "world/WorldConstants.h"

class Hero;
class HeroPanel;
class InventoryGrid;
class World;

// The player as the world sees it: the heroes, the inventory, the unlock
// record, the boss trophies, the reset level, the tap power, the options and
// the tutorial progress, with the helpers that only need the heroes. What
// belongs to the game's flow (the purse, the end of a raid, going down, the
// prestige reset) is left to the player.
class Party {
 public:
  explicit Party(World& world);
  virtual ~Party();

  World& world;
  // The party's heroes, in joining order; the sprite manager owns them, and
  // a hero leaves this list before it is freed.
  std::vector<Hero*> heroes;
  std::unique_ptr<InventoryGrid> inventory;
  int32_t dungeons = 100000;
  std::vector<bool> bosses = std::vector<bool>(world::kBossDungeons, false);
  int32_t reset = 0;
  int32_t clickDamage = 6;
  int32_t clickHeal = 6;
  int32_t clickPower = 1;
  int32_t autoSellLevel = 0;
  bool autoRaid = false;
  int32_t lastDungeonIndex = 0;
  bool goingNext = false;
  // The next item identity: every record gets one once, from here.
  int64_t lastItemUID = 0;
  bool inventoryPause = false;
  bool screenshake = true;
  bool shader = false;
  int32_t tutorial = -1;
  TutorialState tutorialState = TutorialState::Intro;
  // The last refusal spoken by the party ("Not enough gold"), for the dump.
  std::string lastSpeech;
  // The player's taps so far, on hurt heroes and on enemies (for the tracker).
  int32_t numHealTaps = 0, numDamageTaps = 0;
  // Where the items went since start-up (and where they came from).
  ItemLedger ledger;
  // What the player has done, over the whole game and since the last reset (saved).
  Statistics stats;

  // Builds a new hero's portrait panel (set by the player, who has the interface); none when unset.
  std::function<std::unique_ptr<HeroPanel>(Hero&)> makePanel;

  // The flow's part.
  // The gold in the purse.
  virtual double gold() const = 0;
  // A whole number of gold into the purse (payments are negative), shown over the first living hero.
  virtual void getGold(double amount) = 0;
  // The last hero fell: the raid is over.
  virtual void everybodyDead() = 0;
  // The party reached the down stairs.
  virtual void nextFloor() = 0;
  // Everything is sold and spent on tap power, progress starts over, the
  // heroes keep their levels and get their first equipment back, and the
  // reset level rises (the first time without asking).
  virtual void prestigeReset() = 0;
  // Buys the next tap-power level when the gold allows, else the warrior refuses.
  virtual void upgradeClickPower() = 0;

  // The interface's part: the few moments of the world the player's panels,
  // drag and tutorial hear of. A party without an interface has no panel
  // open and lets them pass.
  // The inventory panel is open (the portraits stand higher, stored items are not sorted in).
  virtual bool inventoryOpen() const { return false; }
  virtual void closeInventory() {}
  // A pick-up or a potion may rearrange the inventory under a drag: the drag
  // is set aside before and taken up again after, on the widget that then
  // holds the item.
  virtual void holdDrag() {}
  virtual void resumeDrag() {}
  // The tutorial hears that an item was picked up off the floor, and that an
  // item went onto a hero.
  virtual void tutorialItemPickedUp() {}
  virtual void tutorialEquipped() {}

  Hero* createHero(const std::string& key = "warrior");
  void deployHeroesAt(int x, int y, bool revive = false);
  Hero* firstLivingHero() const;
  // The party's first hero (the warrior), dead or alive; null with no party.
  Hero* firstHero() const { return heroes.empty() ? nullptr : heroes.front(); }
  Hero* firstDeadHero() const;
  int partySize() const { return static_cast<int>(heroes.size()); }
  void getExperience(int32_t amount);
  double clickPowerPrice() const { return static_cast<double>(clickPower) * clickPower * 300; }
  void resetBosses() { bosses.assign(world::kBossDungeons, false); }
  double tapHealAmount() const { return tapHealAt(clickPower); }
  int32_t tapDamageAmount() const { return tapDamageAt(clickPower); }
  // What a tap heals and deals at a tap-power level (the panel shows the next level's).
  double tapHealAt(int32_t level) const { return clickHeal * (1 + 0.065 * level * level); }
  int32_t tapDamageAt(int32_t level) const {
    return static_cast<int32_t>(clickDamage + clickDamage * (1 + 0.15 * level * level));
  }
  // Sells a record for its price: the sale is reported in the usage category
  // (none for a sale nobody reports) with the gold held before it, and the
  // price goes into the purse.
  void sellRecord(const nlohmann::json& record, const std::string& category);
  // Heard after every sale, with the gold it brought (the play statistics).
  std::function<void(const nlohmann::json& record, double credited)> onSold;
  // Stores a record in the inventory (sorting afterwards when asked and the
  // panel is closed); when no cell takes it, it is sold for its price and the
  // first hero of the party says "Inventory full". A soul-linked item is
  // kept: the item that made room for it is sold instead, with the same words.
  void storeItem(const nlohmann::json& record, bool sort = true);
  // The first living hero (or the warrior when `warrior` is set) says the text.
  void sayFirstHero(const std::string& text, bool warrior = false);
};
