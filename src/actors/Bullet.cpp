#include "actors/Bullet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "actors/Actor.h"
#include "flow/Director.h"
#include "platform/display/Image.h"
#include "shell/Game.h"
#include "shell/ImagePool.h"
#include "shell/MyUtils.h"

Bullet::Bullet(Director* owner, std::string name, const Actor& shooter, const Actor& target)
    : director(owner), texture(std::move(name)) {
  Game& game = *director->game;
  image = game.imagePool->getImage("bullet/" + texture);
  image->alignPivotCenter();
  angle = MyUtils::getAngle(shooter.image->x, shooter.image->y, target.image->x, target.image->y);
  image->rotation = static_cast<float>(angle + std::numbers::pi / 2);
  if (texture != "bolt" && texture != "arrow") image->rotation += static_cast<float>(std::numbers::pi / 4);
  image->x = shooter.image->x;
  image->y = shooter.image->y - 16;
  v = static_cast<int>(MyUtils::distanceTo(*shooter.image, *target.image) / 10);
  life = 12;
  if (game.layerSprite) game.layerSprite->addChild(image);
}

Bullet::~Bullet() {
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
  director->game->imagePool->add(image, "bullet/" + texture);
  auto& list = director->bulletList;
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& b) { return b.get() == this; });
  if (it != list.end()) list.erase(it);  // may free this bullet: nothing after it
}
