/*
 * Runs a dropped item from lying on its tile to leaving the world. The constructor starts it small
 * and updateGraphics grows it while it lies there; pickUp then sets picked, and from that call on
 * update steers the flight and the pulse until it removes the item.
 */
#include "actors/Item.h"

#include <algorithm>
#include <cmath>

#include "actors/AI.h"
#include "actors/Hero.h"
#include "actors/Party.h"
#include "platform/system/Juggler.h"
#include "core/MyUtils.h"
#include "world/Feedback.h"
#include "world/Layers.h"
#include "world/LevelManager.h"
#include "world/SpriteEntityManager.h"
#include "world/World.h"
#include "world/WorldFlow.h"

std::string Item::bodyTexture(const nlohmann::json& record) {
  if (!record.is_object()) return "items//";
  return "items/" + record.value("family", std::string()) + "/" + record.value("texture", std::string());
}

// The base initializer reads the picture path before the record is moved into data.
Item::Item(SpriteEntityManager* owner, nlohmann::json record, int cx, int cy)
    : Actor(owner, bodyTexture(record), cx, cy, Kind::Item) {
  data = record.is_object() ? std::move(record) : nlohmann::json::object();
  name = data.value("name", std::string());
  image->setScale(0.2f);
  image->touchable = false;
}

void Item::pickUp() {
  picked = true;
  tick = 0;
  image->setScale(1);
  manager->delist(*this);
  world().feedback().trackEvent(name + ". GOLD: " + MyUtils::numberText(world().party().gold()), "LOOT");
  tutorialPickUp();
}

void Item::tutorialPickUp() {
  world().party().tutorialItemPickedUp();
}

void Item::update() {
  if (picked) {
    // The world layer's offset and scale (the camera moves it), so the item
    // flies to a fixed point of the screen.
    float wx = 0, wy = 0, s = 1;
    if (const auto& layer = world().layers().main) {
      wx = layer->x;
      wy = layer->y;
      s = layer->scaleX != 0 ? layer->scaleX : 1;
    }
    dx = static_cast<int>(60 - wx / s);
    dy = static_cast<int>(80 - wy / s) - (name == "Gold Coins" ? 55 : 0);
    // The pulse swings between 0.15 and 1.55; by tick 22 it is down to about 0.17, so the item
    // goes while tiny.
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
  // Closes a fifth of the gap to 0.75, so 0.2 becomes 0.31; once picked, update sets the scale.
  if (!picked) image->setScale(image->scaleX + (0.75f - image->scaleX) * 0.2f);
}
