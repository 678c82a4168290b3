#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Container.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "ui/CombineSlots.h"

class Combinator;
class ItemBoard;
class ItemUI;
class World;

// The combining panel on screen: its button at the top of the HUD, the panel
// that slides down under it with the main, add and result slots and the
// price, which is tapped to combine. The slots show what the records of the
// combinator hold; the button shows only while the combinator is available.
class CombinatorPanel : public CombineSlots {
 public:
  // `onCombine` runs when the price is tapped (the flow pays and stores).
  // The slots' item widgets work with the board's other panels.
  CombinatorPanel(ItemBoard& board, Combinator& model, std::function<void()> onCombine);
  // Takes the button and the panel out of the HUD: their handlers point here.
  ~CombinatorPanel() override;
  CombinatorPanel(const CombinatorPanel&) = delete;
  CombinatorPanel& operator=(const CombinatorPanel&) = delete;

  ItemBoard& board;
  World& world;
  Combinator& model;
  std::function<void()> onCombine;

  std::shared_ptr<platform::Image> icon;
  std::shared_ptr<platform::Container> holder;
  std::shared_ptr<platform::Image> bg;
  std::shared_ptr<platform::TextField> price;
  // The item widgets of the main, add and result slots.
  std::array<std::shared_ptr<ItemUI>, 3> slots;

  // The panel's y when open; closed it rises to 0.
  static constexpr float kOpenY = 100;
  // A touch that ends strictly between these screen heights is on the price row.
  static constexpr float kPriceRowTop = 172, kPriceRowBottom = 200;
  // Slot positions in the panel: main, add, result.
  static constexpr std::array<std::array<float, 2>, 3> kSlotPositions{{{24, 32}, {59, 32}, {123, 32}}};

  void open();
  // Closing gives both inputs back to the inventory.
  void close();
  void toggle();
  // Follows the window width, fades the button by availability, slides the
  // panel and shows the slots' records.
  void update();

  // What the item widgets ask of the panel.
  platform::Point position() const override;
  // A record dropped on a slot. When it was taken from the other slot just
  // before, the two items change places; otherwise an item already there
  // goes back to the inventory.
  void setMain(const nlohmann::json& record) override;
  void setAdd(const nlohmann::json& record) override;
  void unset(Cell index) override;

 private:
  class SlotPlace;
  // Builds a new widget on every slot whose record is not the one its widget shows.
  void showSlots();
  // The slot a drop's record was just taken from, when it was one of ours.
  std::optional<int> takenFrom(const nlohmann::json& record);
  std::array<std::unique_ptr<SlotPlace>, 3> places_;
  // The records the slots' widgets were built from, compared each frame without serialising them.
  std::array<nlohmann::json, 3> drawn_;
  // The slot emptied last by its widget leaving, and the UID of the item it held.
  std::optional<int> vacatedSlot_;
  int64_t vacatedUID_ = -1;
};
