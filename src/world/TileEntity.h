#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/Container.h"
#include "platform/display/Image.h"

class TileEntityManager;
class SpriteEntity;
class Room;
class World;
namespace platform {
class Event;
}

// One cell of the floor: its kind, picture, whether it can be walked on, the
// shadow strips along a wall's open sides and the entities standing on it.
class TileEntity : public std::enable_shared_from_this<TileEntity> {
 public:
  TileEntity(TileEntityManager* manager, std::string type, int x, int y, std::string texture);
  ~TileEntity();
  // Makes the tile and starts listening for taps on its picture.
  static std::shared_ptr<TileEntity> create(TileEntityManager* manager, const std::string& type, int x, int y,
                                            const std::string& texture);

  TileEntityManager* manager;
  std::string type;
  // The type told apart without comparing strings, for the floor building,
  // the searches and every step.
  bool isWall, isFloor, isDoor;
  bool walkable;
  std::string texture;
  std::shared_ptr<platform::Image> image;
  int posX, posY;
  std::shared_ptr<platform::Container> shadows;
  Room* room = nullptr;
  nlohmann::json data = nlohmann::json::object();
  std::vector<SpriteEntity*> sprites;
  bool rotable = false;

  // The world's context, through the owner.
  World& world() const;

  void setShadow();
  void remove();
  void touch(platform::Event& event);

 private:
  // Gives the shadow strips back to the image pool and takes their holder off
  // its layer.
  void releaseShadows();

  uint64_t touchListener_ = 0;
};
