/*
 * Carries a key code and a repeat flag under one of two event types, so listeners tell press from
 * release by type.
 */
#pragma once
#include "platform/display/Event.h"
#include "platform/display/KeyCode.h"

namespace platform {

// A key press or release.
class KeyboardEvent : public Event {
 public:
  static constexpr const char* kDown = "keyDown";
  static constexpr const char* kUp = "keyUp";
  KeyboardEvent(const char* type, KeyCode key, bool repeat = false) : Event(type, false), key(key), repeat(repeat) {}
  KeyCode key;
  bool repeat;
};

}  // namespace platform
