#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "items/ItemComparison.h"
#include "world/EntityHandle.h"

#include "platform/display/Container.h"
#include "platform/display/Geometry.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

class Actor;
class ItemBoard;
class ItemUI;
class World;

// The details box: the picture, title and details of the thing the player
// last touched, an item (an item widget's record) or a hero or enemy. It fades
// in where it hides neither the pointer nor what the player must read,
// follows the pointer while an item is shown, shows a life bar for heroes and
// enemies, and fades out a short while after it is told to hide. What it
// shows stays live: a changed record or life shows at once, and the box goes
// when its item or actor does. It never takes touches itself: whatever lies
// under it keeps getting them. An item a hero could put on is weighed against
// what the first living hero wears: a strip under the box names what it would
// replace and lists each stat's gain in green and loss in red, following the
// hero's equipment as it changes.
class InfoBox {
 public:
  enum class Kind { None, Item, Hero, Enemy };

  // Something on the screen the box keeps clear of, in stage units. Words to
  // read (a bubble, a label, the banner, a price) weigh more than a panel of
  // pictures: when every spot covers something, the box covers as little of
  // them as it can.
  struct KeepClear {
    platform::Rect rect;
    bool words = true;
  };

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
  // The comparison strip under the box: its bubble, the heading and one line per stat changed.
  std::shared_ptr<platform::Container> compareHolder;
  std::vector<std::shared_ptr<platform::TextField>> compareLines;
  // The comparison shown, and the hero it is for; none while no strip shows.
  std::optional<ItemComparison> comparison;
  std::string compareHero;
  static constexpr uint32_t kBetterColour = 0x6CFF5A, kWorseColour = 0xFF5A4E;
  bool visible = false;
  // Frames left until the box hides; 0 when no hiding is pending.
  int32_t visibleTimer = 0;
  // Where the box moves toward.
  platform::Point pos;

  // What the box must not cover, asked each time it picks its place.
  std::function<std::vector<KeepClear>()> keepClear;

  // Shows an item record near the pointer; the record is a copy and stays as shown.
  void showItem(const nlohmann::json& record);
  // Shows an item widget's record and follows the widget: its record's
  // changes show, and the box hides once the widget is gone or holds
  // another item (sold, combined, moved).
  void showWidget(const ItemUI& widget);
  // Shows a hero or an enemy with its life bar.
  void showActor(Actor* shown);
  // Hides the box after that many frames (at once for 0); a hide already
  // pending keeps its time.
  void hide(int32_t delay = 20);
  void setContents();
  // Where the box stands for the current pointer: beside it for an item,
  // top right otherwise, never over the pointer and never off the screen.
  // When that spot covers something it must keep clear of, the first free
  // one of: beside the pointer (right, left, above, below), then the corners
  // of the screen; with none free, the one that covers least.
  platform::Point getTargetPos() const;
  // Where the box is drawn now, in stage units.
  platform::Rect shownRect() const;
  // Once a frame while the game is not paused, also while the world stands still.
  void update();
  // The name of what the box shows while it is shown, else "".
  std::string subject() const;
  // "item", "hero", "enemy" or "" for nothing shown yet.
  std::string kindName() const;
  // The comparison for the state dump: the hero, the slot, what it replaces
  // and each line with whether it is better; null while none shows.
  nlohmann::json compareJson() const;
  // The box's height on the stage with its comparison strip.
  float height() const;

 private:
  void showing();
  // The spot the box takes with nothing to keep clear of.
  platform::Point preferredPos() const;
  // Hides the box once its subject is gone, else shows the subject's live record.
  void follow();
  // The record shown for a hero or enemy: its record's names and its live stats.
  static nlohmann::json actorRecord(const Actor& shown);
  std::string title() const;
  std::string details() const;
  void setPicture();
  // Weighs the item shown against the first living hero's equipment and
  // rebuilds the strip when that changed.
  void refreshCompare();
  void showCompare(std::vector<std::pair<std::string, uint32_t>> lines);
  // The lines the strip shows (text and colour) for the comparison.
  std::vector<std::pair<std::string, uint32_t>> compareTexts() const;
  std::vector<std::pair<std::string, uint32_t>> shownCompare_;
  // The widget shown sits in an equipment slot: it is worn, nothing to weigh it against.
  bool worn_ = false;
  // The strip's height on the stage, 0 while it is hidden.
  float compareHeight_ = 0;
  uint64_t clickListener_ = 0;
  // The widget shown and the identity of its item; an item shown from a
  // bare record has none to follow.
  std::weak_ptr<const ItemUI> widget_;
  int64_t widgetUID_ = -1;
  bool followsWidget_ = false;
  // The board the widget works with, where the item is looked for when its
  // widget was rebuilt; it outlives the box.
  ItemBoard* board_ = nullptr;
  // The atlas name the picture was taken by; the picture is kept while it stays the same.
  std::string pictureName_;
  // How far the box has faded in (0 hidden, 1 shown); its holder's alpha follows it.
  float fade_ = 0;
};
