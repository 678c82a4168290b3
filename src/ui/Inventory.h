#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "items/ItemLedger.h"
#include "platform/display/Container.h"
#include "platform/display/Image.h"
#include "ui/ItemPlace.h"
#include "ui/ItemRest.h"
#include "world/Cell.h"
#include "world/WorldConstants.h"

class InventoryGrid;
class ItemBoard;
class ItemUI;
class Party;
namespace platform {
class Event;
}

// The inventory panel: 23 by 3 cells at the bottom of the screen over the
// party's record grid, opened and closed with its button (or Space), sliding
// up into view when open. Every cell always holds a widget, on an item or on
// the empty record: whenever the grid changes, the cells whose record changed
// get a new widget. While the panel is open nothing sorts, so the holes left
// by items taken out stay until it closes.
class Inventory {
 public:
  // Builds the button, the panel and a widget in every cell, in the UI layer.
  Inventory(ItemBoard& board, Party& party);
  ~Inventory();
  Inventory(const Inventory&) = delete;
  Inventory& operator=(const Inventory&) = delete;

  static constexpr int kCells = world::kInventoryColumns * world::kInventoryRows;
  // The panel's height on the screen when open, the cells' pitch and margin.
  static constexpr float kOpenHeight = 120, kPitch = 33, kMargin = 7, kLeft = 15;

  ItemBoard& board;
  Party& party;
  InventoryGrid& grid;
  std::shared_ptr<platform::Container> holder;
  std::shared_ptr<platform::Image> bg;
  std::shared_ptr<platform::Image> icon;
  bool opened = false;
  bool hovered = false;
  float springX = 0;

  // The widget of a cell; null outside the grid or for a cell left unfilled.
  std::shared_ptr<ItemUI> at(int column, int row) const;
  // The panel's top edge on the screen (where a drop stops counting as "above").
  float top() const;

  void toggle();
  void open();
  void close();
  // Stores the record (stacking usable items), or sells it when no cell has room.
  void add(const nlohmann::json& record, bool sort = true);
  void remove(int column, int row, bool leaveUnfilled = false);
  void fillEmpty(bool clearAll = false);
  // The bulk sale; every sale credits its price, is reported and is noted in
  // the ledger under `why`.
  void sellAll(int level = 0, ItemLedger::Exit why = ItemLedger::Exit::SoldAll);
  std::shared_ptr<ItemUI> find(const std::string& text) const;
  std::shared_ptr<ItemUI> findByUID(int64_t uid) const;
  void reorder();
  void raiseCharges();
  void update();

  // Builds a new widget in every cell whose record is not the one its widget
  // shows (and takes the widget off a cell left unfilled). The grid calls it
  // after every change.
  void sync();
  // The state dump: every non-empty cell with its widget's UID and amount.
  nlohmann::json toJson() const;

 private:
  class CellPlace;
  void touchButton(platform::Event& event);
  void setPause(bool hold);
  // Where the panel's top rests: open or closed.
  float restingY() const;

  std::array<std::unique_ptr<CellPlace>, kCells> places_;
  std::array<std::shared_ptr<ItemUI>, kCells> widgets_;
  ItemRest rest_{board};
  // The open panel holds the world still (the pause option was on when it opened).
  bool holding_ = false;
};
