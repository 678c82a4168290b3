/*
 * Places sprites on tiles, moves them and takes them away again. An entity has a cell (posX,
 * posY), a slot inside it (dx, dy) worked out from its place in the tile's sprite list, and a
 * drawn position that glides towards the slot on each update. moveTo and addTo therefore change
 * the lists and the cell before they lay out the slots. The manager calls attach once the object
 * is built; remove only marks an entity other than a hero, and its memory lasts until the
 * manager's sweep.
 */
#include "world/SpriteEntity.h"

#include <algorithm>
#include <cmath>

#include "platform/display/TouchEvent.h"
#include "core/ImagePool.h"
#include "core/MyUtils.h"
#include "world/EntityHandle.h"
#include "world/Layers.h"
#include "world/SpriteEntityManager.h"
#include "world/TileEntity.h"
#include "world/TileEntityManager.h"
#include "world/World.h"
#include "world/WorldConstants.h"
#include "actors/Party.h"
#include "world/WorldFlow.h"

SpriteEntity::SpriteEntity(SpriteEntityManager* owner, std::string tex, int cx, int cy, Kind k)
    : manager(owner),
      texture(std::move(tex)),
      kind(k),
      posX(cx),
      posY(cy),
      tick(static_cast<int>(MyUtils::rndInt(0, 9999))) {
  image = std::make_shared<platform::Container>();
  image->name = texture;
  bodyImage = std::make_shared<platform::Container>();
  bodyImage->name = texture;
  // Facing is changed by a negative scaleX on the body. The pivot keeps the point (16, 32) in
  // place, so turning round does not shift the sprite.
  bodyImage->pivotX = 16;
  bodyImage->pivotY = 32;
  bodyImage->addChild(world().images().getImage(texture));
  image->addChild(bodyImage);
  bodyImage->touchable = kind == Kind::Enemy;
}

SpriteEntity::~SpriteEntity() {
  // Never leave a dangling entry on a tile. Placing with addTo does not take
  // the entity off the tile it stood on before, so look at every tile.
  if (!manager) return;
  world().tileGrid().tiles.walk([this](int, int, std::shared_ptr<TileEntity>& t) {
    if (t) std::erase(t->sprites, this);
  });
}

void SpriteEntity::attach() {
  updateTiledPosition();
  // The image starts right on its slot; without this it would glide in from the corner of the map.
  image->x = static_cast<float>(dx);
  image->y = static_cast<float>(dy);
  x = image->x;
  y = image->y;
  manager->putOnFloor(*this);
  world().layers().sprite->addChild(image);
  EntityHandle<SpriteEntity> self(this);
  // The listener holds a handle and not a bare pointer, so a tap that arrives after removal finds
  // null and does nothing.
  touchListener_ = bodyImage->addEventListener(platform::TouchEvent::kType, [self](platform::Event& e) {
    if (SpriteEntity* me = self.get()) me->touch(e);
  });
}

World& SpriteEntity::world() const { return manager->world; }

TileEntity* SpriteEntity::tile() const { return world().tileGrid().tiles.get(posX, posY).get(); }

bool SpriteEntity::onTileList() const {
  TileEntity* t = tile();
  return t && std::find(t->sprites.begin(), t->sprites.end(), this) != t->sprites.end();
}

void SpriteEntity::leaveTile() {
  if (!manager) return;
  if (TileEntity* t = tile()) std::erase(t->sprites, this);
}

bool SpriteEntity::moveTo(int nx, int ny) {
  nx = std::clamp(nx, 0, world::kLastCell);
  ny = std::clamp(ny, 0, world::kLastCell);
  TileEntity* dest = world().tileGrid().tiles.get(nx, ny).get();
  if (!dest || !dest->walkable) return false;
  // A crowd holds back enemies only: a tile that lists 6 sprites refuses another enemy, while a
  // hero may still enter.
  if (isEnemy() && dest->sprites.size() >= 6) return false;
  // leaveTile looks the tile up from posX and posY, so it has to run before they take the new
  // cell.
  leaveTile();
  if (ny == posY) bodyImage->scaleX = nx > posX ? -1.0f : 1.0f;
  posX = nx;
  posY = ny;
  dest->sprites.push_back(this);
  for (SpriteEntity* e : dest->sprites) e->updateTiledPosition();
  return true;
}

void SpriteEntity::addTo(int nx, int ny) {
  TileEntity* dest = world().tileGrid().tiles.get(nx, ny).get();
  if (!dest) return;
  // Placed elsewhere, the entity leaves the tile it was listed on, and those
  // left there take their slots among themselves.
  if (TileEntity* left = tile(); left && left != dest && onTileList()) {
    leaveTile();
    for (SpriteEntity* e : left->sprites) e->updateTiledPosition();
  }
  if (std::find(dest->sprites.begin(), dest->sprites.end(), this) == dest->sprites.end()) dest->sprites.push_back(this);
  manager->putOnFloor(*this);
  // remove empties the image, so a hero who comes back needs the body put in again.
  image->addChild(bodyImage);
  world().layers().sprite->addChild(image);
  // The cell must be set before the layout below, which finds the tile through it. This entity
  // then jumps to its slot, while the others on the tile glide to theirs.
  posX = nx;
  posY = ny;
  for (SpriteEntity* e : dest->sprites) e->updateTiledPosition();
  image->x = static_cast<float>(dx);
  image->y = static_cast<float>(dy);
  x = image->x;
  y = image->y;
}

void SpriteEntity::remove() {
  if (removed()) return;
  manager->takeOffFloor(*this);
  image->removeChildren();
  image->removeFromParent();
  leaveTile();
  // A hero keeps its live token and its place in the typed list, so handles stay good and addTo
  // can bring it back.
  if (!isHero()) manager->discard(*this);
}

void SpriteEntity::updateTiledPosition() {
  TileEntity* t = tile();
  int n = 0, i = -1;
  if (t) {
    n = static_cast<int>(t->sprites.size());
    auto it = std::find(t->sprites.begin(), t->sprites.end(), this);
    if (it != t->sprites.end()) i = static_cast<int>(it - t->sprites.begin());
  }
  // Indexes 0 to 4 have slots of their own and later arrivals share them: 5 and 6 become 1, 7 to
  // 10 become 2.
  if (i > 4) i = static_cast<int>(i / 4.0 + 0.25);
  const double X = world::kTileSize * posX, Y = world::kTileSize * posY;
  double fx, fy;
  if (n <= 1) {
    fx = X + world::kHalfTile;
    fy = Y + world::kTileSize * 0.7;
  } else if (n == 2) {
    fx = X + world::kTileSize * (0.3 + 0.4 * i);
    fy = Y + world::kTileSize * 0.6 + 10 * i;
  } else if (n == 3) {
    if (i < 2) {
      fx = X + world::kTileSize * (0.3 + 0.4 * i);
      fy = Y + world::kTileSize * 0.6 + 5 * i;
    } else {
      fx = X + world::kHalfTile;
      fy = Y + world::kTileSize * 0.9;
    }
  } else if (i < 2) {
    fx = X + world::kTileSize * (0.3 + 0.3 * i);
    fy = Y + world::kTileSize * 0.45 + 3 * i;
  } else {
    fx = X + world::kTileSize * (0.3 + 0.3 * (i - 2)) + 5;
    fy = Y + world::kTileSize * 0.8 + 6 * (i - 2);
  }
  dx = static_cast<int>(fx);
  dy = static_cast<int>(fy);
}

void SpriteEntity::faceTarget(const SpriteEntity& other) {
  bodyImage->scaleX = other.image->x > image->x ? -1.0f : 1.0f;
}

void SpriteEntity::updateGraphics() {
  // Each update covers 5% of the gap that is left: from 100 away the steps are 5, then 4.75. The
  // copies in x and y feed the manager's sort.
  image->x += (dx - image->x) * 0.05f;
  image->y += (dy - image->y) * 0.05f;
  x = image->x;
  y = image->y;
}

void SpriteEntity::update() {
  ++tick;
  updateGraphics();
}

void SpriteEntity::touch(platform::Event& event) {
  auto& t = static_cast<platform::TouchEvent&>(event);
  if (t.phase != platform::TouchPhase::Began) return;
  // If the tap removes the entity, the object stays allocated until the sweep, so the calls below
  // can still use its members.
  onBodyTapped();
  bodyImage->dispatchEventWith("spriteClick", true, tapData());
  world().party().closeInventory();
}
