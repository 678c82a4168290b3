#pragma once
#include <nlohmann/json.hpp>

#include "platform/display/Geometry.h"
#include "world/Cell.h"

// What an item widget asks of the combining panel: where the panel is (a
// drop inside its 174 x 94 rectangle combines, open or not) and the two
// slots an item is put in. The combining panel implements it.
class CombineSlots {
 public:
  virtual ~CombineSlots() = default;
  // The panel's top-left corner on the screen.
  virtual platform::Point position() const = 0;
  // The record goes into the main (or the add) slot; one that lay there
  // already goes back to the inventory.
  virtual void setMain(const nlohmann::json& record) = 0;
  virtual void setAdd(const nlohmann::json& record) = 0;
  // Empties a slot ([0, 0] main, [1, 0] add) and the result.
  virtual void unset(Cell index) = 0;
};
