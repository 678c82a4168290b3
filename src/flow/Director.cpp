#include "flow/Director.h"

#include "flow/Player.h"
#include "shell/Game.h"
#include "shell/ImagePool.h"
#include "world/LevelManager.h"

Director::Director(Game* owner)
    : game(owner), levelManager(std::make_unique<LevelManager>(this)), player(std::make_unique<Player>(this)) {
  init();
}

Director::~Director() = default;

void Director::init() { state = "menu"; }

void Director::goBase() {
  game->imagePool->dispose();
  juggler.advanceTime(10000);
  state = "base";
  game->noQualityCheck = 30;
  levelManager->currentLevel = 0;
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
    juggler.advanceTime(frameTime);
  }
}
