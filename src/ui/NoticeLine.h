#pragma once
#include <memory>
#include <string>

#include "platform/display/TextField.h"

class World;

// One line of news for the player across the top of the screen ("The newest
// save was damaged ..."): shown at once over the interface, held for a few
// seconds, then faded out. A new line replaces the one shown.
class NoticeLine {
 public:
  explicit NoticeLine(World& world);
  ~NoticeLine();

  // Frames a line stays fully shown, and the frames of its fade.
  static constexpr int kHold = 360;
  static constexpr int kFade = 60;

  void show(const std::string& text);
  // Once per frame.
  void update();
  // The line on screen now ("" when none).
  std::string shown() const;

  std::shared_ptr<platform::TextField> field;

 private:
  World& world_;
  int age_ = 0;
};
