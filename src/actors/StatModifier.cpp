/*
 * Keeps timed modifiers in arrays keyed by Modifier: add fills a slot and marks it, and update
 * counts marked slots down.
 */
#include "actors/StatModifier.h"

void StatModifier::add(Modifier key, double value, int ticks) {
  amounts[key] = value;
  durations[key] = ticks;
  added_[key] = true;
}

void StatModifier::add(const std::string& key, double value, int ticks) {
  if (auto modifier = fromName<Modifier>(key)) add(*modifier, value, ticks);
}

void StatModifier::update() {
  for (const auto& [key, written] : EnumNames<Modifier>::table) {
    if (added_[key]) --durations[key];
  }
}
