#include "services/Camera.h"

#include <algorithm>
#include <cmath>

#include "actors/Party.h"
#include "platform/display/Container.h"
#include "core/MyUtils.h"
#include "ui/Portrait.h"
#include "ui/Tooltip.h"
#include "world/Layers.h"
#include "world/LevelManager.h"
#include "actors/Hero.h"
#include "world/SpriteEntity.h"
#include "world/SpriteEntityManager.h"
#include "world/TileEntity.h"
#include "world/TileEntityManager.h"
#include "world/Viewport.h"
#include "world/World.h"
#include "world/WorldConstants.h"
#include "world/WorldFlow.h"

namespace {
// The HUD's top row (the gold panel is its tallest), in stage units from the top edge.
constexpr float kHudTop = 70;
// The open portraits along the bottom edge, with the heroes standing on them.
constexpr float kPortraits = Portrait::kStrip + Portrait::kOpenRise + Portrait::kPictureRise;
// Room left between a door or its label and whatever it must stay clear of.
constexpr float kMargin = 4;

platform::Rect united(const platform::Rect& a, const platform::Rect& b) {
  if (a.width <= 0 && a.height <= 0) return b;
  const float left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  return {left, top, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top};
}

// The layer offset along one axis that keeps [lo, hi] (already scaled) inside
// [from, to], as near to `goal` as it can; a span larger than the room is
// centred in it.
double keepInside(double goal, double lo, double hi, double from, double to) {
  const double least = to - hi, most = from - lo;
  if (least > most) return std::trunc((least + most) / 2);
  return std::clamp(goal, least, most);
}
}  // namespace

Camera::Camera(World& context, std::shared_ptr<platform::Container> worldLayer)
    : world(context), layer(std::move(worldLayer)) {}

void Camera::shake(int duration, double strength) {
  if (!world.party().screenshake) return;
  shakeTime = duration;
  shakeStrengh = strength;
  shakeX = -strength / 2 + MyUtils::cosmeticRandom() * strength;
  shakeY = -strength / 2 + MyUtils::cosmeticRandom() * strength;
  shakeR = strength > shakeRotationThreshold ? -0.1 + MyUtils::cosmeticRandom() * 0.2 : 0;
}

void Camera::setScale(double s) {
  if (layer) layer->setScale(static_cast<float>(s));
}

void Camera::updateLayerSize() {
  if (!layer) return;
  // The width and height are those of the bounds in the parent's space, the
  // scale included (as width() and height() give them), measured in one walk.
  content = layer->localBounds();
  const platform::Rect outer = platform::transformedBounds(content, layer->localMatrix());
  layerWidth = static_cast<int32_t>(outer.width);
  layerHeight = static_cast<int32_t>(outer.height);
}

float Camera::hudColumnRight() const {
  // The tap-power panel (and the auto-sell one under it) hang down the left
  // edge below the top row; a door label beside them would be half hidden.
  // Its resting right edge, whatever scale its bounce has reached.
  const platform::Container* ui = world.layers().ui.get();
  const platform::DisplayObject* panel = ui ? ui->getChildByName("tapPower") : nullptr;
  if (!panel) return 0;
  return std::max(0.0f, panel->x + panel->pivotX);
}

std::optional<Camera::Keep> Camera::keptInView() const {
  const Viewport& view = world.viewport();
  // The whole layer, once it has been measured.
  std::optional<Keep> whole;
  if (content.width > 0 && content.height > 0) whole = Keep{content, {0, 0, view.width, view.height}};
  if (world.flow().inBase()) {
    // The doors: the base's touchable tiles that lead somewhere.
    std::vector<const platform::DisplayObject*> doors;
    platform::Rect box;
    world.tileGrid().tiles.walk([&](int, int, std::shared_ptr<TileEntity>& tile) {
      if (!tile || !tile->image || !tile->image->touchable || !tile->data.contains("index")) return;
      doors.push_back(tile->image.get());
      box = united(box, tile->image->bounds(layer.get()));
    });
    if (doors.empty()) return whole;
    for (const Tooltip* label : world.flow().tooltips()) {
      if (label->removed() || label->dueRemove || label->target.actor) continue;
      for (const platform::DisplayObject* door : doors) {
        if (!label->hangsOver(door) || !label->holder->parent()) continue;
        box = united(box, platform::transformedBounds(label->restingBounds(),
                                                      label->holder->parent()->matrixTo(layer.get())));
      }
    }
    const float top = kHudTop + kMargin, bottom = view.height - kPortraits - kMargin;
    const float left = hudColumnRight() + kMargin;
    return Keep{box, {left, top, view.width - left - kMargin, bottom - top}, true};
  }
  if (world.level().currentDungeonIndex == world::kTheEnd) return whole;
  return std::nullopt;
}

void Camera::frame(double x, double y) {
  if (!layer) return;
  // The layer lives in stage units, whatever the device's pixels are, so the
  // jump centres on the stage just as update() does.
  const Viewport& view = world.viewport();
  std::optional<Keep> keep = limit ? keptInView() : std::nullopt;
  if (keep && keep->fit) {
    // The base is shown whole at once, not after the zoom has caught up.
    fitDoors();
    if (ds < layer->scaleX) setScale(ds);
  }
  double nx = std::trunc(view.width / 2 - x * layer->scaleX);
  double ny = std::trunc(view.height / 2 - y * layer->scaleY);
  if (limit) {
    if (!keep && content.width > 0 && content.height > 0) keep = Keep{content, {0, 0, view.width, view.height}};
    if (keep) {
      const double s = layer->scaleX;
      nx = keepInside(nx, keep->box.x * s, keep->box.right() * s, keep->area.x, keep->area.right());
      ny = keepInside(ny, keep->box.y * s, keep->box.bottom() * s, keep->area.y, keep->area.bottom());
    }
  }
  layer->x = static_cast<float>(nx);
  layer->y = static_cast<float>(ny);
  dx = nx;
  dy = ny;
}

void Camera::update() {
  ++tick;
  if (!layer) return;
  Box box = livingHeroBox(spreadFactor());
  dr = 0;
  ds = world.viewport().mainScale;
  std::optional<platform::Point> c = centreAndGoalScale(box);
  spreadCorrection(box);
  fitDoors();
  zoom();
  if (c) follow(*c);
  drift();
  shakeStep();
  clampToWorld();
  glide();
}

double Camera::spreadFactor() const {
  const float width = world.viewport().width;
  return width >= 800 ? 1.0 : width / 800.0;
}

Camera::Box Camera::livingHeroBox(double f) const {
  Box box;
  for (const auto& hero : world.sprites().heroes) {
    if (!hero || !hero->alive()) continue;
    int px = world::cellCentre(hero->posX), py = world::cellCentre(hero->posY);
    // The spread factor scales what is stored, not what is compared.
    if (px < box.left) box.left = static_cast<int>(px * f);
    if (px > box.right) box.right = static_cast<int>(px * f);
    if (py < box.top) box.top = static_cast<int>(py * f);
    if (py > box.bottom) box.bottom = static_cast<int>(py * f);
    ++box.count;
  }
  return box;
}

std::optional<platform::Point> Camera::centreAndGoalScale(Box& box) {
  const WorldFlow& flow = world.flow();
  double sx = layer->scaleX != 0 ? layer->scaleX : 1.0;
  std::optional<platform::Point> c = platform::Point{static_cast<float>((box.left + box.right) / 2.0),
                                                     static_cast<float>((box.top + box.bottom) / 2.0 + 20 / sx)};
  if (box.count == 0) {
    // The whole party is down: look at the hero who fell last, closer in.
    auto last = flow.lastFallenHero();
    if (last && last->image) {
      c = platform::Point{last->image->x, last->image->y};
    } else {
      c.reset();
    }
    ds = 3;
    box = Box{0, 0, 0, 0, 0};
  }
  if (flow.inDungeon()) ds = 1.5;
  if (world.party().goingNext) ds = 2.75;
  return c;
}

void Camera::spreadCorrection(const Box& box) {
  double w = box.right - box.left, h = box.bottom - box.top;
  // Both formulas agree where they meet: a box 500 wide and 400 high loses 0.4 either way, so the
  // goal does not jump when the longer side changes.
  if (w * 0.8 > h) {
    ds -= w * 0.0008;
  } else {
    ds -= h * 0.001;
  }
}

void Camera::fitDoors() {
  if (!world.flow().inBase()) return;
  std::optional<Keep> keep = keptInView();
  if (!keep || !keep->fit || keep->box.width <= 0 || keep->box.height <= 0) return;
  ds = std::min({ds, static_cast<double>(keep->area.width / keep->box.width),
                 static_cast<double>(keep->area.height / keep->box.height)});
}

void Camera::zoom() {
  double e = ds - layer->scaleX;
  if (e > 0) {
    // Zooming in is slow and pushes the goal out with it.
    dx += dx * e * 0.005;
    dy += dy * e * 0.005;
    layer->scaleX = static_cast<float>(layer->scaleX + e * 0.01);
  } else {
    layer->scaleX = static_cast<float>(layer->scaleX + e * 0.05);
  }
  layer->scaleY = layer->scaleX;
}

void Camera::follow(const platform::Point& c) {
  const Viewport& view = world.viewport();
  double gx = std::trunc(view.width / 2 - c.x * layer->scaleX);
  double gy = std::trunc(view.height / 2 - c.y * layer->scaleX);
  dx += (gx - dx) * 0.045;
  dy += (gy - dy) * 0.045;
}

void Camera::drift() {
  const WorldFlow& flow = world.flow();
  if (flow.onTitle()) {
    double t = flow.titleTick();
    dx = std::sin(t * 0.01) * 100;
    dy = -200 + std::sin(t * 0.005) * 100;
  }
  // follow() takes back 4.5% of the distance per update, so this push settles about 2 / 0.045 = 44
  // units below the followed point unless clamped.
  if (flow.inBase()) dy += 2;
}

void Camera::shakeStep() {
  if (shakeTime <= 0) return;
  // Draws new offsets every third count and passes the remaining time back unchanged; from 9 that
  // is at 9, 6 and 3.
  if (shakeTime % 3 == 0) shake(shakeTime, shakeStrengh);
  // A frozen world keeps its shake for later.
  if (!world.flow().frozen()) --shakeTime;
  dx += shakeX;
  dy += shakeY;
  dr += shakeR;
}

void Camera::clampToWorld() {
  std::optional<Keep> keep = keptInView();
  if (!keep) return;
  // At the scale the layer is drawn at now.
  const double s = layer->scaleX;
  dx = keepInside(dx, keep->box.x * s, keep->box.right() * s, keep->area.x, keep->area.right());
  dy = keepInside(dy, keep->box.y * s, keep->box.bottom() * s, keep->area.y, keep->area.bottom());
}

void Camera::glide() {
  // Whole pixels, halves going up.
  layer->x = static_cast<float>(std::floor(layer->x + (dx - layer->x) * 0.3 + 0.5));
  layer->y = static_cast<float>(std::floor(layer->y + (dy - layer->y) * 0.3 + 0.5));
  layer->rotation = static_cast<float>(layer->rotation + (dr - layer->rotation) * 0.2);
}
