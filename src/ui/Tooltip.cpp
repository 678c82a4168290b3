#include "ui/Tooltip.h"

#include <algorithm>
#include <cmath>

#include "platform/display/TouchEvent.h"
#include "core/ImagePool.h"
#include "ui/BubblePicture.h"
#include "world/EntityHandle.h"
#include "world/Feedback.h"
#include "world/LevelManager.h"
#include "world/Layers.h"
#include "world/Pointer.h"
#include "world/SpriteEntity.h"
#include "world/TileEntity.h"
#include "world/Viewport.h"
#include "world/World.h"
#include "world/WorldFlow.h"

namespace {
// Frames a bubble takes to fade out after remove().
constexpr int32_t kFadeFrames = 30;
// The text's box in the bubble picture; the picture's tail below the body.
constexpr float kTextWidth = 120, kTextHeight = 50, kTail = 12, kTextX = 2;
// The widest text, in stage units: at the largest scale a bubble is drawn
// at, it still fits on the screen around its speaker.
constexpr float kMaxTextWidth = 280;
// The tip of the tail, from the bottom-left corner of the picture.
constexpr float kTipLift = 2;
// How far a tile's label bobs up and down.
constexpr float kBob = 3;
}  // namespace

Tooltip::Target Tooltip::Target::of(SpriteEntity* entity) {
  Target t;
  if (!entity) return t;
  EntityHandle<SpriteEntity> handle(entity);
  t.image = entity->image;
  t.actor = true;
  t.owner = handle.guard();
  t.dead = [handle] {
    SpriteEntity* e = handle.get();
    return !e || !e->alive();
  };
  t.touch = [handle](platform::Event& event) {
    if (SpriteEntity* e = handle.get()) e->touch(event);
  };
  return t;
}

Tooltip::Target Tooltip::Target::of(const std::shared_ptr<TileEntity>& tile) {
  Target t;
  if (!tile) return t;
  std::weak_ptr<TileEntity> weak = tile;
  t.image = tile->image;
  t.owner = weak;
  t.touch = [weak](platform::Event& event) {
    // Held for the call: a tap on a door may clear the floor the door is on.
    if (auto tl = weak.lock()) tl->touch(event);
  };
  // A door's dungeon is known when its label is made; the price is asked about every frame.
  std::optional<int> door;
  if (auto it = tile->data.find("index"); it != tile->data.end() && it->is_number_integer()) door = it->get<int>();
  t.affordable = [weak, door]() -> std::optional<bool> {
    auto tl = weak.lock();
    if (!tl || !door) return std::nullopt;
    return tl->world().level().doorAffordable(*door);
  };
  return t;
}

Tooltip::Tooltip(World& context, std::string txt, Target tgt)
    : world(context), text(std::move(txt)), target(std::move(tgt)) {
  ownerGiven_ = !target.owner.expired();
  // Bubbles made together bob out of step.
  tick = static_cast<int32_t>(world.flow().tooltips().size()) * 4;

  holder = std::make_shared<platform::Container>();
  holder->alpha = 0;
  holder->setScale(world.flow().inDungeon() ? 0.5f : 0.8f);

  if (target.actor) {
    setActorPos();
  } else if (auto image = target.image.lock()) {
    dx = image->x + image->width() / 2;
    dy = image->y;
  }

  const bool small = text.size() >= 14;
  field = platform::TextField::create(120, 50, text, small ? "AlwaysTogether16" : "AlwaysTogether24",
                                      small ? 16.0f : 24.0f, 0xFFFFFF);
  field->setHAlign(platform::HAlign::Center);
  field->setVAlign(platform::VAlign::Center);
  field->x = 2;
  fitText();
  holder->addChild(bg);
  holder->addChild(field);
  holder->x = dx;
  holder->y = dy;
}

void Tooltip::fitText() {
  auto picture = world.images().getImage("tooltipBg");
  bg = picture;
  auto fits = [this](float w, float h) {
    const platform::Rect r = field->textBounds();
    return r.width <= w + 0.5f && r.height <= h + 0.5f;
  };
  float w = kTextWidth, h = kTextHeight;
  if (!fits(w, h)) {
    // Wider first, in steps, until the text fits the height; then taller.
    const float widest = std::max(kTextWidth, std::min(kMaxTextWidth, world.viewport().width / 2.5f));
    for (w = kTextWidth; w < widest; w = std::min(widest, w + 20)) {
      field->setBoxSize(w, 1000);
      if (fits(w, h)) break;
    }
    field->setBoxSize(w, 1000);
    h = std::max(kTextHeight, std::ceil(field->textBounds().height) + 6);
    field->setBoxSize(w, h);
    bg = BubblePicture::make(picture->region(), w + 2 * kTextX, h + kTail);
  }
  holder->pivotX = (w + 2 * kTextX) / 2;
  holder->pivotY = h + kTail - kTipLift;
}

Tooltip* Tooltip::create(World& world, const std::string& text, Target target) {
  Tooltip* t = world.flow().tooltips().make(world, text, std::move(target));
  t->attach();
  return t;
}

Tooltip* Tooltip::create(World& world, const std::string& text, SpriteEntity* actor) {
  return create(world, text, Target::of(actor));
}

Tooltip* Tooltip::create(World& world, const std::string& text, const std::shared_ptr<TileEntity>& tile) {
  return create(world, text, Target::of(tile));
}

void Tooltip::attach() {
  showAffordable();
  world.layers().tooltip->addChild(holder);
  // The bubble is freed only at the end of a frame, so a forwarded tap that
  // clears every bubble leaves this one whole until the call returns.
  EntityHandle<Tooltip> self(this);
  holder->addEventListener(platform::TouchEvent::kType, [self](platform::Event& e) {
    if (Tooltip* me = self.get()) me->touch(e);
  });
}

std::optional<bool> Tooltip::priceAffordable() const {
  return target.affordable ? target.affordable() : std::nullopt;
}

void Tooltip::showAffordable() {
  const std::optional<bool> held = priceAffordable();
  field->color = !held ? kPlainColour : *held ? kAffordableColour : kUnaffordableColour;
  // A price the purse holds glows.
  if (held && *held) {
    field->setOutline(0x1E6B12, 2);
  } else {
    field->setOutline(0, 0);
  }
}

bool Tooltip::targetDead() const { return target.actor && target.dead && target.dead(); }

bool Tooltip::targetGone() const { return target.image.expired() || (ownerGiven_ && target.owner.expired()); }

bool Tooltip::hangsOver(const platform::DisplayObject* drawing) const {
  auto image = target.image.lock();
  return image && image.get() == drawing;
}

float Tooltip::restingScale() const { return world.flow().inDungeon() ? 0.7f : 1.0f; }

// The gate's "Exit" hangs a little to the right, over the middle of the gate.
float Tooltip::restingX() const { return dx + (text == "Exit" ? 15.0f : 0.0f); }

platform::Rect Tooltip::restingBounds() const {
  const platform::Rect local = holder->localBounds();
  const float s = restingScale();
  const float bob = target.actor ? 0.0f : kBob;
  return {restingX() + (local.x - holder->pivotX) * s, dy - bob + (local.y - holder->pivotY) * s, local.width * s,
          local.height * s + 2 * bob};
}

platform::Rect Tooltip::stageBounds() const {
  if (removed_ || dueRemove || targetDead() || !holder->parent() || !holder->visible) return {};
  platform::Rect r = restingBounds();
  r.x += shiftX;
  r.y += shiftY;
  return platform::transformedBounds(r, holder->parent()->matrixTo(nullptr));
}

namespace {
bool overlap(const platform::Rect& a, const platform::Rect& b) {
  return !a.empty() && !b.empty() && a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}
// Room left between two bubbles moved apart, in stage units.
constexpr float kApart = 2;
}  // namespace

void Tooltip::keepApart(OwningList<Tooltip>& bubbles, const std::vector<platform::Rect>& kept) {
  std::vector<platform::Rect> taken;
  for (const platform::Rect& r : kept) {
    if (!r.empty()) taken.push_back(r);
  }
  for (Tooltip* b : bubbles) {
    b->shiftX = b->shiftY = 0;
    if (!b->target.actor || b->dueRemove || b->targetDead() || !b->holder->parent()) continue;
    const platform::Matrix toStage = b->holder->parent()->matrixTo(nullptr);
    const float scale = std::max(0.01f, std::hypot(toStage.a, toStage.b));
    const platform::Rect home = platform::transformedBounds(b->restingBounds(), toStage);
    platform::Rect r = home;
    float sx = 0, sy = 0;
    // Up past whatever it covers, a few times over for a stack of them.
    for (int pass = 0; pass < 4; ++pass) {
      bool moved = false;
      for (const platform::Rect& t : taken) {
        if (!overlap(r, t)) continue;
        sy += t.y - kApart - r.bottom();
        r.y = home.y + sy;
        moved = true;
      }
      if (!moved) break;
    }
    if (r.y < 0) {
      // Up would leave the stage: aside instead, to the nearer free side.
      sy = 0;
      r = home;
      for (int pass = 0; pass < 4; ++pass) {
        bool moved = false;
        for (const platform::Rect& t : taken) {
          if (!overlap(r, t)) continue;
          const float left = t.x - kApart - r.right(), right = t.right() + kApart - r.x;
          sx += (std::abs(left) <= std::abs(right) && home.x + sx + left >= 0) ? left : right;
          r.x = home.x + sx;
          moved = true;
        }
        if (!moved) break;
      }
    }
    // A speaker near the top of the screen: its bubble comes down over it
    // rather than out of sight.
    if (r.y < 0) {
      sy -= r.y;
      r.y = 0;
    }
    b->shiftX = sx / scale;
    b->shiftY = sy / scale;
    taken.push_back(r);
  }
}

void Tooltip::touch(platform::Event& event) {
  auto& t = static_cast<platform::TouchEvent&>(event);
  if (!target.actor && t.phase == platform::TouchPhase::Hover) hovered = true;
  if (target.touch && holder->alpha > 0.5f) {
    if (t.phase == platform::TouchPhase::Began) world.feedback().sound("button", 1);
    target.touch(event);
  }
}

void Tooltip::remove() {
  dueRemove = true;
  tick = 0;
}

void Tooltip::doRemove() {
  if (removed_) return;
  removed_ = true;
  live_.reset();
  holder->removeFromParent();
}

void Tooltip::setActorPos() {
  if (!target.actor) return;
  auto image = target.image.lock();
  if (!image) return;
  dx = image->x;
  dy = image->y - image->height();
  if (targetDead()) holder->alpha = 0;
}

void Tooltip::update() {
  // A target that went away counts as a remove() asked before this frame.
  if (!dueRemove && targetGone()) remove();
  // The gold changes by the frame: a door's price says at once whether it is held.
  if (target.affordable) showAffordable();
  ++tick;
  if (dueRemove && tick > kFadeFrames) doRemove();

  setActorPos();

  const float alphaGoal = (dueRemove || targetDead()) ? 0.0f : 1.0f;
  holder->alpha += (alphaGoal - holder->alpha) * 0.3f;

  holder->x = restingX() + shiftX;

  my *= 0.95f;
  const float bob = target.actor ? 0.0f : static_cast<float>(std::sin(tick * 0.1) * kBob);
  holder->y += (dy + shiftY + bob + my - holder->y) * 0.4f;

  if (hovered) {
    // The pointer left the bubble.
    const Pointer& pointer = world.pointer();
    if (!holder->hitTest(
            holder->globalToLocal({static_cast<float>(pointer.globalX), static_cast<float>(pointer.globalY)}))) {
      hovered = false;
    }
  }
  const bool inDungeon = world.flow().inDungeon();
  const float scaleGoal = hovered ? (inDungeon ? 0.8f : 1.1f) : restingScale();
  const float d = scaleGoal - holder->scaleX;
  spring += d * 0.075f;
  holder->scaleX += d * 0.2f + spring;
  holder->scaleY = holder->scaleX;
}
