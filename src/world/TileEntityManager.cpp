/*
 * Turns a kind name into a tile type and picture, and sweeps the whole grid for the floor's bulk
 * jobs. The grid's shared pointers are the state these jobs work on, and empty cells are skipped.
 * For the arrival animation, hideAll() first puts the pictures in their starting pose, then
 * repeated update() calls ease them into place by the flow's world tick. Clearing takes the
 * pictures off their layers first and removes the tiles after that.
 */
#include "world/TileEntityManager.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "core/MyUtils.h"
#include "world/LevelManager.h"
#include "world/TileEntity.h"
#include "world/World.h"
#include "world/WorldConstants.h"
#include "world/WorldFlow.h"

TileEntityManager::TileEntityManager(World& context, int width, int height) : world(context), tiles(width, height) {}

// Tiles keep a raw pointer back to this manager, so they are removed while it is still whole.
TileEntityManager::~TileEntityManager() { clear(); }

std::shared_ptr<TileEntity> TileEntityManager::addTile(const std::string& kind, int x, int y, bool alternative,
                                                       const nlohmann::json* record) {
  if (!tiles.inside(x, y)) return nullptr;
  std::string type, texture;
  // Stays null for doors and stairs, which have no record and so keep rotable at false.
  const nlohmann::json* rec = nullptr;
  if (kind == "floor" || kind == "wall") {
    type = kind;
    LevelManager& level = world.level();
    // A record passed in wins over `alternative`.
    if (record) {
      rec = record;
    } else if (kind == "floor") {
      rec = alternative ? &level.alternativeFloor : &level.currentFloor;
    } else {
      rec = alternative ? &level.alternativeWall : &level.currentWall;
    }
    std::string name = rec->is_object() ? rec->value("name", "") : "";
    int variations = rec->is_object() ? rec->value("variations", 1) : 1;
    // With 3 variations the draw runs from 0 to 2; a missing, zero or negative count leaves only
    // 0.
    int n = static_cast<int>(MyUtils::cosmeticRndInt(0, std::max(1, variations) - 1));
    texture = kind + "/" + name + std::to_string(n);
  } else if (kind == "door" || kind == "doorRotatedLeft" || kind == "doorRotatedRight") {
    type = "door";
    texture = kind;
  } else if (kind == "doorBigLeft" || kind == "doorBigRight") {
    // The type is what makes these walls; only the picture is a door's.
    type = "wall";
    texture = kind;
  } else if (kind == "stairsUp") {
    type = "stair";
    texture = "stone_stairs_up";
  } else if (kind == "stairsDown") {
    type = "stair";
    texture = "stone_stairs_down";
  } else {
    return nullptr;
  }
  auto tile = TileEntity::create(this, type, x, y, texture);
  if (rec && rec->is_object()) tile->rotable = rec->value("rotable", false);
  return tile;
}

void TileEntityManager::removeTileAt(int x, int y) {
  auto tile = tiles.get(x, y);
  if (tile) tile->remove();
}

bool TileEntityManager::isAreaEmpty(int x, int y, int w, int h) const {
  // A width or height of zero or less runs no loop and counts as empty.
  for (int cx = x; cx < x + w; ++cx) {
    for (int cy = y; cy < y + h; ++cy) {
      if (tiles.get(cx, cy)) return false;
    }
  }
  return true;
}

void TileEntityManager::clear() {
  // The pictures and shadow strips leave their layers in one pass per layer;
  // each tile then finds itself already taken out.
  // A sorted list rather than a hash set: one allocation for the whole floor.
  std::vector<const platform::DisplayObject*> leaving;
  leaving.reserve(2 * static_cast<size_t>(world::kMapWidth) * world::kMapHeight);
  std::vector<platform::Container*> layers;
  auto leave = [&](const platform::DisplayObject* object) {
    if (!object || !object->parent()) return;
    leaving.push_back(object);
    if (std::find(layers.begin(), layers.end(), object->parent()) == layers.end()) layers.push_back(object->parent());
  };
  tiles.walk([&](int, int, std::shared_ptr<TileEntity>& cell) {
    if (!cell) return;
    leave(cell->image.get());
    leave(cell->shadows.get());
  });
  // binary_search below needs this order, and std::less gives unrelated pointers a total one.
  std::sort(leaving.begin(), leaving.end(), std::less<>());
  for (platform::Container* layer : layers) {
    layer->removeChildrenIf([&](const platform::DisplayObject& o) {
      return std::binary_search(leaving.begin(), leaving.end(), &o, std::less<>());
    });
  }
  tiles.walk([](int, int, std::shared_ptr<TileEntity>& cell) {
    if (cell) {
      // `cell` refers into the grid, so this copy keeps the tile alive even if remove() empties
      // the slot.
      auto keep = cell;
      keep->remove();
    }
  });
}

void TileEntityManager::setBlendNone() {
  tiles.walk([](int, int, std::shared_ptr<TileEntity>& cell) {
    if (cell) cell->image->blendMode = platform::BlendMode::None;
  });
}

void TileEntityManager::hideAll() {
  if (world.isMobile()) return;
  tiles.walk([](int x, int y, std::shared_ptr<TileEntity>& cell) {
    if (!cell) return;
    cell->image->alpha = 0;
    cell->image->x = static_cast<float>(world::kTileSize * x);
    cell->image->y = static_cast<float>(world::kTileSize * y - 10);
    cell->image->rotation = -0.15f;
  });
}

void TileEntityManager::update() {
  const int32_t worldTick = world.flow().worldTick();
  // The last cell, (29, 29), starts at tick 59 (841 * 0.07 = 58.87), which leaves it 61 ticks to
  // settle.
  if (worldTick >= 120) return;
  const double tick = worldTick;
  tiles.walk([&](int x, int y, std::shared_ptr<TileEntity>& cell) {
    if (!cell || x * y * 0.07 >= tick) return;
    platform::Image& im = *cell->image;
    // Each call covers a fifth of what is left: alpha goes 0, 0.2, 0.36 and so on.
    im.alpha += (1 - im.alpha) * 0.2f;
    im.rotation += (0 - im.rotation) * 0.2f;
    im.x += (world::kTileSize * x - im.x) * 0.2f;
    im.y += (world::kTileSize * y - im.y) * 0.2f;
  });
}

int TileEntityManager::count() const {
  int n = 0;
  for (const auto& t : tiles.flat()) n += t != nullptr;
  return n;
}
