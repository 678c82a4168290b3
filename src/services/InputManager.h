#pragma once
#include <array>
#include <map>
#include <string>

class Game;

// Watches every touch that reaches the root and the keyboard.
class InputManager {
 public:
  explicit InputManager(Game* game);

  Game* game;
  bool mouseDown = false;
  int globalX = 0, globalY = 0, lastX = 0, lastY = 0, mouseX = 0, mouseY = 0;
  std::array<std::string, 7> buttons{"left", "right", "up", "down", "a", "b", "c"};
  std::map<std::string, int> keycode{{"left", 37}, {"right", 39}, {"up", 38}, {"down", 40},
                                     {"a", 16},    {"b", 32},     {"c", 17}};
  std::map<std::string, bool> pressed;

  void resize() {}
};
