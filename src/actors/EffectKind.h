#pragma once
#include <utility>

#include "core/EnumNames.h"

// What an Effects record does (its "effect"), as the data file names it.
enum class EffectKind {
  Heal,
  Damage,
  Dot,
  Kill,
  SummonGolem,  // a kind the data may name; it does nothing
  SummonRats,
  Resurrect,
  Teleport,
  Draco,
  Reset,
  NextLevel,
};

template <>
struct EnumNames<EffectKind> {
  static constexpr std::pair<EffectKind, const char*> table[] = {
      {EffectKind::Heal, "heal"},           {EffectKind::Damage, "damage"},
      {EffectKind::Dot, "dot"},             {EffectKind::Kill, "kill"},
      {EffectKind::SummonGolem, "summonGolem"}, {EffectKind::SummonRats, "summonRats"},
      {EffectKind::Resurrect, "resurrect"}, {EffectKind::Teleport, "teleport"},
      {EffectKind::Draco, "draco"},         {EffectKind::Reset, "reset"},
      {EffectKind::NextLevel, "nextLevel"}};
};

// Whom an effect reaches by its "target": its carrier, the carrier's side or
// the other side.
enum class EffectTarget { Self, Friendly, Enemy };

template <>
struct EnumNames<EffectTarget> {
  static constexpr std::pair<EffectTarget, const char*> table[] = {
      {EffectTarget::Self, "self"}, {EffectTarget::Friendly, "friendly"}, {EffectTarget::Enemy, "enemy"}};
};

// How an effect picks among the side it searches, by its "filter".
enum class EffectFilter { Closest, LowestHealth, Team, Dead };

template <>
struct EnumNames<EffectFilter> {
  static constexpr std::pair<EffectFilter, const char*> table[] = {{EffectFilter::Closest, "closest"},
                                                                   {EffectFilter::LowestHealth, "lowestHealth"},
                                                                   {EffectFilter::Team, "team"},
                                                                   {EffectFilter::Dead, "dead"}};
};
