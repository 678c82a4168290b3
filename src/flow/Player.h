#pragma once
#include <cstdint>

class Director;

// The player's party, purse and options.
class Player {
 public:
  explicit Player(Director* director) : director(director) {}

  Director* director;
  double gold = 0;
  int32_t resetLevel = 0;
  bool shader = false;
  bool screenshake = true;
  bool inventoryPause = false;
};
