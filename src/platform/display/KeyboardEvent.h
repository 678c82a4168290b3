#pragma once
#include "platform/display/Event.h"

namespace platform {

// A key press or release. Codes follow the common web key codes
// (Shift 16, Control 17, Space 32, arrows 37 to 40, letters 65 to 90).
class KeyboardEvent : public Event {
 public:
  static constexpr const char* kDown = "keyDown";
  static constexpr const char* kUp = "keyUp";
  KeyboardEvent(const char* type, int keyCode, bool repeat = false)
      : Event(type, false), keyCode(keyCode), repeat(repeat) {}
  int keyCode;
  bool repeat;
};

}  // namespace platform
