#pragma once
#include <string>
#include <utility>

#include "core/EnumArray.h"

class Actor;

// What a timed modifier changes: damage dealt, recovery after a hit, delay
// between steps, damage taken.
enum class Modifier { AttackDamage, AttackSpeed, MoveSpeed, Protection };

template <>
struct EnumNames<Modifier> {
  static constexpr std::pair<Modifier, const char*> table[] = {{Modifier::AttackDamage, "attackDamage"},
                                                              {Modifier::AttackSpeed, "attackSpeed"},
                                                              {Modifier::MoveSpeed, "moveSpeed"},
                                                              {Modifier::Protection, "protection"}};
};

// Timed changes to an actor's fighting. A modifier is active while its
// duration is above 0.
class StatModifier {
 public:
  explicit StatModifier(Actor* actor) : actor(actor) {}

  Actor* actor;
  EnumArray<Modifier, double> amounts;
  EnumArray<Modifier, int> durations;

  // Overwrites the modifier's amount and duration (in ticks).
  void add(Modifier key, double amount, int duration);
  // The same by the modifier's written name (an item's entry); an unknown name changes nothing.
  void add(const std::string& key, double amount, int duration);
  // One tick: every duration of a modifier ever added goes down by 1, on below 0 too.
  void update();
  bool active(Modifier key) const { return durations[key] > 0; }
  // The modifier's amount; 0 when it was never added.
  double amount(Modifier key) const { return amounts[key]; }
  // The modifier's duration; 0 when it was never added.
  int duration(Modifier key) const { return durations[key]; }

 private:
  EnumArray<Modifier, bool> added_;
};
