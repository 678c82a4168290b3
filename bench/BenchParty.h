#pragma once
// The party the benchmarks fight with: the warrior joined by the healer, the
// archer and the wizard, all at one level and at full life.
#include "actors/Hero.h"
#include "flow/Player.h"

inline void recruitFullParty(Player& player, int level) {
  for (const char* key : {"healer", "archer", "wizard"}) player.createHero(key);
  for (auto& hero : player.heroes) {
    hero->level = level;
    hero->updateStats();
    hero->fullHeal();
  }
}
