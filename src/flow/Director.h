#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Juggler.h"

class Game;
class Player;
class LevelManager;

// The game-state machine and owner of the world. For now it keeps the state,
// the tick, the delayed-call scheduler and the few world objects the shell
// reads; the floors, the party and the screens hang off it as they arrive.
class Director {
 public:
  explicit Director(Game* game);
  ~Director();

  Game* game;
  std::string state = "menu";
  int32_t tick = 0;
  platform::Juggler juggler;
  std::unique_ptr<LevelManager> levelManager;
  std::unique_ptr<Player> player;
  bool hideUI = false;

  void init();
  void goBase();
  void pause();
  void resume();
  void resize();
  bool inBase() const { return state == "base" || state == "startGame"; }
  void update(double frameTime);
};
