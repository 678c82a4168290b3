#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/display/KeyCode.h"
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
  // The game's buttons and the keys that work them: Shift (a) makes a drop
  // sell, Space (b) opens and closes the inventory, Control (c) hides the HUD.
  static constexpr std::pair<const char*, platform::KeyCode> kButtons[] = {
      {"left", platform::KeyCode::Left}, {"right", platform::KeyCode::Right}, {"up", platform::KeyCode::Up},
      {"down", platform::KeyCode::Down}, {"a", platform::KeyCode::Shift},     {"b", platform::KeyCode::Space},
      {"c", platform::KeyCode::Control}};
  // Whether each button is held, by its name.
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
  void onKey(platform::KeyCode key, bool down, bool repeat);

 private:
  void began(bool named);
  void escape();
  World* world_ = nullptr;
  InterfaceHooks* hooks_ = nullptr;
};
