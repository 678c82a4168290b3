#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "world/Pointer.h"

namespace platform {
class Container;
class Event;
}  // namespace platform
class InterfaceHooks;
class World;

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
  // True while the interface is hidden (C held down).
  bool hideUI = false;
  std::array<std::string, 7> buttons{"left", "right", "up", "down", "a", "b", "c"};
  std::map<std::string, int> keycode{{"left", 37}, {"right", 39}, {"up", 38}, {"down", 40},
                                     {"a", 16},    {"b", 32},     {"c", 17}};
  std::map<std::string, bool> pressed;

  void resize() {}
  // The world whose flow, and the controls whose requests, the root's
  // touches and keys act on, once they exist.
  void attach(World& world, InterfaceHooks& hooks) {
    world_ = &world;
    hooks_ = &hooks;
  }

  // What a touch that reached the root does: the pointer fields, then by
  // phase the tutorial, the title, the open panels, the pause, the sell-all
  // corner (a touch beginning there while the inventory is open) and the drop
  // of a dragged item. `named` tells whether the touched object has a name.
  void onTouch(int phase, float x, float y, bool hasTarget, bool named);
  // A key went down (`repeat` for the keyboard's repeats of a held key) or up.
  void onKey(int keyCode, bool down, bool repeat);

 private:
  void began(bool named);
  void escape();
  static constexpr int kEscape = 27;
  World* world_ = nullptr;
  InterfaceHooks* hooks_ = nullptr;
};
