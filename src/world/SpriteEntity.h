#pragma once
#include <memory>
#include <string>

#include "platform/display/Container.h"

class SpriteEntityManager;
class TileEntity;
class World;
namespace platform {
class Event;
}

// Anything that stands on a tile and is drawn as a sprite: heroes, enemies and
// loot. Several entities share a tile in fixed slots; the drawing glides to
// the entity's slot.
class SpriteEntity : public std::enable_shared_from_this<SpriteEntity> {
 public:
  enum class Kind { Hero, Enemy, Item, Other };

  SpriteEntity(SpriteEntityManager* manager, std::string texture, int x, int y, Kind kind = Kind::Other);
  virtual ~SpriteEntity();
  // Registers a new entity with its manager and puts its drawing on the
  // sprite layer; the manager's lists own it from then on.
  template <typename T, typename... Args>
  static std::shared_ptr<T> make(SpriteEntityManager* manager, Args&&... args) {
    auto e = std::make_shared<T>(manager, std::forward<Args>(args)...);
    e->attach();
    return e;
  }

  SpriteEntityManager* manager;
  std::string texture;
  Kind kind;
  std::shared_ptr<platform::Container> image;
  std::shared_ptr<platform::Container> bodyImage;
  int posX, posY;
  int dx = 0, dy = 0;
  float x = 0, y = 0;
  int tick;

  // The world's context, through the owner.
  World& world() const;

  bool isEnemy() const { return kind == Kind::Enemy; }
  bool isHero() const { return kind == Kind::Hero; }
  bool isItem() const { return kind == Kind::Item; }
  // Life above 0 and not dead; plain entities are always "alive".
  virtual bool alive() const { return true; }

  virtual bool moveTo(int x, int y);
  // Puts the entity on a cell at once, walls and crowds regardless; it leaves
  // the tile it was listed on, whose others are laid out again.
  virtual void addTo(int x, int y);
  virtual void remove();
  void updateTiledPosition();
  void faceTarget(const SpriteEntity& other);
  virtual void updateGraphics();
  virtual void update();
  virtual void touch(platform::Event& event);
  // The tile in the entity's cell, or null.
  TileEntity* tile() const;
  bool onTileList() const;

 protected:
  // What a tap on the body does for this kind of entity (heal a hero, hurt an
  // enemy); called before the info box hears of the tap.
  virtual void onBodyTapped() {}

 private:
  void attach();
  void leaveTile();
  uint64_t touchListener_ = 0;
};
