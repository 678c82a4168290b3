#pragma once
#include <utility>

#include "core/EnumNames.h"

// The modules that switch optional behaviour on in an actor's AI, as the data
// file names them (a record's "ai" text, an item's "ai").
enum class AIModule {
  Static,    // never steps (the actor)
  Flee,      // runs off when hurt (the actor)
  Potion,    // drinks a potion when hurt (the hero)
  Loot,      // goes for loot before enemies (the AI's target search)
  Random,    // wanders off now and then in a fight (the AI)
  Range,     // backs off from a foe that comes too close (the AI)
  Teleport,  // jumps to a random room on a timer (the AI)
  Taunt,     // turns the opponents on itself on a timer (the AI)
};

template <>
struct EnumNames<AIModule> {
  static constexpr std::pair<AIModule, const char*> table[] = {
      {AIModule::Static, "static"}, {AIModule::Flee, "flee"},         {AIModule::Potion, "potion"},
      {AIModule::Loot, "loot"},     {AIModule::Random, "random"},     {AIModule::Range, "range"},
      {AIModule::Teleport, "teleport"}, {AIModule::Taunt, "taunt"}};
};
