#include "actors/Item.h"

#include <algorithm>
#include <cmath>

#include "flow/Director.h"
#include "flow/Player.h"
#include "actors/Hero.h"
#include "world/LevelManager.h"
#include "platform/system/UsageTracker.h"
#include "services/Camera.h"
#include "shell/Game.h"
#include "shell/MyUtils.h"
#include "world/SpriteEntityManager.h"

std::string Item::bodyTexture(const nlohmann::json& record) {
  if (!record.is_object()) return "items//";
  return "items/" + record.value("family", std::string()) + "/" + record.value("texture", std::string());
}

Item::Item(SpriteEntityManager* owner, nlohmann::json record, int cx, int cy)
    : Actor(owner, bodyTexture(record), cx, cy, Kind::Item) {
  data = record.is_object() ? std::move(record) : nlohmann::json::object();
  name = data.value("name", std::string());
  image->setScale(0.2f);
  image->touchable = false;
}

void Item::pickUp() {
  auto self = shared_from_this();
  picked = true;
  tick = 0;
  image->setScale(1);
  auto& list = manager->items;
  list.erase(std::remove(list.begin(), list.end(), self), list.end());
  Director& director = *manager->director;
  if (auto* tracker = director.game->services.tracker) {
    tracker->customEvent(name + ". GOLD: " + MyUtils::numberText(director.player->gold), "LOOT");
  }
  tutorialPickUp();
}

void Item::tutorialPickUp() {
  Director* director = manager->director;
  Player& player = *director->player;
  if (player.tutorialState != TutorialState::Dungeon0) return;
  const nlohmann::json& all = *director->game->json;
  const std::string d = std::to_string(director->levelManager->currentDungeonIndex);
  auto list = [&all](const std::string& key) -> const nlohmann::json* {
    auto it = all.find(key);
    return it != all.end() && it->is_array() ? &*it : nullptr;
  };
  const nlohmann::json* walk = list("Dungeon" + d + "Msg");
  if (!walk || player.tutorial != static_cast<int>(walk->size()) - 1) return;
  player.tutorialState = TutorialState::Kill0;
  player.tutorial = 0;
  const nlohmann::json* kill = list("Kill" + d + "Msg");
  auto line = [kill](size_t i) -> std::string {
    return kill && i < kill->size() && (*kill)[i].is_string() ? (*kill)[i].get<std::string>() : "";
  };
  auto speaker = [director]() -> std::shared_ptr<Hero> {
    auto h = director->player->firstLivingHero();
    if (h && h->ai) h->ai->state = AIState::Wait;
    return h;
  };
  if (auto h = speaker(); h && !line(1).empty()) h->say(line(1));
  director->juggler.delayedCall(
      [director, speaker, text = line(2)] {
        director->player->tutorial = 1;
        if (auto h = speaker(); h && !text.empty()) h->say(text);
      },
      3);
  director->juggler.delayedCall(
      [director, text = line(3)] {
        director->player->tutorial = 2;
        if (auto h = director->player->firstLivingHero(); h && !text.empty()) h->say(text, false);
        if (auto& ui = director->game->layerUI) MyUtils::showChilds(*ui);
      },
      6);
}

void Item::update() {
  if (picked) {
    const Game& game = *manager->director->game;
    float wx = 0, wy = 0, s = 1;
    if (game.camera && game.camera->layer) {
      wx = game.camera->layer->x;
      wy = game.camera->layer->y;
      s = game.camera->layer->scaleX != 0 ? game.camera->layer->scaleX : 1;
    }
    dx = static_cast<int>(60 - wx / s);
    dy = static_cast<int>(80 - wy / s) - (name == "Gold Coins" ? 55 : 0);
    image->setScale(static_cast<float>(0.85 + 0.7 * std::sin(tick * 0.23 - 0.1)));
    if (tick > 22) {
      remove();
      return;
    }
  }
  Actor::update();
}

void Item::updateGraphics() {
  Actor::updateGraphics();
  if (!picked) image->setScale(image->scaleX + (0.75f - image->scaleX) * 0.2f);
}
