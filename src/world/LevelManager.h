#pragma once
#include <cstdint>

class Director;

// Builds the floors of a dungeon run and the base.
class LevelManager {
 public:
  explicit LevelManager(Director* director) : director(director) {}

  Director* director;
  int32_t currentLevel = 0;
  int32_t currentDungeon = 0;
};
