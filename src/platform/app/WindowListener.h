#pragma once
#include "platform/display/KeyCode.h"
#include "platform/display/TouchPhase.h"

namespace platform {

// What a window reports to the application between frames.
class WindowListener {
 public:
  virtual ~WindowListener() = default;
  virtual void onQuit() = 0;
  virtual void onResize(int pixelWidth, int pixelHeight) = 0;
  // Pointer positions in window pixels.
  virtual void onPointer(TouchPhase phase, float px, float py, int touchId) = 0;
  virtual void onKey(bool down, KeyCode key, bool repeat) = 0;
  // The window was minimised or hidden, lost the focus, or the application
  // is going to the background.
  virtual void onSentToBackground() {}
  // The window is shown again, restored or has the focus back, or the
  // application comes back from the background.
  virtual void onBroughtToForeground() {}
};

}  // namespace platform
