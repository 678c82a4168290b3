#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "actors/Party.h"
#include "flow/AwayClock.h"

class Director;
class Wallet;
class Cursor;
class HudControls;
class Combinator;
class CombinatorPanel;
class Inventory;
class ItemBoard;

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
  // The tap-power panel, the auto-sell control and the button row.
  std::unique_ptr<HudControls> hud;
  // The combining slots and their panel.
  std::unique_ptr<Combinator> combinator;
  std::unique_ptr<CombinatorPanel> combinatorPanel;
  // The panels the item widgets work with, and the inventory panel over the
  // party's record grid.
  std::unique_ptr<ItemBoard> itemBoard;
  std::unique_ptr<Inventory> inventoryPanel;
  // The tap-power panel's two texts (level, price).
  std::string clickPowerLevelText, clickPowerPriceText;

  double gold() const override;
  void getGold(double amount) override;
  void everybodyDead() override;
  void nextFloor() override;
  void prestigeReset() override;

  void setNextClickPower();
  void upgradeClickPower() override;
  bool inventoryOpen() const override;
  void closeInventory() override;
  void holdDrag() override;
  void resumeDrag() override;
  void tutorialItemPickedUp() override;
  void tutorialEquipped() override;
  // Pays for the combining panel's preview and stores the new item; without
  // the gold (or a preview) the first hero says so.
  void combine();
  // A record back into the inventory; a full one sells it and credits the gold.
  void returnToInventory(const nlohmann::json& record, bool sort = true);
  // Leaving the title screen: which HUD controls show, and the combining
  // panel made available once the player has reset.
  void resize();
  void resetData(bool clearAll = false);
  void raiseResetLevel();
  // The inventory's records were replaced as a whole (a saved game loaded or
  // deleted): the panel rebuilds its item widgets from the records.
  void inventoryReloaded();
  // Every hero's portrait shows its equipment; with `extended` its combat values too.
  void openEquipment(bool extended = false);
  // Every hero's portrait folds down to its top strip.
  void closeExtended();
  // The new heroes' portraits and the item widgets' hooks into them.
  void connectPortraits();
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
  // Automatic re-entry on, as its button does it: from the base the raid starts at once.
  void switchAutoRaidOn();

  // When the game was left, as the saves write it and the last one read said.
  AwayClock awayClock;
};
