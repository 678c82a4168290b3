#pragma once
#include <cstdint>
#include <memory>

#include "platform/display/Image.h"

class Game;

// The opaque background picture and the red overlay that lights up whenever
// anybody is hit; also counts down the critical-hit strength read by the
// desktop screen filter. Both pictures cover the whole window, whatever its shape.
class Bg {
 public:
  explicit Bg(Game* game);

  Game* game;
  std::shared_ptr<platform::Image> bg;
  std::shared_ptr<platform::Image> bgRojo;
  int32_t flashTimer = 0;
  int32_t critTimer = 0;

  void flash(int32_t frames = 7);
  void update();
  // Fits both pictures to the game's window size.
  void resize();

  // Scales a picture from the top-left corner so that it covers `width` x
  // `height` units, never below its own size.
  static void cover(platform::Image& picture, float width, float height);
};
