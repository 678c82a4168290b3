/*
 * Draws a shot that flies in a straight line. The constructor takes a picture from the pool and
 * fixes direction and speed, update() moves it until its life runs out, and remove() hands the
 * picture back.
 */
#include "actors/Bullet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "actors/Actor.h"
#include "platform/display/Image.h"
#include "core/ImagePool.h"
#include "core/MyUtils.h"
#include "world/Layers.h"
#include "world/World.h"

Bullet::Bullet(World& context, std::string name, const Actor& shooter, const Actor& target)
    : world(context), texture(std::move(name)) {
  image = world.images().getImage("bullet/" + texture);
  image->alignPivotCenter();
  angle = MyUtils::getAngle(shooter.image->x, shooter.image->y, target.image->x, target.image->y);
  image->rotation = static_cast<float>(angle + std::numbers::pi / 2);
  if (texture != "bolt" && texture != "arrow") image->rotation += static_cast<float>(std::numbers::pi / 4);
  image->x = shooter.image->x;
  image->y = shooter.image->y - 16;
  // The speed is a tenth of the distance, cut to a whole number: over 250 pixels it is 25, and 12
  // ticks cover 300.
  v = static_cast<int>(MyUtils::distanceTo(*shooter.image, *target.image) / 10);
  life = 12;
  if (const auto& layer = world.layers().sprite) layer->addChild(image);
}

Bullet::~Bullet() {
  // After remove() the picture belongs to the pool again and must not be detached here.
  if (!removed_ && image) image->removeFromParent();
}

void Bullet::update() {
  image->x += static_cast<float>(std::cos(angle) * v);
  image->y += static_cast<float>(std::sin(angle) * v);
  if (--life <= 0) remove();
}

void Bullet::remove() {
  if (removed_) return;
  removed_ = true;
  world.images().add(image, "bullet/" + texture);
}
