#include "flow/Player.h"

#include "actors/Hero.h"
#include "flow/Confirm.h"
#include "flow/Director.h"
#include "items/Cursor.h"
#include "items/InventoryGrid.h"
#include "items/Message.h"
#include "items/Wallet.h"
#include "platform/system/UsageTracker.h"
#include "services/SoundManager.h"
#include "shell/Game.h"
#include "shell/MyUtils.h"
#include "world/LevelManager.h"
#include "world/SpriteEntityManager.h"

Player::Player(Director* owner) : director(owner) {
  dungeons = 100000;
  wallet = std::make_unique<Wallet>(director->game, this);
  resetBosses();
  cursor = std::make_unique<Cursor>(director->game, this);
  const nlohmann::json* data = director->game->json;
  inventory = std::make_unique<InventoryGrid>(data && data->contains("ItemOrder") ? &(*data)["ItemOrder"] : nullptr);
  setNextClickPower();
}

Player::~Player() = default;

std::shared_ptr<Hero> Player::createHero(const std::string& key) {
  auto entity = director->spriteEntityManager->add(SpriteEntity::Kind::Hero, 0, 0, key);
  auto hero = std::dynamic_pointer_cast<Hero>(entity);
  if (hero) heroes.push_back(hero);
  return hero;
}

void Player::deployHeroesAt(int x, int y, bool revive) {
  for (auto& hero : heroes) {
    if (hero->ai && hero->ai->state == AIState::Captured) continue;
    if (!hero->alive() && !revive) continue;
    hero->tick = static_cast<int>(MyUtils::rndInt(0, 999));
    if (hero->ai) hero->ai->state = AIState::Init;
    hero->addTo(x, y);
    if (revive) hero->revive();
  }
}

std::shared_ptr<Hero> Player::firstLivingHero() const {
  for (const auto& h : heroes) {
    if (h->alive()) return h;
  }
  return nullptr;
}

std::shared_ptr<Hero> Player::firstDeadHero() const {
  for (const auto& h : heroes) {
    if (!h->alive()) return h;
  }
  return nullptr;
}

void Player::getGold(double amount) {
  amount = std::trunc(amount);
  wallet->gold = gold;
  wallet->add(amount);
  gold = wallet->gold;
  if (auto hero = firstLivingHero()) {
    Message::show(director, MyUtils::ezNum(amount) + "$", hero->image->x - 10, hero->image->y - 40, 24, 30,
                  0xFFFF00);
  }
}

void Player::getExperience(int32_t amount) {
  if (heroes.empty()) return;
  double share = std::floor(static_cast<double>(amount) / heroes.size() + 0.5);
  for (auto& h : heroes) {
    h->getExperience(share);
    h->checkLevelUp();
  }
}

void Player::setNextClickPower() {
  clickPowerLevelText = std::to_string(clickPower);
  clickPowerPriceText = MyUtils::ezNum(clickPowerPrice()) + "$";
}

void Player::upgradeClickPower() {
  double price = clickPowerPrice();
  if (gold >= price) {
    if (director->game->soundManager) director->game->soundManager->sfx("sell");
    getGold(-price);
    ++clickPower;
    setNextClickPower();
    if (director->game->services.tracker)
      director->game->services.tracker->customEvent(std::to_string(clickPower), "UPGRADE TAP");
  } else {
    sayFirstHero("Not enough gold", true);
  }
}

void Player::everybodyDead() {
  if (!goingNext) {
    Game* game = director->game;
    if (game->soundManager) game->soundManager->stop(true);
    if (tutorialState == TutorialState::Ended) tutorialState = TutorialState::Dead;
    int floor = director->levelManager->currentLevel;
    if (game->services.tracker) game->services.tracker->endGame(floor, "RAID OVER AT floor " + std::to_string(floor));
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
  gold = 0;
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
  while (gold >= clickPowerPrice()) upgradeClickPower();
  const int32_t power = clickPower;
  resetData();
  clickPower = power;
  setNextClickPower();
  tutorialState = TutorialState::Reset;
  const bool inDungeon = director->state == DirectorState::Dungeon;
  for (const auto& hero : heroes) {
    if (inDungeon && !hero->dead) hero->die();
    hero->equipment.remove();
    hero->getInitialEquipment();
  }
  Confirm& confirm = *director->game->confirm;
  confirm.show("Raise reset level? Stronger enemies and items, +1 combination charges",
               [this] { raiseResetLevel(); });
  if (reset == 0) confirm.yes();
  // Save hook: the game is saved here, before the question is answered.
}

void Player::sayFirstHero(const std::string& text, bool warrior) {
  lastSpeech = text;
  Hero* hero = warrior ? firstHero() : firstLivingHero().get();
  if (hero) hero->say(text);
}

void Player::update() {
  if (cursor) cursor->update();
}
