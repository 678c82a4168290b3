#pragma once
#include <nlohmann/json.hpp>

#include "world/Cell.h"

class Hero;

// Where an item widget lives: an inventory cell, a hero's equipment slot or a
// slot of the combining panel. The place holds the record; the widget shows
// it, changes it in place (a stack's amount) and asks the place to let the
// item go when it moves on.
class ItemPlace {
 public:
  enum class Type { Inventory, Equipment, Combinator };
  virtual ~ItemPlace() = default;

  virtual Type type() const = 0;
  // The record held here (the empty record when the place is empty).
  virtual nlohmann::json& record() = 0;
  // The cell, the slot's index in the hero's 5 x 2 block, or [0, 0] main,
  // [1, 0] add and [2, 0] result in the combining panel.
  virtual Cell index() const = 0;
  // The owner of an equipment slot; none elsewhere.
  virtual Hero* hero() const { return nullptr; }
  // The item leaves: the cell is emptied, the slot taken off its hero, the
  // combining slot unset. The widget on it is replaced by its host.
  virtual void vacate() = 0;
};
