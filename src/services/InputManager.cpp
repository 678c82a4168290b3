#include "services/InputManager.h"

#include "actors/Party.h"
#include "platform/display/Container.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/TouchEvent.h"
#include "ui/InterfaceHooks.h"
#include "ui/ItemDrag.h"
#include "ui/ItemUI.h"
#include "world/Viewport.h"
#include "world/World.h"
#include "world/WorldFlow.h"

namespace {
// The sell-all corner of the open inventory: right of this x, and this close to the bottom.
constexpr float kSellAllLeft = 750, kSellAllFromBottom = 40;
// Tiles and backgrounds carry no name; entities, item widgets, doors and
// controls do, on themselves or on the container they are drawn in (a
// sprite's picture is unnamed, its body container is not).
bool namedOrInNamed(const platform::DisplayObject* o) {
  for (; o; o = o->parent()) {
    if (!o->name.empty()) return true;
  }
  return false;
}

}  // namespace

InputManager::InputManager(platform::Container& root, const std::function<void(KeyListener)>& listenToKeys,
                           std::shared_ptr<platform::Container> hudLayer)
    : hud(std::move(hudLayer)) {
  for (const auto& [name, key] : kButtons) pressed[name] = false;
  root.addEventListener(platform::TouchEvent::kType, [this](platform::Event& e) {
    auto& touch = static_cast<platform::TouchEvent&>(e);
    // The touch in the touched object's parent, less half the object's size.
    if (touch.target && touch.target->parent()) {
      const platform::Container* parent = touch.target->parent();
      mouseX = static_cast<int>(touch.localX(parent) - touch.target->width() / 2);
      mouseY = static_cast<int>(touch.localY(parent) - touch.target->height() / 2);
    }
    onTouch(static_cast<int>(touch.phase), touch.globalX, touch.globalY, touch.target != nullptr,
            namedOrInNamed(touch.target));
  });
  listenToKeys([this](platform::Event& e) {
    auto& key = static_cast<platform::KeyboardEvent&>(e);
    onKey(key.key, key.type == platform::KeyboardEvent::kDown, key.repeat);
  });
}

void InputManager::onTouch(int phaseNumber, float x, float y, bool hasTarget, bool named) {
  const auto phase = static_cast<platform::TouchPhase>(phaseNumber);
  if (!hasTarget) return;
  lastX = globalX;
  lastY = globalY;
  globalX = static_cast<int>(x);
  globalY = static_cast<int>(y);
  if (phase == platform::TouchPhase::Began) began(named);
  if (phase == platform::TouchPhase::Ended) {
    if (hooks_) {
      if (auto widget = hooks_->itemDrag().draggedItem()) widget->drop();
    }
    mouseDown = false;
  }
}

void InputManager::began(bool named) {
  mouseDown = true;
  if (!world_ || !hooks_) return;
  WorldFlow& flow = world_->flow();
  InterfaceHooks& hooks = *hooks_;
  hooks.touchBegan();
  // Paused, a touch only resumes: the panels and the sell-all corner lie behind the pause screen.
  if (flow.paused()) {
    hooks.touchInPause();
    return;
  }
  if (flow.onTitle()) {
    hooks.startGame();
  } else if (!named) {
    hooks.closePanels();
  }
  // The panels closed above only for a touch on nothing in particular; the
  // corner lies on the panel's background, which has a name.
  if (globalX > kSellAllLeft && globalY > world_->viewport().height - kSellAllFromBottom && hooks.inventoryOpen())
    hooks.askSellAll();
}

void InputManager::onKey(platform::KeyCode key, bool down, bool repeat) {
  using platform::KeyCode;
  if (down && !repeat && key == KeyCode::Escape) escape();
  for (const auto& [name, button] : kButtons) {
    if (button != key) continue;
    // A held Space opens or closes the panel once: its repeats would make it
    // flicker. Behind the pause screen the panel stays as it is.
    if (key == KeyCode::Space && down && !repeat && !pressed[name] && hooks_ && !(world_ && world_->flow().paused()))
      hooks_->toggleInventory();
    if (key == KeyCode::Control) {
      hideUI = down;
      if (hud) hud->touchable = !down;
    }
    if (key == KeyCode::Shift) shiftHeld = down;
    pressed[name] = down;
  }
}

// Esc opens the pause screen, and closes it again (or the statistics panel
// over it); the title has none.
void InputManager::escape() {
  if (!world_) return;
  WorldFlow& flow = world_->flow();
  if (flow.paused()) {
    if (hooks_ && hooks_->closeStatistics()) return;
    flow.resume();
  } else if (!flow.onTitle()) {
    flow.pause();
  }
}
