#include "services/InputManager.h"

#include "flow/Director.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/TouchEvent.h"
#include "shell/Game.h"

InputManager::InputManager(Game* owner) : game(owner) {
  for (const auto& b : buttons) pressed[b] = false;
  game->addEventListener(platform::TouchEvent::kType, [this](platform::Event& e) {
    auto& touch = static_cast<platform::TouchEvent&>(e);
    if (!touch.target) return;
    lastX = globalX;
    lastY = globalY;
    globalX = static_cast<int>(touch.globalX);
    globalY = static_cast<int>(touch.globalY);
    if (touch.phase == platform::TouchPhase::Began) mouseDown = true;
    if (touch.phase == platform::TouchPhase::Ended) mouseDown = false;
  });
  auto onKey = [this](platform::Event& e) {
    auto& key = static_cast<platform::KeyboardEvent&>(e);
    bool down = key.type == platform::KeyboardEvent::kDown;
    for (const auto& [name, code] : keycode) {
      if (code != key.keyCode) continue;
      if (name == "c") {
        game->director->hideUI = down;
        game->layerUI->touchable = !down;
      }
      pressed[name] = down;
    }
  };
  game->stageKeys(onKey);
}
