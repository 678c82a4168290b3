/*
 * Gives touch phases their names, converts a touch's stage position into an object's space on
 * demand, and tests whether its target lies within an object.
 */
#include "platform/display/TouchEvent.h"

#include "platform/display/DisplayObject.h"

namespace platform {

const char* touchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      return "began";
    case TouchPhase::Moved:
      return "moved";
    case TouchPhase::Ended:
      return "ended";
    case TouchPhase::Hover:
      return "hover";
  }
  return "";
}

float TouchEvent::localX(const DisplayObject* space) const {
  return space ? space->globalToLocal({globalX, globalY}).x : globalX;
}

float TouchEvent::localY(const DisplayObject* space) const {
  return space ? space->globalToLocal({globalX, globalY}).y : globalY;
}

// False while the event has no target, as when newly built.
bool TouchEvent::touches(const DisplayObject* object) const { return object && target && object->isAncestorOf(target); }

}  // namespace platform
