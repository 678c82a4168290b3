#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/TextField.h"

class World;

// A floating text that jumps out of an actor and fades: damage and healing
// numbers, gold, "level up!". It sits in the message layer until its life
// runs out; the world's list of floating texts owns it.
class Message {
 public:
  Message(World& world, std::string text, float x, float y, float size = 24, int32_t life = 30, bool critical = false,
          uint32_t colour = 0xFFFFFF);
  // Shows a floating text at (x, y) in the world layer and returns it.
  // A critical text (a critical hit) is tinted 0xFFAAAA and pops out larger.
  static Message* show(World& world, const std::string& text, float x, float y, float size = 24,
                                       int32_t life = 30, uint32_t colour = 0xFFFFFF, bool critical = false);

  World& world;
  std::string text;
  std::shared_ptr<platform::TextField> field;
  int32_t life;
  float vx = 0, vy = 0, vr = 0;

  // Off the screen; the list frees it at the end of the frame.
  void remove();
  void update();

  bool removed() const { return removed_; }

 private:
  // Texts that rise, slow down and grow instead of falling.
  bool rises() const { return text == "level up!" || text == "!"; }
  bool removed_ = false;
};
