#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/display/Container.h"
#include "platform/display/Geometry.h"
#include "platform/display/Image.h"
#include "ui/ItemPlace.h"
#include "world/Cell.h"

class Hero;
class ItemBoard;
namespace platform {
class Event;
}

// The on-screen widget of the item record in one place (an inventory cell, an
// equipment slot, a combining slot). It shows the item's picture, is picked
// up with a touch, follows the pointer while dragged and, when let go,
// decides what the drop means: combine, sell, back to the inventory, equip or
// use on the hero of the column, or move to another hero.
//
// Items never move as widgets: every change of place goes through the
// places, and each host builds a new widget on the record that arrives; the
// dragged picture itself always goes back to its home position.
class ItemUI : public std::enable_shared_from_this<ItemUI> {
 public:
  // The widget on the place's record with its picture's top-left corner at
  // (x, y) in `holder`; `create` builds one that listens to its picture.
  ItemUI(ItemBoard& board, std::shared_ptr<platform::Container> holder, ItemPlace& place, float x, float y);
  ~ItemUI();
  ItemUI(const ItemUI&) = delete;
  ItemUI& operator=(const ItemUI&) = delete;

  // Builds a widget and puts its picture into the holder, touchable.
  static std::shared_ptr<ItemUI> create(ItemBoard& board, std::shared_ptr<platform::Container> holder, ItemPlace& place,
                                        float x, float y);

  ItemBoard& board;
  std::shared_ptr<platform::Container> holder;
  ItemPlace& place;
  float initX = 0, initY = 0;
  std::shared_ptr<platform::Image> image;
  // The container that held the picture before the current drag.
  std::shared_ptr<platform::Container> prevParent;
  bool hovered = false;
  // The velocity of the picture's scale spring.
  float spring = 0;

  // The record, shared with the place.
  nlohmann::json& data() const { return place.record(); }
  ItemPlace::Type type() const { return place.type(); }
  Cell index() const { return place.index(); }
  Hero* hero() const { return place.hero(); }
  bool isEmpty() const;
  // The record's identity; -1 for the empty record.
  int64_t uid() const { return uid_; }
  // The atlas name of the picture.
  std::string pictureName() const;

  void touch(platform::Event& event);
  // Picks the picture up: it moves to the dragged-item layer at the pointer
  // (or at the touch that picks it up, which the pointer has not seen yet)
  // and the widget becomes the one being dragged.
  void drag(std::optional<platform::Point> at = std::nullopt);
  // Lets go where the picture's centre is now.
  void drop();
  // The same with the picture's centre at (x, y) on the screen.
  void dropAt(float x, float y);
  // Into the combining panel: the main slot left of its x + 53, else the add slot.
  void combinator(float x);
  // One unit is sold for its price (soul-linked items are refused).
  void sell(bool sound = true);
  // Used on a hero: its effects cast and its timed modifiers applied when
  // they can be; one unit is used up when either happened.
  void useItem(Hero& target);
  // Takes the picture out of its container and stops listening to it.
  void remove();
  // The scale spring, the mirrored "combine" items and the turned soulbound
  // ones. False when the picture stood still: the frame changed nothing and
  // the widget is not hovered, so the frames after it change nothing either
  // until the board is stirred (the spring's rounding settles it for good).
  bool update();
  // Reads again what the picture's look depends on in the record: whether it
  // is empty, its level, its rarity and its soulbound flag. The widget reads
  // them when it is built; a host that keeps the widget over a change of its
  // record (the same item back in its cell) reads them again.
  void readLook();
  // Whether the record was empty when its look was last read.
  bool showsEmpty() const { return look_.empty; }

  // The picture's centre on the screen.
  platform::Point screenCentre() const;

  // The drop's zones, for a centre (x, y) on the screen.
  // The hero whose column holds x (hero 0 outside every column); null with no heroes.
  Hero* heroAt(float x) const;
  bool inCombiner(float x, float y) const;
  bool inSellArea(float x, float y) const;
  // Whether the combining panel takes the item.
  static bool combinable(const nlohmann::json& record);

 private:
  void began(platform::Point at);
  // What the drop does, by its rules in order; false when none applied.
  bool applyDropRule(float x, float y);
  // The slot a drop on the hero would fill: a ring's next ring slot, another
  // worn family's own slot; none for the rest.
  std::optional<Cell> targetSlot(Hero& h, const nlohmann::json& record) const;
  void backToInventory();
  void equipFromInventory(Hero& h);
  void moveToHero(Hero& h);
  bool castEffects(Hero& target) const;
  void clearSelection() const;
  void say(const std::string& text) const;

  // What update() needs of the record, kept so that a frame reads no record.
  struct Look {
    bool empty = true;
    bool levelled = false;
    float level = 0;
    bool combine = false;
    bool soulbound = false;
  };

  int64_t uid_ = -1;
  Look look_;
  std::string picture_;
  uint64_t listener_ = 0;
};
