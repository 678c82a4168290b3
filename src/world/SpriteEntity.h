#pragma once
#include <any>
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
//
// The manager makes and owns every entity (SpriteEntityManager::make).
class SpriteEntity {
 public:
  enum class Kind { Hero, Enemy, Item, Other };

  SpriteEntity(SpriteEntityManager* manager, std::string texture, int x, int y, Kind kind = Kind::Other);
  SpriteEntity(const SpriteEntity&) = delete;
  SpriteEntity& operator=(const SpriteEntity&) = delete;
  virtual ~SpriteEntity();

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
  // Still in its typed list of the manager (heroes, enemies or items).
  bool listed() const { return listed_; }
  // On the floor: drawn and updated.
  bool onFloor() const { return floorSlot_ >= 0; }
  // Removed for good: freed by the manager's sweep at the end of the frame.
  bool removed() const { return !live_; }
  // What handles on the entity watch: it expires when the entity is removed.
  std::weak_ptr<const void> liveToken() const { return live_; }
  // Life above 0 and not dead; plain entities are always "alive".
  virtual bool alive() const { return true; }

  virtual bool moveTo(int x, int y);
  // Puts the entity on a cell at once, walls and crowds regardless; it leaves
  // the tile it was listed on, whose others are laid out again.
  virtual void addTo(int x, int y);
  // Off the floor: drawn, updated and found no more. A hero stays the
  // party's; any other entity is gone for good (freed at the sweep).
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
  // What the world's "spriteClick" carries: the entity, as its own type.
  virtual std::any tapData() { return this; }

 private:
  friend class SpriteEntityManager;
  void attach();
  void leaveTile();
  uint64_t touchListener_ = 0;
  // The entity's entry in the manager's floor list; -1 while off the floor.
  int floorSlot_ = -1;
  bool listed_ = true;
  std::shared_ptr<const int> live_ = std::make_shared<const int>(0);
};
