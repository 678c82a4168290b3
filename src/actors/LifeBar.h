#pragma once
#include <memory>

#include "platform/display/Image.h"

class Actor;

// The small bar under an actor's feet: shown only while the actor is hurt
// but alive, its width following the share of life left.
class LifeBar {
 public:
  explicit LifeBar(Actor* actor);

  Actor* actor;
  std::shared_ptr<platform::Image> bg;
  std::shared_ptr<platform::Image> bar;

  // Puts both pictures (back) into the actor's image.
  void attach();
  void update();
  bool shown() const { return bg->visible; }
};
