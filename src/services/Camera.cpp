#include "services/Camera.h"

#include <algorithm>
#include <cmath>

#include "actors/Party.h"
#include "platform/display/Container.h"
#include "core/MyUtils.h"
#include "world/LevelManager.h"
#include "actors/Hero.h"
#include "world/SpriteEntity.h"
#include "world/SpriteEntityManager.h"
#include "world/Viewport.h"
#include "world/World.h"
#include "world/WorldConstants.h"
#include "world/WorldFlow.h"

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
  // width()/height() are the bounds in the parent's space, the scale included.
  layerWidth = static_cast<int32_t>(layer->width());
  layerHeight = static_cast<int32_t>(layer->height());
}

void Camera::frame(double x, double y) {
  if (!layer) return;
  // The layer lives in stage units, whatever the device's pixels are, so the
  // jump centres on the stage just as update() does.
  const Viewport& view = world.viewport();
  double nx = std::trunc(view.width / 2 - x * layer->scaleX);
  double ny = std::trunc(view.height / 2 - y * layer->scaleY);
  if (limit) {
    if (nx < view.width - layerWidth) nx = view.width - layerWidth;
    if (nx > 0) nx = 0;
    if (ny < view.height - layerHeight) ny = view.height - layerHeight;
    if (ny > 0) ny = 0;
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
  if (w * 0.8 > h) {
    ds -= w * 0.0008;
  } else {
    ds -= h * 0.001;
  }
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
  if (flow.inBase()) dy += 2;
}

void Camera::shakeStep() {
  if (shakeTime <= 0) return;
  if (shakeTime % 3 == 0) shake(shakeTime, shakeStrengh);
  // A frozen world keeps its shake for later.
  if (!world.flow().frozen()) --shakeTime;
  dx += shakeX;
  dy += shakeY;
  dr += shakeR;
}

void Camera::clampToWorld() {
  // The end map is kept inside the screen like the base.
  bool endMap = world.level().currentDungeonIndex == world::kTheEnd;
  if (!endMap && !world.flow().inBaseProper()) return;
  const Viewport& view = world.viewport();
  dx = std::max(dx, static_cast<double>(view.width - layerWidth));
  dx = std::min(dx, 0.0);
  dy = std::max(dy, static_cast<double>(view.height - layerHeight));
  dy = std::min(dy, 0.0);
}

void Camera::glide() {
  // Whole pixels, halves going up.
  layer->x = static_cast<float>(std::floor(layer->x + (dx - layer->x) * 0.3 + 0.5));
  layer->y = static_cast<float>(std::floor(layer->y + (dy - layer->y) * 0.3 + 0.5));
  layer->rotation = static_cast<float>(layer->rotation + (dr - layer->rotation) * 0.2);
}
