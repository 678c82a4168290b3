#pragma once
#include <cstdint>

#include <nlohmann/json.hpp>

class Game;

// A JSON picture of the game's state with stable keys, for scripts and tests.
class StateDump {
 public:
  static nlohmann::json build(const Game& game, uint64_t tick);
};
