#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "actors/HeroPanel.h"
#include "platform/display/Container.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "ui/ItemRest.h"

class EquipmentSlot;
class Hero;
class ItemBoard;
class ItemUI;
class World;
namespace platform {
class Event;
}  // namespace platform

// A hero's panel at the bottom of the screen, one column per hero: the hero's
// picture with the worn equipment drawn over it, its name, level, life and
// experience, its ten equipment slots, and under it an extended panel with
// six combat values. It slides up from the bottom edge in three steps:
// closed (the top strip), opened (the slots) and extended (the values too),
// each step higher while the inventory is open.
class Portrait : public HeroPanel {
 public:
  // Columns: the panel of the hero at party position i stands at x = i * 197 + 20.
  static constexpr float kColumn = 197, kLeft = 20;
  // How far the panel rises above the bottom edge: the top strip, then for
  // the open inventory, the slots and the combat values.
  static constexpr float kStrip = 30, kInventoryRise = 115, kOpenRise = 70, kExtendedRise = 125;
  // The hero's picture stands this far above the top edge of the panel.
  static constexpr float kPictureRise = 30;
  // The extended panel hangs this far below the top of the portrait panel.
  static constexpr float kExtendedOffset = 80;

  // The slots' widgets are built for the board.
  Portrait(Hero& hero, ItemBoard& board);
  ~Portrait() override;
  Portrait(const Portrait&) = delete;
  Portrait& operator=(const Portrait&) = delete;

  Hero& actor;
  World& world;
  ItemBoard& board;
  // The hero's position in the party when the panel was built: its column.
  int index;
  std::shared_ptr<platform::Container> holder;
  std::shared_ptr<platform::Image> bg;
  std::shared_ptr<platform::Container> heroPicture;
  std::shared_ptr<platform::Image> experienceBar, lifeBar;
  std::shared_ptr<platform::TextField> nameTxt, levelTxt, healthTxt;
  std::shared_ptr<platform::Container> extendedHolder;
  std::shared_ptr<platform::Image> extendedBg;
  std::shared_ptr<platform::TextField> damageTxt, attackSpeedTxt, criticalTxt, critDamageTxt, lifeStealTxt,
      moveSpeedTxt;
  // The widgets of the ten slots, by slot name, on the records the hero's equipment holds.
  std::map<std::string, std::shared_ptr<ItemUI>> slots;
  bool opened = true;
  bool extendedOpen = false;

  void setExtended() override;
  void setHeroPicture() override;
  void setExperience() override;
  void setHealth() override;
  void showSlot(const std::string& slot) override;
  void updateSlots() override;
  void open(bool extended) override;
  void close() override;
  void update() override;
  void remove() override;

  // The step a touch on an equipment slot takes.
  void back();
  // The step a touch on the panel takes.
  void toggle();
  // The widget holding the item of that identity, if any.
  std::shared_ptr<ItemUI> findByUID(int64_t uid) const;
  // The middle of a slot's widget on the stage (the panel's corner for an unknown slot).
  platform::Point slotCentre(const std::string& slot) const;
  // Where the panel is heading this frame.
  float targetY() const;
  float targetAlpha() const;

 private:
  void createExtended();
  std::shared_ptr<platform::TextField> valueField(float x, float y);
  void touch(platform::Event& event);
  bool inventoryOpen() const;
  // The slots as the places of their widgets.
  std::map<std::string, std::unique_ptr<EquipmentSlot>> places_;
  uint64_t holderListener_ = 0, extendedListener_ = 0;
  // The life and maximum the health text shows.
  std::pair<int, int> shownLife_{-1, -1};
  ItemRest rest_{board};
};
