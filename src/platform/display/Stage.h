#pragma once
#include <map>
#include <memory>

#include "platform/display/Container.h"
#include "platform/display/KeyCode.h"
#include "platform/display/TouchPhase.h"

namespace platform {

class RenderContext;

// The root of the display tree: a virtual coordinate system `width` x `height`
// units shown on a target of `pixelWidth` x `pixelHeight` pixels. It turns
// pointer input into touch events on the object under the pointer and key
// input into keyboard events on itself.
class Stage : public Container {
 public:
  float stageWidth = 800, stageHeight = 450;
  int pixelWidth = 1280, pixelHeight = 720;

  // Sets the virtual size from the native size: `virtualWidth` units across,
  // the height following the aspect ratio.
  void resize(int nativeWidth, int nativeHeight, float virtualWidth = 800);
  float pixelsPerUnit() const { return stageWidth > 0 ? pixelWidth / stageWidth : 1; }

  // The front-most touchable object at a stage position (null when nothing).
  DisplayObject* hitTestStage(float sx, float sy);

  // Pointer input in stage units. "began" picks the target under the pointer;
  // "moved" and "ended" go to the object the touch began on (so drags keep
  // their target), "hover" to whatever is under the pointer.
  void touch(TouchPhase phase, float sx, float sy, int touchId = 0);
  // Pointer input in native pixels.
  void touchPixels(TouchPhase phase, float px, float py, int touchId = 0);
  void key(bool down, KeyCode key, bool repeat = false);

  // Draws the whole tree into the context's back end.
  void render(RenderContext& context);
  using Container::render;

 private:
  std::map<int, std::weak_ptr<DisplayObject>> touchTargets_;
};

}  // namespace platform
