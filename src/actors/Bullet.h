#pragma once
#include <memory>
#include <string>

class Actor;
class World;
namespace platform {
class Image;
}

// A projectile that is only drawn: it flies from the shooter past the target
// for a dozen ticks and never touches anything (the hit does the damage).
class Bullet {
 public:
  // Made by the world's list of bullets, its owner.
  Bullet(World& world, std::string texture, const Actor& shooter, const Actor& target);
  ~Bullet();

  World& world;
  std::shared_ptr<platform::Image> image;
  std::string texture;
  int life = 10;
  int v = 0;
  // The flight direction, from the shooter to the target.
  double angle = 0;

  // One world tick of flight; at the end of its life it ends (remove()).
  void update();
  // The picture goes back to the pool; the list frees the bullet at the end of the frame.
  void remove();
  bool removed() const { return removed_; }

 private:
  bool removed_ = false;
};
