#pragma once
// A party for tests of the world: the heroes and records of a real party; the
// flow's part only counts what it was asked (and keeps the purse).
#include <cmath>

#include "actors/Party.h"

class FakeParty : public Party {
 public:
  using Party::Party;

  double purse = 0;
  int raidsEnded = 0, floorsDown = 0, resets = 0, upgrades = 0;

  double gold() const override { return purse; }
  void getGold(double amount) override { purse += std::trunc(amount); }
  void everybodyDead() override { ++raidsEnded; }
  void nextFloor() override { ++floorsDown; }
  void prestigeReset() override { ++resets; }
  void upgradeClickPower() override { ++upgrades; }
};
