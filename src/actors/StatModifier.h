#pragma once
#include <map>
#include <string>

class Actor;

// Timed changes to an actor's fighting: damage dealt ("attackDamage"),
// recovery after a hit ("attackSpeed"), delay between steps ("moveSpeed") and
// damage taken ("protection"). A key is active while its duration is above 0.
class StatModifier {
 public:
  explicit StatModifier(Actor* actor) : actor(actor) {}

  Actor* actor;
  std::map<std::string, double> amounts;
  std::map<std::string, int> durations;

  // Overwrites the key's amount and duration (in ticks).
  void add(const std::string& key, double amount, int duration);
  // One tick: every duration goes down by 1, on below 0 too.
  void update();
  bool active(const std::string& key) const;
  // The key's amount; 0 when it was never added.
  double amount(const std::string& key) const;
  // The key's duration; 0 when it was never added.
  int duration(const std::string& key) const;
};
