#pragma once
// A game with a party of four standing on an open floor, the inventory panel
// over its record grid, equipment slot widgets for the heroes and a stand-in
// combining panel: what the item widget tests drag things between.
#include <memory>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "actors/Hero.h"
#include "items/InventoryGrid.h"
#include "items/ItemScaling.h"
#include "core/MyUtils.h"
#include "ui/CombineSlots.h"
#include "ui/EquipmentSlot.h"
#include "ui/Inventory.h"
#include "ui/ItemBoard.h"
#include "ui/ItemUI.h"

// The combining panel as the widgets see it: its rectangle and two slots
// that remember what was put in them.
struct StandInCombiner : CombineSlots {
  // One slot of it as a place for a widget.
  struct Slot : ItemPlace {
    StandInCombiner& panel;
    Cell cell;
    Slot(StandInCombiner& p, Cell c) : panel(p), cell(c) {}
    Type type() const override { return Type::Combinator; }
    nlohmann::json& record() override { return cell.x == 0 ? panel.main : panel.add; }
    Cell index() const override { return cell; }
    void vacate() override { panel.unset(cell); }
  };

  platform::Point corner{420, 20};
  nlohmann::json main = ItemScaling::emptyRecord(), add = ItemScaling::emptyRecord();
  Slot mainSlot{*this, {0, 0}}, addSlot{*this, {1, 0}};

  platform::Point position() const override { return corner; }
  void setMain(const nlohmann::json& record) override { main = record; }
  void setAdd(const nlohmann::json& record) override { add = record; }
  void unset(Cell index) override { (index.x == 0 ? main : add) = ItemScaling::emptyRecord(); }
};

struct ItemDesk : WorldFixture {
  void SetUp() override {
    WorldFixture::SetUp();
    setUpDesk();
  }
  void TearDown() override {
    slotWidgets.clear();
    slots.clear();
    player->itemBoard->combinator = nullptr;
    MyUtils::resetRandomSource();
  }

  void setUpDesk() {
    floorWholeMap();
    player = director->player.get();
    board = player->itemBoard.get();
    panel = player->inventoryPanel.get();
    grid = player->inventory.get();
    for (const char* key : {"warrior", "healer", "archer", "wizard"}) {
      auto h = player->createHero(key);
      h->addTo(3 + static_cast<int>(player->heroes.size()), 5);
      h->equipment.remove(true);
    }
    slotHolder = std::make_shared<platform::Container>();
    game->layers.ui->addChild(slotHolder);
    board->findInSlots = [this](int64_t uid) -> std::shared_ptr<ItemUI> {
      for (const auto& w : slotWidgets) {
        if (w->uid() == uid) return w;
      }
      return nullptr;
    };
  }

  const nlohmann::json& items() const { return (*game->json)["Items"]; }
  nlohmann::json item(const std::string& key) const { return MyUtils::clone(items().at(key)); }
  Hero& hero(int i) const { return *player->heroes.at(i); }

  // Stores the record and gives the widget of its cell (the last one of that name).
  std::shared_ptr<ItemUI> inCell(const nlohmann::json& record) {
    panel->add(record, false);
    std::shared_ptr<ItemUI> found;
    for (int r = 0; r < world::kInventoryRows; ++r) {
      for (int c = 0; c < world::kInventoryColumns; ++c) {
        auto w = panel->at(c, r);
        if (w && ItemScaling::text(w->data(), "name") == ItemScaling::text(record, "name")) found = w;
      }
    }
    return found;
  }
  // Puts the record on the hero and builds the widget of its slot.
  std::shared_ptr<ItemUI> onHero(int h, const nlohmann::json& record, std::optional<Cell> slot = std::nullopt) {
    Hero& who = hero(h);
    if (slot) {
      who.equipment.equip(record, *slot);
    } else {
      who.equipment.autoEquip(record);
    }
    const std::string family = ItemScaling::text(record, "family");
    const Cell index = slot ? *slot : *Equipment::slotToIndex(family == "ring" ? "ring1" : family);
    slots.push_back(std::make_unique<EquipmentSlot>(who, index));
    slotWidgets.push_back(ItemUI::create(*board, slotHolder, *slots.back(), 0, 0));
    return slotWidgets.back();
  }
  // The widget of a stand-in combining slot holding the record.
  std::shared_ptr<ItemUI> inCombiner(const nlohmann::json& record) {
    useCombiner();
    combiner.main = record;
    slotWidgets.push_back(ItemUI::create(*board, slotHolder, combiner.mainSlot, 0, 0));
    return slotWidgets.back();
  }
  void useCombiner() { board->combinator = &combiner; }

  // The panel at rest, open or closed.
  void settle(bool open) {
    if (open != panel->opened) open ? panel->open() : panel->close();
    for (int i = 0; i < 60; ++i) panel->update();
  }

  // Where an item of that UID is now: "cell c r", "hero h slot", "combiner main|add" or "".
  std::string whereIs(int64_t uid) const {
    if (auto cell = grid->findByUID(uid)) return "cell " + std::to_string(cell->x) + " " + std::to_string(cell->y);
    for (size_t h = 0; h < player->heroes.size(); ++h) {
      for (const auto& [slot, record] : player->heroes[h]->equipment.map) {
        if (ItemScaling::number(record, "UID", -1) == static_cast<double>(uid))
          return "hero " + std::to_string(h) + " " + slot;
      }
    }
    if (ItemScaling::number(combiner.main, "UID", -1) == static_cast<double>(uid)) return "combiner main";
    if (ItemScaling::number(combiner.add, "UID", -1) == static_cast<double>(uid)) return "combiner add";
    return "";
  }
  // The last words said over anyone's head.
  std::string lastBubble() const { return director->tooltipList.empty() ? "" : director->tooltipList.back()->text; }

  Player* player = nullptr;
  ItemBoard* board = nullptr;
  Inventory* panel = nullptr;
  InventoryGrid* grid = nullptr;
  StandInCombiner combiner;
  std::shared_ptr<platform::Container> slotHolder;
  std::vector<std::unique_ptr<EquipmentSlot>> slots;
  std::vector<std::shared_ptr<ItemUI>> slotWidgets;
};
