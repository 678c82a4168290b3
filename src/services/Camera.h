#pragma once
#include <memory>

namespace platform {
class Container;
}
class Game;

// Moves, scales and shakes the world layer.
class Camera {
 public:
  Camera(Game* game, std::shared_ptr<platform::Container> world) : game(game), world(std::move(world)) {}

  Game* game;
  std::shared_ptr<platform::Container> world;
  int shakeTimer = 0;

  void update() {}
};
