#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flow/TutorialState.h"
#include "world/WorldConstants.h"

class Director;
class Hero;
class Wallet;
class Cursor;
class InventoryGrid;

// Everything that belongs to the player rather than to a floor: the party, the
// gold, the tap power, the unlock record, the boss trophies, the reset level,
// the options and the tutorial progress.
class Player {
 public:
  explicit Player(Director* director);
  ~Player();

  Director* director;
  std::vector<std::shared_ptr<Hero>> heroes;
  std::unique_ptr<Wallet> wallet;
  std::unique_ptr<Cursor> cursor;
  std::unique_ptr<InventoryGrid> inventory;
  double gold = 0;  // mirrors the wallet's gold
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
  int32_t lastItemUID = 0;
  bool inventoryPause = false;
  bool screenshake = true;
  bool shader = false;
  int32_t tutorial = -1;
  TutorialState tutorialState = TutorialState::Ended;
  // The tap-power panel's two texts (level, price).
  std::string clickPowerLevelText, clickPowerPriceText;
  // The last refusal spoken by the party ("Not enough gold"), for the dump.
  std::string lastSpeech;

  std::shared_ptr<Hero> createHero(const std::string& key = "warrior");
  void deployHeroesAt(int x, int y, bool revive = false);
  std::shared_ptr<Hero> firstLivingHero() const;
  // The party's first hero (the warrior), dead or alive; null with no party.
  Hero* firstHero() const { return heroes.empty() ? nullptr : heroes.front().get(); }
  std::shared_ptr<Hero> firstDeadHero() const;
  int partySize() const { return static_cast<int>(heroes.size()); }
  void getGold(double amount);
  void getExperience(int32_t amount);
  double clickPowerPrice() const { return static_cast<double>(clickPower) * clickPower * 300; }
  void setNextClickPower();
  void upgradeClickPower();
  void everybodyDead();
  void nextFloor();
  void resetBosses() { bosses.assign(world::kBossDungeons, false); }
  void resetData(bool clearAll = false);
  void raiseResetLevel();
  // The prestige reset: everything is sold and spent on tap power, progress
  // starts over, the heroes keep their levels and get their first equipment
  // back, and the reset level rises (the first time without asking).
  void prestigeReset();
  double tapHealAmount() const { return clickHeal * (1 + 0.065 * clickPower * clickPower); }
  int32_t tapDamageAmount() const {
    return static_cast<int32_t>(clickDamage + clickDamage * (1 + 0.15 * clickPower * clickPower));
  }
  // The first living hero (or the warrior when `warrior` is set) says the text.
  void sayFirstHero(const std::string& text, bool warrior = false);
  void update();
};
