#pragma once
#include <memory>
#include <vector>

class LevelManager;
class TileEntity;

// One rectangle of a generated floor, wall ring included.
class Room {
 public:
  Room(LevelManager* manager, int x, int y, int width, int height)
      : manager(manager), posX(x), posY(y), width(width), height(height), centerX(x + width / 2),
        centerY(y + height / 2) {}

  LevelManager* manager;
  int posX, posY, width, height, centerX, centerY;
  bool opened = false;
  std::vector<std::shared_ptr<TileEntity>> doors;
};
