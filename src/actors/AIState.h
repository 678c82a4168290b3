#pragma once
#include "core/EnumNames.h"

// What an AI is doing: fresh (Init), wandering (Idle), hunting and fighting
// (Attack), fighting without walking, as scripts set it (Wait), a ranged
// fighter's short retreat (Range), running at low life (Flee), a hero on the
// floor waiting to join (Captured), or a hero walking to the down stairs (Next).
enum class AIState { Init, Idle, Attack, Wait, Range, Flee, Captured, Next };

template <>
struct EnumNames<AIState> {
  static constexpr std::pair<AIState, const char*> table[] = {
      {AIState::Init, "init"},   {AIState::Idle, "idle"}, {AIState::Attack, "attack"},     {AIState::Wait, "wait"},
      {AIState::Range, "range"}, {AIState::Flee, "flee"}, {AIState::Captured, "captured"}, {AIState::Next, "next"}};
};
