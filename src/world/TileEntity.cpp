/*
 * Creates the tiles of the grid, draws the shadow strips around walls and answers taps on dungeon
 * tiles. create takes a picture from the image pool, registers the tile in the grid and hooks up
 * the tap; remove undoes this and gives the picture back. Shadows depend on the neighbouring
 * cells, so setShadow has to run once those are in place and again when they change. Both create
 * and remove raise the manager's change counter.
 */
#include "world/TileEntity.h"

#include <cmath>
#include <numbers>

#include "actors/Party.h"
#include "platform/display/TouchEvent.h"
#include "platform/render/TextureAtlas.h"
#include "core/ImagePool.h"
#include "world/Feedback.h"
#include "world/Layers.h"
#include "world/TileEntityManager.h"
#include "world/World.h"
#include "world/WorldConstants.h"
#include "world/WorldFlow.h"

namespace {
// The picture of the shadow strips, recycled through the image pool.
const std::string kStrip = "ceiling";
}  // namespace

// The flags are computed from the member type, since the parameter has been moved from, so type
// must be declared before them. A type other than floor, door or stair cannot be walked on.
TileEntity::TileEntity(TileEntityManager* owner, std::string tileType, int x, int y, std::string tex)
    : manager(owner),
      type(std::move(tileType)),
      isWall(type == "wall"),
      isFloor(type == "floor"),
      isDoor(type == "door"),
      walkable(isFloor || isDoor || type == "stair"),
      texture(std::move(tex)),
      posX(x),
      posY(y) {}

TileEntity::~TileEntity() = default;

std::shared_ptr<TileEntity> TileEntity::create(TileEntityManager* manager, const std::string& type, int x, int y,
                                               const std::string& texture) {
  auto tile = std::make_shared<TileEntity>(manager, type, x, y, texture);
  World& world = manager->world;
  tile->image = world.images().getImage(texture);
  tile->image->blendMode = world.feedback().lowQuality() ? platform::BlendMode::None : platform::BlendMode::Normal;
  // Pictures are recycled, so each property a former user may have changed is set again. With an
  // empty name the tile ignores taps until it is given one.
  tile->image->name = "";
  tile->image->x = static_cast<float>(world::kTileSize * x);
  tile->image->y = static_cast<float>(world::kTileSize * y);
  tile->image->touchable = false;
  tile->image->alpha = 1;
  tile->image->rotation = 0;
  world.layers().tileHolder->addChild(tile->image);
  manager->tiles.set(x, y, tile);
  ++manager->changes;
  // The tile holds the image and the image holds the listener, so a shared pointer captured here
  // would form a cycle and the tile would not be freed.
  std::weak_ptr<TileEntity> weak = tile;
  tile->touchListener_ = tile->image->addEventListener(platform::TouchEvent::kType, [weak](platform::Event& e) {
    if (auto t = weak.lock()) t->touch(e);
  });
  return tile;
}

World& TileEntity::world() const { return manager->world; }

void TileEntity::releaseShadows() {
  if (!shadows) return;
  shadows->removeFromParent();
  ImagePool& pool = world().images();
  // The list is copied so that the loop holds steady even if the pool detaches a strip from the
  // container.
  const std::vector<platform::Container::Ptr> strips = shadows->children();
  for (const auto& strip : strips) pool.add(std::static_pointer_cast<platform::Image>(strip), kStrip);
}

void TileEntity::setShadow() {
  if (!isWall) return;
  const platform::TextureAtlas& atlas = world().atlas();
  releaseShadows();
  if (!shadows) {
    shadows = std::make_shared<platform::Container>();
    shadows->touchable = false;
  }
  auto& grid = manager->tiles;
  auto open = [&](int x, int y) {
    const auto& t = grid.get(x, y);
    // A cell without a tile counts as open, so walls at the edge of the map cast shadows too.
    // Doors and stairs do not count.
    return !t || t->isFloor;
  };
  auto isDoor = [&](int x, int y) {
    const auto& t = grid.get(x, y);
    return t && t->isDoor;
  };
  const float X = static_cast<float>(world::kTileSize * posX), Y = static_cast<float>(world::kTileSize * posY);
  auto strip = [&]() {
    auto s = world().images().getImage(kStrip);
    s->touchable = false;
    shadows->addChild(s);
    return s;
  };
  const platform::TextureRegion& ceiling = atlas.region(kStrip);
  const float W = ceiling.width(), H = ceiling.height();
  const float pi = std::numbers::pi_v<float>;
  if (open(posX, posY - 1)) {
    auto s = strip();
    s->x = X;
    s->y = Y - H + 2;
  }
  if (open(posX, posY + 1)) {
    auto s = strip();
    // The half turn goes around the strip's own origin, so the position is its far corner: placed
    // at X + W and Y + 2H - 2, it covers X to X + W and Y + H - 2 to Y + 2H - 2.
    s->rotation = pi;
    s->x = X + W;
    s->y = Y + 2 * H - 2;
    auto t = strip();
    t->x = X;
    t->y = Y;
  } else if (isDoor(posX, posY + 1)) {
    // Above a door the wall gets only the strip over its own cell, and none is cast into the
    // doorway.
    auto s = strip();
    s->x = X;
    s->y = Y;
  }
  if (open(posX + 1, posY)) {
    auto s = strip();
    s->scaleY = 0.75f;
    s->rotation = pi / 2;
    // After the quarter turn x is the strip's right edge. For a picture 32 high the strip is 24
    // wide and covers X + 31 to X + 55; the one on the left covers X - 23 to X + 1.
    s->x = std::floor(X + 2.25f * 0.75f * H + 1);
    s->y = Y;
  }
  if (open(posX - 1, posY)) {
    auto s = strip();
    s->scaleY = 0.75f;
    s->rotation = -pi / 2;
    s->x = std::floor(X - 0.75f * H + 1);
    s->y = Y + W;
  }
  world().layers().tile->addChild(shadows);
}

void TileEntity::remove() {
  // Clearing the grid cell may drop the last other reference, and members are still used after
  // that.
  auto keep = shared_from_this();
  if (image) {
    // The listener goes before the picture returns to the pool, or the next tile to use it would
    // pass its taps here.
    image->removeEventListener(platform::TouchEvent::kType, touchListener_);
    image->name = "";
    image->touchable = false;
    world().images().add(image, texture);
  }
  releaseShadows();
  shadows.reset();
  // The cell may already hold a replacement, which must stay.
  if (manager->tiles.get(posX, posY).get() == this) {
    manager->tiles.set(posX, posY, nullptr);
    ++manager->changes;
  }
}

void TileEntity::touch(platform::Event& event) {
  auto& t = static_cast<platform::TouchEvent&>(event);
  if (t.phase != platform::TouchPhase::Began) return;
  if (!image || image->name.empty()) return;
  WorldFlow& flow = world().flow();
  Party& party = world().party();
  if (party.tutorialState == TutorialState::Intro && party.tutorial != 5) return;
  // Only a tile whose data carries a whole number as index stands for a dungeon; a tap on another
  // tile ends here.
  if (!data.contains("index") || !data["index"].is_number_integer()) return;
  int index = data["index"].get<int>();
  if (flow.isUnlocked(index)) {
    flow.enterDungeon(index);
  } else if (flow.dungeonPrice(index) <= party.gold()) {
    // Gold equal to the price is enough: 500 buys a dungeon that costs 500.
    flow.unlockDungeon(*this);
  } else {
    party.sayFirstHero("Not enough gold");
  }
}
