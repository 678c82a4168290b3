#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/TextField.h"

class World;

// The banner that slides in from the top of the screen to name a new floor,
// announce a boss, a wipe or a new hero, and slides out again after a while.
// A new text while one is up replaces it at once and starts its time afresh.
class IntroText {
 public:
  static constexpr int32_t kDefaultDuration = 200;

  // Builds the banner, out of view above the screen, in the HUD layer.
  explicit IntroText(World& world);
  ~IntroText();
  IntroText(const IntroText&) = delete;
  IntroText& operator=(const IntroText&) = delete;

  World& world;
  std::shared_ptr<platform::TextField> txt;
  bool visible = false;
  // Frames left.
  int32_t duration = 0;

  // Shows the text for that many frames.
  void show(const std::string& text, int32_t frames = kDefaultDuration);
  // Once a frame while the game is not paused.
  void update();
  // Where the banner's words stand while it is up, in stage units; empty
  // while it is down.
  platform::Rect shownBounds() const;
  // The text while the banner is up, else "".
  std::string shownText() const { return visible ? txt->text() : ""; }
};
