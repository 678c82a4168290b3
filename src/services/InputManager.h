#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "world/Pointer.h"

class World;

namespace platform {
class Container;
class Event;
}  // namespace platform

// Watches every touch that reaches the game's root and the keyboard. The
// pointer it keeps is the one the world's widgets read.
class InputManager : public Pointer {
 public:
  using KeyListener = std::function<void(platform::Event&)>;
  // Touches are heard on `root`; `listenToKeys` hands a listener to whatever
  // receives the key events. Holding C hides the HUD layer `hud` from touches.
  InputManager(platform::Container& root, const std::function<void(KeyListener)>& listenToKeys,
               std::shared_ptr<platform::Container> hud);

  std::shared_ptr<platform::Container> hud;
  // The world whose flow the touches and keys steer (the title, the pause);
  // set once the world exists.
  World* world = nullptr;
  // Esc opens and closes the pause screen.
  static constexpr int kEscape = 27;
  // True while the interface is hidden (C held down).
  bool hideUI = false;
  std::array<std::string, 7> buttons{"left", "right", "up", "down", "a", "b", "c"};
  std::map<std::string, int> keycode{{"left", 37}, {"right", 39}, {"up", 38}, {"down", 40},
                                     {"a", 16},    {"b", 32},     {"c", 17}};
  std::map<std::string, bool> pressed;

  void resize() {}

 private:
  // A touch that begins on nothing that took it: the title screen starts
  // the game, the pause screen (once faded in) resumes it.
  void touchBegan();
  void escape();
};
