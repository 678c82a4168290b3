/*
 * Turns pointer and key input into events on the display tree and draws that tree scaled to
 * pixels. Pixel positions become stage units and go to a remembered or hit-tested object, or to
 * the stage itself when there is none; keys go straight to the stage. The sizes set by resize()
 * feed both that conversion and the view matrix in render(), so input and picture agree.
 */
#include "platform/display/Stage.h"

#include "platform/display/KeyboardEvent.h"
#include "platform/display/TouchEvent.h"
#include "platform/render/RenderContext.h"

namespace platform {

void Stage::resize(int nativeWidth, int nativeHeight, float virtualWidth) {
  if (nativeWidth <= 0 || nativeHeight <= 0) return;
  pixelWidth = nativeWidth;
  pixelHeight = nativeHeight;
  // 1600 x 900 pixels at 800 units give a scale of 2 and a height of 450.
  float scale = static_cast<float>(nativeWidth) / virtualWidth;
  stageWidth = virtualWidth;
  stageHeight = nativeHeight / scale;
}

DisplayObject* Stage::hitTestStage(float sx, float sy) {
  DisplayObject* hit = Container::hitTest(localMatrix().inverted().apply(sx, sy));
  return hit;
}

void Stage::touch(TouchPhase phase, float sx, float sy, int touchId) {
  std::shared_ptr<DisplayObject> target;
  if (phase == TouchPhase::Began || phase == TouchPhase::Hover) {
    DisplayObject* hit = hitTestStage(sx, sy);
    if (hit) target = hit->weak_from_this().lock();
    // Stored even when empty, so a reused id cannot keep an earlier touch's target.
    if (phase == TouchPhase::Began) touchTargets_[touchId] = target;
  } else {
    auto it = touchTargets_.find(touchId);
    if (it != touchTargets_.end()) target = it->second.lock();
    // A target that left the stage no longer gets the touch.
    if (target && target->root() != this) target.reset();
    if (!target) {
      DisplayObject* hit = hitTestStage(sx, sy);
      if (hit) target = hit->weak_from_this().lock();
    }
    if (phase == TouchPhase::Ended) touchTargets_.erase(touchId);
  }
  TouchEvent e(phase, sx, sy, touchId);
  if (target) {
    // The local shared_ptr keeps the target alive while its handlers run.
    target->dispatchEvent(e);
  } else {
    dispatchEvent(e);
  }
}

void Stage::touchPixels(TouchPhase phase, float px, float py, int touchId) {
  float k = pixelsPerUnit();
  touch(phase, px / k, py / k, touchId);
}

void Stage::key(bool down, KeyCode key, bool repeat) {
  KeyboardEvent e(down ? KeyboardEvent::kDown : KeyboardEvent::kUp, key, repeat);
  dispatchEvent(e);
}

void Stage::render(RenderContext& context) {
  context.beginFrame(pixelWidth, pixelHeight);
  float k = pixelsPerUnit();
  Matrix view{k, 0, 0, k, 0, 0};
  Container::render(context, view * localMatrix(), 1.0f);
  context.endFrame();
}

}  // namespace platform
