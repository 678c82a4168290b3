#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "actors/Party.h"

class Director;
class Wallet;
class Cursor;

// Everything that belongs to the player rather than to a floor: the party
// (heroes, inventory, unlock record, trophies, reset level, options and
// tutorial progress), the purse, the tap-power panel's texts and the glove.
class Player : public Party {
 public:
  explicit Player(Director* director);
  ~Player() override;

  Director* director;
  // The purse holds the gold.
  std::unique_ptr<Wallet> wallet;
  std::unique_ptr<Cursor> cursor;
  // The tap-power panel's two texts (level, price).
  std::string clickPowerLevelText, clickPowerPriceText;

  double gold() const override;
  void getGold(double amount) override;
  void everybodyDead() override;
  void nextFloor() override;
  void prestigeReset() override;

  void setNextClickPower();
  void upgradeClickPower();
  void resetData(bool clearAll = false);
  void raiseResetLevel();
  void update();

  // The HUD's visibility rules. HUD hook: the tap-power panel, the auto-sell
  // control, the sound, pause and auto-raid buttons take their alphas here;
  // today they act on the HUD layer's children as a whole.
  // Leaving the title: with the tutorial done every control is shown.
  void showHUDForStart();
  // The title screen keeps the HUD hidden.
  void hideHUDOnTitle();
  // A new floor shows the HUD again when the tutorial had hidden it.
  void showHUDOnNextFloor();
  // Automatic re-entry off, as its button does it (with its sound).
  void switchAutoRaidOff();
};
