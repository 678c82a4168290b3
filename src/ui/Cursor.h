#pragma once
#include <memory>

#include "platform/display/Image.h"

class World;
namespace platform {
class DisplayObject;
}

// The glove that stands in for the system pointer on the desktop. It follows
// the pointer with a little lag and tilt and dips while the button is down.
// On the phone it is never shown and update() does nothing.
class Cursor {
 public:
  // Puts the glove into the cursor layer (desktop only).
  explicit Cursor(World& world);

  World& world;
  std::shared_ptr<platform::Image> image;
  int dx = 0, dy = 0;
  float dr = 0;
  float vx = 0, vy = 0, vr = 0;
  float difX = 0, difY = 0, difR = 0;
  float easeR = 0.1f;
  // Set by the title screen: its sponsor logo, which the glove hovers by
  // early on, and the logo punch, which shows the glove pressed.
  std::weak_ptr<platform::DisplayObject> logo;
  bool shownPressed = false;

  bool pressed() const;
  void update();
};
