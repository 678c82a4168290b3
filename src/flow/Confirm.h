#pragma once

class Game;

// The yes/no confirmation dialog.
class Confirm {
 public:
  explicit Confirm(Game* game) : game(game) {}
  Game* game;
  void update() {}
};
