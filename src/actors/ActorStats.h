#pragma once
#include <string>

#include <nlohmann/json.hpp>

class Actor;

// The stat map of an actor: stat name to number (or, for `bullet`, text).
// Enemies load and grow stronger with the player's reset level.
class ActorStats {
 public:
  explicit ActorStats(Actor* actor, const nlohmann::json* record = nullptr);

  Actor* actor;
  nlohmann::json map;

  // Replaces the whole map, defaults included, by the record's entries.
  void loadData(const nlohmann::json& record);
  // Adds a number to a stat (an absent one counts as 0), scaled for enemies and
  // clamped; a text replaces the stat as it is.
  void add(const std::string& stat, const nlohmann::json& value = 1);
  // Overwrites a stat, without scaling or clamps.
  void setTo(const std::string& stat, int value);

  // The stat as a number; 0 when absent or not a number.
  double get(const std::string& stat) const;
  // The stat as text; "" when absent or not text.
  std::string text(const std::string& stat) const;
  bool has(const std::string& stat) const { return map.contains(stat); }

  // The defaults a new actor starts with.
  static nlohmann::json defaults();

 private:
  // The reset level when the owner is an enemy, else 0.
  int enemyResetLevel() const;
};
