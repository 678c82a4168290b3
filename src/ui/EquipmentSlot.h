#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "ui/ItemPlace.h"
#include "world/Cell.h"

// One of a hero's ten equipment slots as the place of an item widget: the
// record is the one the hero's equipment holds there, and letting the item
// go takes it off the hero. The portrait panel builds one per slot and a
// widget on each.
class EquipmentSlot : public ItemPlace {
 public:
  EquipmentSlot(Hero& hero, Cell index);

  Type type() const override { return Type::Equipment; }
  nlohmann::json& record() override;
  Cell index() const override { return index_; }
  Hero* hero() const override { return &hero_; }
  void vacate() override;

 private:
  Hero& hero_;
  Cell index_;
  std::string slot_;
};
