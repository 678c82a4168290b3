#include "services/InputManager.h"

#include "platform/display/Container.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/TouchEvent.h"
#include "world/Layers.h"
#include "world/World.h"
#include "world/WorldFlow.h"

InputManager::InputManager(platform::Container& root, const std::function<void(KeyListener)>& listenToKeys,
                           std::shared_ptr<platform::Container> hudLayer)
    : hud(std::move(hudLayer)) {
  for (const auto& b : buttons) pressed[b] = false;
  root.addEventListener(platform::TouchEvent::kType, [this](platform::Event& e) {
    auto& touch = static_cast<platform::TouchEvent&>(e);
    if (!touch.target) return;
    lastX = globalX;
    lastY = globalY;
    globalX = static_cast<int>(touch.globalX);
    globalY = static_cast<int>(touch.globalY);
    if (touch.phase == platform::TouchPhase::Began) {
      mouseDown = true;
      touchBegan();
    }
    if (touch.phase == platform::TouchPhase::Ended) mouseDown = false;
  });
  auto onKey = [this](platform::Event& e) {
    auto& key = static_cast<platform::KeyboardEvent&>(e);
    bool down = key.type == platform::KeyboardEvent::kDown;
    if (down && !key.repeat && key.keyCode == kEscape) escape();
    for (const auto& [name, code] : keycode) {
      if (code != key.keyCode) continue;
      if (name == "c") {
        hideUI = down;
        hud->touchable = !down;
      }
      pressed[name] = down;
    }
  };
  listenToKeys(onKey);
}

void InputManager::touchBegan() {
  if (!world || !world->hasFlow()) return;
  WorldFlow& flow = world->flow();
  if (flow.onTitle()) {
    flow.startGame();
  } else if (flow.paused() && world->layers().pause->alpha > 0.3f) {
    flow.resume();
  }
}

void InputManager::escape() {
  if (!world || !world->hasFlow()) return;
  WorldFlow& flow = world->flow();
  if (flow.paused()) {
    flow.resume();
  } else if (!flow.onTitle()) {
    flow.pause();
  }
}
