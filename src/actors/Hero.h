#pragma once
#include <memory>

#include <nlohmann/json.hpp>

#include "actors/Actor.h"

namespace platform {
class Container;
}

// A hero of the party, made from a Heroes record. Its stats are rebuilt from
// the record and its level; its body takes taps only while it is hurt.
class Hero : public Actor {
 public:
  Hero(SpriteEntityManager* manager, const nlohmann::json& record, int x, int y);

  // Added to the health stat to give the maximum life, and to the damage.
  int baseHealth = 1;
  int baseAttackDamage = 1;
  // Pictures of the worn equipment, drawn over the body.
  std::shared_ptr<platform::Container> overlay;

  // The record's stats plus one growth step per level; modules and effects emptied.
  void resetStats();
  // The full recalculation: the share of life left is kept.
  void updateStats();
  // Lets the body take taps (tap to heal) or not.
  void setTappable(bool on);
};
