#include "flow/Director.h"

#include <cmath>
#include <string>

#include "flow/Player.h"
#include "items/Message.h"
#include "items/Tooltip.h"
#include "services/SoundManager.h"
#include "shell/Game.h"
#include "shell/ImagePool.h"
#include "world/LevelManager.h"
#include "world/Pathfinder.h"
#include "world/SpriteEntityManager.h"
#include "world/TileEntity.h"
#include "world/TileEntityManager.h"

Director::Director(Game* owner) : game(owner) {
  pathFinder = std::make_unique<Pathfinder>();
  levelManager = std::make_unique<LevelManager>(this);
  tileEntityManager = std::make_unique<TileEntityManager>(this, levelManager->levelWidth, levelManager->levelHeight);
  spriteEntityManager = std::make_unique<SpriteEntityManager>(this);
  player = std::make_unique<Player>(this);
  init();
}

Director::~Director() {
  // Entities and tiles hand their pictures back to the pool on the way out.
  spriteEntityManager->clear();
  spriteEntityManager->heroes.clear();
  tileEntityManager->clear();
}

void Director::init() { state = "menu"; }

void Director::goBase() {
  game->imagePool->dispose();
  juggler.advanceTime(10000);
  state = (tutorialState == "Intro" || tutorialState == "Reset") ? "startGame" : "base";
  reset();
  game->noQualityCheck = 30;
  levelManager->init(0);
  if (game->soundManager) {
    game->soundManager->stop();
    game->soundManager->play("shop", true);
  }
}

void Director::enterDungeon(int index) {
  tick = 0;
  game->noQualityCheck = 30;
  state = "dungeon";
  reset();
  levelManager->init(index);
  tileEntityManager->hideAll();
  player->lastEnteredDungeon = index;
  if (game->soundManager) {
    game->soundManager->stop();
    game->soundManager->play("game");
  }
}

void Director::reset() {
  player->goingNext = false;
  levelManager->clear();
}

bool Director::isUnlocked(int index) const {
  if (index == 0) return true;
  std::string digits = std::to_string(player->dungeons);
  if (index < 1 || index > 5 || static_cast<int>(digits.size()) <= index) return false;
  return digits[index] == '1';
}

double Director::dungeonPrice(int index) const {
  const nlohmann::json* rec = levelManager->dungeon(index);
  return rec && rec->contains("price") && (*rec)["price"].is_number() ? (*rec)["price"].get<double>() : INFINITY;
}

void Director::unlockDungeon(TileEntity& door) {
  int i = door.data.value("index", 0);
  if (i < 0 || i > 5) return;
  player->dungeons += static_cast<int32_t>(std::pow(10, 5 - i));
  player->getGold(-dungeonPrice(i));
  if (game->soundManager) game->soundManager->sfx("sell");
}

void Director::pause() {
  if (state == "pause") return;
  state = "pause";
}

void Director::resume() {
  if (state == "pause") state = "base";
}

void Director::resize() {}

void Director::update(double frameTime) {
  if (state == "pause") return;
  if (game->sleep == 0) {
    ++tick;
    spriteEntityManager->update();
    tileEntityManager->update();
    juggler.advanceTime(frameTime);
  }
  updateTexts();
}

void Director::removeTooltips() {
  for (auto t : std::vector<std::shared_ptr<Tooltip>>(tooltipList)) t->remove();
}

void Director::updateTexts() {
  for (int i = static_cast<int>(messageList.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<int>(messageList.size())) continue;
    auto m = messageList[i];  // held: it may leave the list during its update
    m->update();
  }
  for (int i = static_cast<int>(tooltipList.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<int>(tooltipList.size())) continue;
    auto t = tooltipList[i];
    t->update();
  }
}
