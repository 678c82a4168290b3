#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "world/Grid2D.h"

class TileEntity;
class World;

// Owns the 30 x 30 grid of tiles: makes and removes them and runs the floor's
// arrival animation.
class TileEntityManager {
 public:
  TileEntityManager(World& world, int width, int height);
  ~TileEntityManager();

  World& world;
  Grid2D<std::shared_ptr<TileEntity>> tiles;
  // Counts every tile made or taken off the grid; maps drawn from the grid
  // are up to date while it stays the same.
  uint64_t changes = 0;

  // Makes a tile of a kind ("floor", "wall", "door", "doorRotatedLeft",
  // "doorRotatedRight", "doorBigLeft", "doorBigRight", "stairsUp",
  // "stairsDown") on an empty cell; null outside the grid. Floors and walls use
  // the level's current (or alternative) record unless one is given.
  std::shared_ptr<TileEntity> addTile(const std::string& kind, int x, int y, bool alternative = false,
                                      const nlohmann::json* record = nullptr);
  void removeTileAt(int x, int y);
  bool isAreaEmpty(int x, int y, int w, int h) const;
  void clear();
  void setBlendNone();
  void hideAll();
  void update();
  // Number of tiles on the grid.
  int count() const;
};
