#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "world/EntityHandle.h"

#include "platform/display/Container.h"
#include "platform/display/Geometry.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

class Actor;
class World;

// The details box: the picture, title and details of the thing the player
// last touched, an item (an item widget's record) or a hero or enemy. It fades
// in where it does not hide the pointer, follows the pointer while an item is
// shown, shows a life bar for heroes and enemies, and fades out a short while
// after it is told to hide. It never takes touches itself: whatever lies under
// it keeps getting them.
class InfoBox {
 public:
  enum class Kind { None, Item, Hero, Enemy };

  // Builds the faded-out box in the HUD layer; taps on heroes and enemies
  // (the world's "spriteClick") show them.
  explicit InfoBox(World& world);
  ~InfoBox();
  InfoBox(const InfoBox&) = delete;
  InfoBox& operator=(const InfoBox&) = delete;

  World& world;
  // The record shown: the item's own, or for a hero or enemy one built from
  // its record and its live stats.
  nlohmann::json data = nlohmann::json::object();
  Kind kind = Kind::None;
  // The hero or enemy shown; its life bar follows its life.
  EntityHandle<Actor> actor;
  std::shared_ptr<platform::Container> holder;
  std::shared_ptr<platform::Image> bg, picture, lifeBg, lifeBar;
  std::shared_ptr<platform::TextField> titleTxt, descriptionTxt;
  bool visible = false;
  // Frames left until the box hides; 0 when no hiding is pending.
  int32_t visibleTimer = 0;
  // Where the box moves toward.
  platform::Point pos;

  // Shows an item record (an item widget's) near the pointer.
  void showItem(const nlohmann::json& record);
  // Shows a hero or an enemy with its life bar.
  void showActor(Actor* shown);
  // Hides the box after that many frames (at once for 0); a hide already
  // pending keeps its time.
  void hide(int32_t delay = 20);
  void setContents();
  // Where the box stands for the current pointer: beside it for an item,
  // top right otherwise, never over the pointer and never off the screen.
  platform::Point getTargetPos() const;
  // Once a frame while the game is not paused, also while the world stands still.
  void update();
  // The name of what the box shows while it is shown, else "".
  std::string subject() const;

 private:
  void showing();
  std::string title() const;
  std::string details() const;
  void setPicture();
  uint64_t clickListener_ = 0;
  // How far the box has faded in (0 hidden, 1 shown); its holder's alpha follows it.
  float fade_ = 0;
};
