/*
 * Keeps an amount and a countdown for each key in two parallel maps. Running out does not erase
 * the amount, so ask active before using what amount returns.
 */
#include "actors/StatModifier.h"

void StatModifier::add(const std::string& key, double value, int ticks) {
  amounts[key] = value;
  durations[key] = ticks;
}

void StatModifier::update() {
  for (auto& [key, ticks] : durations) --ticks;
}

bool StatModifier::active(const std::string& key) const { return duration(key) > 0; }

double StatModifier::amount(const std::string& key) const {
  auto it = amounts.find(key);
  return it == amounts.end() ? 0.0 : it->second;
}

int StatModifier::duration(const std::string& key) const {
  auto it = durations.find(key);
  return it == durations.end() ? 0 : it->second;
}
