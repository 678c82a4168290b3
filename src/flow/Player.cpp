#include "flow/Player.h"

#include <cmath>
#include <optional>

#include "actors/Hero.h"
#include "flow/Confirm.h"
#include "flow/Director.h"
#include "flow/SaveData.h"
#include "flow/Tutorial.h"
#include "items/Combinator.h"
#include "items/InventoryGrid.h"
#include "core/MyUtils.h"
#include "ui/CombinatorPanel.h"
#include "ui/Cursor.h"
#include "ui/HudControls.h"
#include "ui/Inventory.h"
#include "ui/ItemBoard.h"
#include "ui/ItemUI.h"
#include "ui/Portrait.h"
#include "ui/Wallet.h"
#include "world/Feedback.h"
#include "world/Layers.h"
#include "world/SpriteEntityManager.h"
#include "world/LevelManager.h"
#include "world/ProgressBounds.h"
#include "world/Viewport.h"
#include "world/World.h"

Player::Player(Director* owner) : Party(owner->world), director(owner) {
  owner->party_ = this;
  wallet = std::make_unique<Wallet>(world);
  cursor = std::make_unique<Cursor>(world);
  hud = std::make_unique<HudControls>(world);
  itemBoard = std::make_unique<ItemBoard>(world);
  inventoryPanel = std::make_unique<Inventory>(*itemBoard, *this);
  connectPortraits();
  setNextClickPower();
  combinator = std::make_unique<Combinator>([this](const nlohmann::json& record) { returnToInventory(record); });
  combinatorPanel = std::make_unique<CombinatorPanel>(*itemBoard, *combinator, [this] { combine(); });
  itemBoard->closeCombinator = [this] { combinatorPanel->close(); };
  itemBoard->inventoryToggled = [this](bool opened) { director->tutorial->inventoryToggled(opened); };
}

Player::~Player() {
  // The widgets go before the board they were built for.
  // Every hero the world holds, the party's and any other, loses its widgets here.
  for (Hero* hero : world.sprites().heroes.entries()) hero->portrait.reset();
  itemBoard->closeCombinator = nullptr;
  combinatorPanel.reset();
  inventoryPanel.reset();
}

double Player::gold() const { return wallet->gold; }

void Player::getGold(double amount) {
  amount = std::trunc(amount);
  const double before = wallet->gold;
  wallet->add(amount);
  if (amount > 0) stats.earned(wallet->gold - before);
  if (auto hero = firstLivingHero()) {
    world.feedback().floatText(MyUtils::ezNum(amount) + "$", hero->image->x - 10, hero->image->y - 40, 24, 30, 0xFFFF00,
                               false);
  }
}

void Player::setNextClickPower() {
  clickPowerLevelText = std::to_string(clickPower);
  clickPowerPriceText = MyUtils::ezNum(clickPowerPrice()) + "$";
  if (hud) hud->setClickPowerTexts(clickPowerLevelText, clickPowerPriceText);
}

void Player::upgradeClickPower() {
  double price = clickPowerPrice();
  if (clickPower >= world::kMaxTapPower) {
    sayFirstHero("Tap power is at its highest", true);
  } else if (gold() >= price) {
    if (hud) hud->startPurchase();
    world.feedback().sound("sell", 1);
    getGold(-price);
    ++clickPower;
    setNextClickPower();
    world.feedback().trackEvent(std::to_string(clickPower), "UPGRADE TAP");
  } else {
    sayFirstHero("Not enough gold", true);
  }
}

void Player::everybodyDead() {
  if (!goingNext) {
    // A party that falls to a reset or to a deleted game lost no raid.
    if (tutorialState != TutorialState::Reset && tutorialState != TutorialState::Intro)
      stats.add(Statistics::Count::RaidsLost);
    world.feedback().stopMusic(true);
    if (director->saveData) director->saveData->save();
    if (tutorialState == TutorialState::Ended) tutorialState = TutorialState::Dead;
    int floor = director->levelManager->currentLevel;
    world.feedback().trackEnd(floor, "RAID OVER AT floor " + std::to_string(floor));
    director->showBanner("Raid Over");
    ++director->playCounters.raidsLost;
    director->juggler.delayedCall([d = director] { d->goBase(); }, 3);
  }
  goingNext = true;
}

void Player::nextFloor() {
  if (!goingNext) {
    // Unless the floor has changed by other means meanwhile (a floor skip).
    director->juggler.delayedCall(
        [d = director] {
          if (d->player->goingNext) d->nextLevel();
        },
        3);
    // A boss floor's stairs lead home.
    director->sayRandom(director->levelManager->bossLevel ? "HomeStairsMsg" : "NextLevelMsg", 2.5);
  }
  goingNext = true;
}

void Player::resetData(bool clearAll) {
  // Only the deletion of the saved game empties every cell.
  inventory->fillEmpty(clearAll, clearAll ? ItemLedger::Exit::SaveDeleted : ItemLedger::Exit::GivenUpAtReset);
  dungeons = 100000;
  // Every door but the first is locked again: AUTO goes back there.
  lastDungeonIndex = world::kWildlands;
  resetBosses();
  clickPower = 1;
  wallet->gold = 0;
  wallet->update();
  setNextClickPower();
  tutorial = -1;
  tutorialState = TutorialState::Intro;
}

// The records were written straight into the grid: every cell gets its widget again.
void Player::inventoryReloaded() {
  if (inventoryPanel) inventoryPanel->sync();
}

void Player::raiseResetLevel() {
  if (reset >= world::kMaxResetLevel) return;
  ++reset;
  inventory->raiseCharges();
}

void Player::prestigeReset() {
  inventoryPanel->sellAll(0, ItemLedger::Exit::SoldAtReset);
  while (clickPower < world::kMaxTapPower && gold() >= clickPowerPrice()) upgradeClickPower();
  const int32_t power = clickPower;
  resetData();
  clickPower = power;
  setNextClickPower();
  tutorialState = TutorialState::Reset;
  const bool inDungeon = director->inDungeon();
  for (const auto& hero : heroes) {
    if (inDungeon && !hero->dead) hero->die();
    hero->equipment.remove();
    hero->getInitialEquipment();
  }
  // Looked into in the base, the base is built again at once: its doors
  // locked, and the reset's lines told there. From a dungeon the fallen party
  // comes home to them.
  if (!inDungeon) director->goBase();
  Confirm& confirm = director->confirm;
  if (reset >= world::kMaxResetLevel) {
    // The reset still takes place; only the level stays.
    sayFirstHero("This is the highest reset level (" + std::to_string(world::kMaxResetLevel) + ")", true);
  } else {
    confirm.show("Raise reset level? Stronger enemies and items, +1 combination charges",
                 [this] { raiseResetLevel(); });
    if (reset == 0) confirm.yes();
  }
  stats.resetMade();
  // Saved now, before the question is answered.
  if (director->saveData) director->saveData->save();
}

void Player::connectPortraits() {
  makePanel = [this](Hero& hero) { return std::make_unique<Portrait>(hero, *itemBoard); };
  // A hero's panel is held by a more general type, so the cast may give null; each hook using it
  // then passes that hero over.
  auto portraitOf = [](const Hero& hero) { return dynamic_cast<Portrait*>(hero.portrait.get()); };
  itemBoard->portraitBack = [portraitOf](Hero& hero) {
    if (Portrait* p = portraitOf(hero)) p->back();
  };
  itemBoard->openPortraits = [this](bool extended) { openEquipment(extended); };
  itemBoard->closePortraits = [this] { closeExtended(); };
  itemBoard->findInSlots = [this, portraitOf](int64_t uid) -> std::shared_ptr<ItemUI> {
    for (const auto& hero : heroes) {
      if (Portrait* p = portraitOf(*hero)) {
        if (auto widget = p->findByUID(uid)) return widget;
      }
    }
    return nullptr;
  };
}

void Player::openEquipment(bool extended) {
  for (const auto& hero : heroes) {
    if (hero->portrait) hero->portrait->open(extended);
  }
}

void Player::closeExtended() {
  for (const auto& hero : heroes) {
    if (hero->portrait) hero->portrait->close();
  }
}

// Without the panel the record goes straight into the party's storage, so the combinator's
// callback does not depend on the panel being there.
void Player::returnToInventory(const nlohmann::json& record, bool sort) {
  if (inventoryPanel) {
    inventoryPanel->add(record, sort);
  } else {
    storeItem(record, sort);
  }
}

void Player::combine() {
  // Copies, so that the ledger can still name both ingredients after combine() has run, whatever
  // its slots hold by then.
  const nlohmann::json main = combinator->main, add = combinator->add;
  std::optional<Combinator::Combined> made = combinator->combine(gold(), lastItemUID);
  if (!made) {
    sayFirstHero("Not enough gold");
    return;
  }
  ledger.left(main, ItemLedger::Exit::Combined);
  ledger.left(add, ItemLedger::Exit::Combined);
  ledger.arrived(made->item, ItemLedger::Entry::Combined);
  getGold(-made->paid);
  // The inventory opens to show the new item, where it lands without sorting.
  if (inventoryPanel) inventoryPanel->open();
  returnToInventory(made->item, false);
}

void Player::resize() { hud->resize(world.viewport().width); }

void Player::update() {
  // The pointer, the inventory, the portraits, the combining panel, then the
  // HUD's springs; the tutorial's per-frame work comes last.
  ledger.nextTick();
  if (cursor) cursor->update();
  if (inventoryPanel) inventoryPanel->update();
  for (const auto& hero : heroes) {
    if (hero->portrait) hero->portrait->update();
  }
  combinatorPanel->update();
  hud->update();
  if (director->tutorial) director->tutorial->update();
}

// Dead counts as a finished tutorial because everybodyDead() sets it from Ended alone. The
// combining panel is only switched on here; SaveData::clear() switches it off.
void Player::showHUDForStart() {
  const bool done = tutorialState == TutorialState::Ended || tutorialState == TutorialState::Dead;
  hud->showLeavingTitle(done, reset);
  if (done && reset > 0) combinator->show = true;
}

void Player::hideHUDOnTitle() { hud->showForTitle(); }

void Player::showHUDOnNextFloor() { hud->showOnNextFloor(); }

void Player::switchAutoRaidOff() { hud->switchAutoRaidOff(); }

void Player::switchAutoRaidOn() { hud->switchAutoRaidOn(); }

bool Player::inventoryOpen() const { return inventoryPanel && inventoryPanel->opened; }

void Player::closeInventory() {
  if (inventoryPanel) inventoryPanel->close();
}

void Player::holdDrag() { itemBoard->drag.holdDrag(); }

void Player::resumeDrag() { itemBoard->drag.resumeDrag(); }

void Player::tutorialItemPickedUp() { director->tutorial->itemPickedUp(); }

void Player::tutorialEquipped() { director->tutorial->equipped(); }
