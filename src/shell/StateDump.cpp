#include "shell/StateDump.h"

#include "flow/Director.h"
#include "flow/Player.h"
#include "shell/Bg.h"
#include "shell/Game.h"
#include "world/LevelManager.h"

nlohmann::json StateDump::build(const Game& game, uint64_t tick) {
  nlohmann::json out;
  out["tick"] = tick;
  out["gameState"] = game.state;
  const Director* d = game.director.get();
  out["state"] = d ? d->state : "";
  out["dungeon"] = d ? d->levelManager->currentDungeon : 0;
  out["floor"] = d ? d->levelManager->currentLevel : 0;
  out["gold"] = d ? d->player->gold : 0;
  out["resetLevel"] = d ? d->player->resetLevel : 0;
  out["heroes"] = nlohmann::json::array();
  out["enemies"] = nlohmann::json::array();
  out["loot"] = nlohmann::json::array();
  out["inventory"] = nlohmann::json::array();
  out["tutorialState"] = "";
  out["worldTick"] = d ? d->tick : 0;
  out["pendingDelayedCalls"] = d ? d->juggler.size() : 0;
  out["isMobile"] = game.isMobile;
  out["quality"] = game.quality;
  out["sleep"] = game.sleep;
  out["noQualityCheck"] = game.noQualityCheck;
  out["soundEnabled"] = game.soundEnabled;
  out["windowW"] = game.windowW;
  out["windowH"] = game.windowH;
  out["floorLabel"] = game.debugTxt ? game.debugTxt->text() : "";
  out["screenFilter"] = game.appliedFilter;
  out["splash"] = game.splash != nullptr;
  nlohmann::json layers = nlohmann::json::object();
  auto count = [](const std::shared_ptr<platform::Container>& c) { return c ? c->numChildren() : 0; };
  layers["main"] = count(game.layerMain);
  layers["tile"] = count(game.layerTileHolder);
  layers["sprite"] = count(game.layerSprite);
  layers["ui"] = count(game.layerUI);
  layers["menu"] = count(game.layerMenu);
  layers["pause"] = count(game.layerPause);
  layers["cursor"] = count(game.layerCursor);
  out["layers"] = layers;
  return out;
}
