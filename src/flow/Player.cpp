#include "flow/Player.h"

#include <cmath>

#include "actors/Hero.h"
#include "flow/Confirm.h"
#include "flow/Director.h"
#include "items/InventoryGrid.h"
#include "shell/MyUtils.h"
#include "ui/Cursor.h"
#include "ui/Wallet.h"
#include "world/Feedback.h"
#include "world/Layers.h"
#include "world/LevelManager.h"
#include "world/World.h"

Player::Player(Director* owner) : Party(owner->world), director(owner) {
  wallet = std::make_unique<Wallet>(world);
  cursor = std::make_unique<Cursor>(world);
  setNextClickPower();
}

Player::~Player() = default;

double Player::gold() const { return wallet->gold; }

void Player::getGold(double amount) {
  amount = std::trunc(amount);
  wallet->add(amount);
  if (auto hero = firstLivingHero()) {
    world.feedback().floatText(MyUtils::ezNum(amount) + "$", hero->image->x - 10, hero->image->y - 40, 24, 30, 0xFFFF00,
                               false);
  }
}

void Player::setNextClickPower() {
  clickPowerLevelText = std::to_string(clickPower);
  clickPowerPriceText = MyUtils::ezNum(clickPowerPrice()) + "$";
}

void Player::upgradeClickPower() {
  double price = clickPowerPrice();
  if (gold() >= price) {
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
    world.feedback().stopMusic(true);
    if (tutorialState == TutorialState::Ended) tutorialState = TutorialState::Dead;
    int floor = director->levelManager->currentLevel;
    world.feedback().trackEnd(floor, "RAID OVER AT floor " + std::to_string(floor));
    director->showBanner("Raid Over");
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
    director->sayRandom("NextLevelMsg", 2.5);
  }
  goingNext = true;
}

void Player::resetData(bool clearAll) {
  inventory->fillEmpty(clearAll);
  dungeons = 100000;
  resetBosses();
  clickPower = 1;
  wallet->gold = 0;
  wallet->update();
  setNextClickPower();
  tutorial = -1;
  tutorialState = TutorialState::Intro;
}

void Player::raiseResetLevel() {
  ++reset;
  inventory->raiseCharges();
}

void Player::prestigeReset() {
  inventory->sellAll(0, [this](const InventoryGrid::Sale& sale) {
    if (!sale.refused) getGold(sale.gold);
  });
  while (gold() >= clickPowerPrice()) upgradeClickPower();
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
  Confirm& confirm = director->confirm;
  confirm.show("Raise reset level? Stronger enemies and items, +1 combination charges", [this] { raiseResetLevel(); });
  if (reset == 0) confirm.yes();
  // Save hook: the game is saved here, before the question is answered.
}

void Player::update() {
  if (cursor) cursor->update();
}

void Player::showHUDForStart() {
  // HUD hook: the auto-sell control, the combinator, the sound, auto-raid and
  // pause buttons are set one by one here.
  if (tutorialState == TutorialState::Ended || tutorialState == TutorialState::Dead)
    MyUtils::showChilds(*world.layers().ui);
}

void Player::hideHUDOnTitle() {
  // HUD hook: the sound button stays shown at 1 or 0.5 by the sound switch.
  MyUtils::hideChilds(*world.layers().ui);
}

void Player::showHUDOnNextFloor() {
  // HUD hook: the test reads the tap-power panel's alpha (the purse stands in
  // for it today); then the auto-raid button goes to half alpha and the
  // auto-sell control is hidden.
  if (wallet && wallet->holder->alpha < 0.5f) MyUtils::showChilds(*world.layers().ui);
}

void Player::switchAutoRaidOff() {
  // HUD hook: the auto-raid button's handler (alpha 0.5, its sound).
  if (!autoRaid) return;
  autoRaid = false;
  world.feedback().sound("button", 1);
}
