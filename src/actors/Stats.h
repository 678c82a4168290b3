#pragma once
#include <cstddef>
#include <utility>

#include "core/EnumNames.h"

// The number stats of heroes and enemies, as the data file names them.
enum class Stat {
  Health,
  AttackDamage,
  AttackSpeed,
  CritChance,
  CritDamage,
  LifeSteal,
  MoveSpeed,
  Range,
  Knockback,
  PathRange,
  HealthGrowth,
  AttackDamageGrowth,
  AttackSpeedGrowth,
  CritChanceGrowth,
  CritDamageGrowth,
  LifeStealGrowth,
  MoveSpeedGrowth,
};

template <>
struct EnumNames<Stat> {
  static constexpr std::pair<Stat, const char*> table[] = {
      {Stat::Health, "health"},
      {Stat::AttackDamage, "attackDamage"},
      {Stat::AttackSpeed, "attackSpeed"},
      {Stat::CritChance, "critChance"},
      {Stat::CritDamage, "critDamage"},
      {Stat::LifeSteal, "lifeSteal"},
      {Stat::MoveSpeed, "moveSpeed"},
      {Stat::Range, "range"},
      {Stat::Knockback, "knockback"},
      {Stat::PathRange, "pathRange"},
      {Stat::HealthGrowth, "healthGrowth"},
      {Stat::AttackDamageGrowth, "attackDamageGrowth"},
      {Stat::AttackSpeedGrowth, "attackSpeedGrowth"},
      {Stat::CritChanceGrowth, "critChanceGrowth"},
      {Stat::CritDamageGrowth, "critDamageGrowth"},
      {Stat::LifeStealGrowth, "lifeStealGrowth"},
      {Stat::MoveSpeedGrowth, "moveSpeedGrowth"},
  };
};

// The text stat of an actor's record: the projectile it shoots ("" for none).
inline constexpr const char* kBulletStat = "bullet";

// The stats an item's bonuses add to (with the projectile).
inline constexpr Stat kItemStats[] = {Stat::Health,    Stat::AttackDamage, Stat::AttackSpeed,
                                      Stat::MoveSpeed, Stat::Range,        Stat::Knockback,
                                      Stat::CritChance, Stat::CritDamage,  Stat::LifeSteal};

// The stats that grow a step with every level, each with the stat it grows by,
// in the order a level-up adds them.
inline constexpr std::pair<Stat, Stat> kGrowingStats[] = {
    {Stat::MoveSpeed, Stat::MoveSpeedGrowth},   {Stat::Health, Stat::HealthGrowth},
    {Stat::AttackDamage, Stat::AttackDamageGrowth}, {Stat::AttackSpeed, Stat::AttackSpeedGrowth},
    {Stat::CritChance, Stat::CritChanceGrowth}, {Stat::CritDamage, Stat::CritDamageGrowth},
    {Stat::LifeSteal, Stat::LifeStealGrowth}};

// The number stats as named fields, one per Stat; the hot paths read the
// fields, the rest reach them through the enum.
struct Stats {
  double health = 0;
  double attackDamage = 0;
  double attackSpeed = 0;
  double critChance = 0;
  double critDamage = 0;
  double lifeSteal = 0;
  double moveSpeed = 0;
  double range = 0;
  double knockback = 0;
  double pathRange = 0;
  double healthGrowth = 0;
  double attackDamageGrowth = 0;
  double attackSpeedGrowth = 0;
  double critChanceGrowth = 0;
  double critDamageGrowth = 0;
  double lifeStealGrowth = 0;
  double moveSpeedGrowth = 0;

  double& operator[](Stat stat);
  double operator[](Stat stat) const;
};

// The field of each Stat, in the enum's order.
inline constexpr double Stats::*kStatFields[] = {
    &Stats::health,           &Stats::attackDamage,       &Stats::attackSpeed,       &Stats::critChance,
    &Stats::critDamage,       &Stats::lifeSteal,          &Stats::moveSpeed,         &Stats::range,
    &Stats::knockback,        &Stats::pathRange,          &Stats::healthGrowth,      &Stats::attackDamageGrowth,
    &Stats::attackSpeedGrowth, &Stats::critChanceGrowth,  &Stats::critDamageGrowth,  &Stats::lifeStealGrowth,
    &Stats::moveSpeedGrowth};
static_assert(std::size(kStatFields) == enumCount<Stat>() && denseNames<Stat>(), "one field per Stat, in order");

inline double& Stats::operator[](Stat stat) { return this->*kStatFields[static_cast<std::size_t>(stat)]; }
inline double Stats::operator[](Stat stat) const { return this->*kStatFields[static_cast<std::size_t>(stat)]; }
