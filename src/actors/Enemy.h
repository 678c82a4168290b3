#pragma once
#include <nlohmann/json.hpp>

#include "actors/Actor.h"

class Room;

// An actor that hunts the party, made from a copy of an Enemies (or Bosses)
// record and scaled by the player's reset level. Hidden until its room opens,
// except on a boss floor.
class Enemy : public Actor {
 public:
  Enemy(SpriteEntityManager* manager, const nlohmann::json& record, int x, int y);

  // The room it was spawned in; none for the final enemy and strays.
  Room* room = nullptr;
  bool champion = false;
  bool boss = false;

  bool isBoss() const override { return boss; }

  // "enemies/<family>/<texture>".
  static std::string bodyTexture(const nlohmann::json& record);
};
