#pragma once
#include "platform/display/Event.h"
#include "platform/display/TouchPhase.h"

namespace platform {

// A touch (or the mouse) on the stage, in stage coordinates.
class TouchEvent : public Event {
 public:
  static constexpr const char* kType = "touch";
  TouchEvent(TouchPhase phase, float globalX, float globalY, int touchId = 0)
      : Event(kType, true), phase(phase), globalX(globalX), globalY(globalY), touchId(touchId) {}

  TouchPhase phase;
  float globalX, globalY;
  int touchId;

  // The touch position in the local space of `space` (stage space when null).
  float localX(const DisplayObject* space) const;
  float localY(const DisplayObject* space) const;
  // True when the touch's target is `object` or lies inside it.
  bool touches(const DisplayObject* object) const;
};

}  // namespace platform
