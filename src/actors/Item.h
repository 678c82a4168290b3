#pragma once
#include <nlohmann/json.hpp>

#include "actors/Actor.h"

// Loot lying on a tile: an item record (or a gold pile) that pops up where it
// falls and, once a hero has taken it, flies pulsing to the top left corner of
// the screen and goes. The sprite manager lists it with the loot.
class Item : public Actor {
 public:
  Item(SpriteEntityManager* manager, nlohmann::json record, int x, int y);

  bool picked = false;

  bool isPicked() const override { return picked; }
  // Called by the hero once the gold or the item is credited: leaves the item
  // list (searches no longer see it) and starts the flight.
  virtual void pickUp();
  void update() override;
  void updateGraphics() override;

  // "items/<family>/<texture>".
  static std::string bodyTexture(const nlohmann::json& record);

 private:
  // The first pick-up at the end of the first dungeon's walk-through starts
  // the fighting lesson.
  void tutorialPickUp();
};
