/*
 * Shows the three records of a Combinator as item widgets and hands drops and taps back to it. The
 * model owns the state: a SlotPlace leads from a column to its record, and showSlots() compares
 * the records with drawn_ to decide which widgets to rebuild. An item moved between slots passes
 * through vacate() first, which notes slot and UID, and then through setMain() or setAdd(), where
 * takenFrom() uses that note to recognise the swap. update() eases the panel towards the state the
 * model gives.
 */
#include "ui/CombinatorPanel.h"

#include <utility>

#include "items/Combinator.h"
#include "items/ItemScaling.h"
#include "items/ItemView.h"
#include "platform/display/TouchEvent.h"
#include "core/ImagePool.h"
#include "ui/ItemBoard.h"
#include "ui/ItemPlace.h"
#include "ui/ItemUI.h"
#include "world/Layers.h"
#include "world/Viewport.h"
#include "world/World.h"

using platform::TouchEvent;
using platform::TouchPhase;
using Slot = Combinator::Slot;

namespace {

Slot slotOf(int column) { return column == 0 ? Slot::Main : column == 1 ? Slot::Add : Slot::Result; }

// A record whose UID is not a number gives -1, the same value vacatedUID_ starts with.
int64_t uidOf(const nlohmann::json& record) {
  const nlohmann::json& id = ItemView(record).uid();
  return id.is_number() ? id.get<int64_t>() : -1;
}

}  // namespace

// One slot of the panel as a place for its widget.
class CombinatorPanel::SlotPlace : public ItemPlace {
 public:
  SlotPlace(CombinatorPanel& panel, int column) : panel_(panel), column_(column) {}
  Type type() const override { return Type::Combinator; }
  // Looks the record up in the model at each call and returns it by reference, so callers work on
  // the live record.
  nlohmann::json& record() override {
    Combinator& m = panel_.model;
    return column_ == 0 ? m.main : column_ == 1 ? m.add : m.result;
  }
  Cell index() const override { return {column_, 0}; }
  void vacate() override {
    panel_.vacatedSlot_ = column_;
    // Has to be read before unset() empties the record.
    panel_.vacatedUID_ = uidOf(record());
    panel_.model.unset(slotOf(column_));
  }

 private:
  CombinatorPanel& panel_;
  int column_;
};

CombinatorPanel::CombinatorPanel(ItemBoard& itemBoard, Combinator& combinator, std::function<void()> combine)
    : board(itemBoard), world(itemBoard.world), model(combinator), onCombine(std::move(combine)) {
  platform::Container& ui = *world.layers().ui;
  board.combinator = this;
  for (int i = 0; i < 3; ++i) places_[i] = std::make_unique<SlotPlace>(*this, i);

  holder = std::make_shared<platform::Container>();
  bg = world.images().getImage("combinator");
  holder->addChild(bg);
  price = platform::TextField::create(96, 30, "-", "AlwaysTogether24", 24, 0xFFC040);
  price->setHAlign(platform::HAlign::Center);
  price->setWordWrap(false);
  price->setPosition(10, 70);
  price->name = "combinePrice";
  holder->addChild(price);
  holder->alpha = 0;
  holder->touchable = false;
  holder->addEventListener(TouchEvent::kType, [this](platform::Event& e) {
    auto& touch = static_cast<TouchEvent&>(e);
    // Only the height is tested, in screen units that fit the open panel: the price field lies at
    // 70 to 100 in the panel, thus 170 to 200 on screen with the panel at kOpenY.
    if (touch.phase == TouchPhase::Ended && touch.globalY > kPriceRowTop && touch.globalY < kPriceRowBottom &&
        onCombine)
      onCombine();
    if (touch.phase == TouchPhase::Began || touch.phase == TouchPhase::Ended) e.stopPropagation();
  });
  ui.addChild(holder);

  icon = world.images().getImage("combinatorIcon");
  icon->name = "combinator";
  icon->alignPivotCenter();
  icon->y = 36;
  icon->alpha = 0;
  icon->addEventListener(TouchEvent::kType, [this](platform::Event& e) {
    auto& touch = static_cast<TouchEvent&>(e);
    // update() sets this alpha to 0 or 1, so the test asks whether the button is shown.
    if (touch.phase != TouchPhase::Began || icon->alpha <= 0.5f) return;
    toggle();
    e.stopPropagation();
  });
  // Added after the holder, so the button is drawn over the panel sliding out from under it.
  ui.addChild(icon);
  update();
}

CombinatorPanel::~CombinatorPanel() {
  // Clears the pointer only if it is still ours, so a panel registered later stays registered.
  if (board.combinator == this) board.combinator = nullptr;
  for (auto& w : slots) {
    if (w) w->remove();
  }
  for (platform::DisplayObject* part :
       {static_cast<platform::DisplayObject*>(icon.get()), static_cast<platform::DisplayObject*>(holder.get())}) {
    // The handlers capture this, and the shared parts may outlive the panel.
    part->removeEventListeners();
    part->removeFromParent();
  }
}

platform::Point CombinatorPanel::position() const { return {holder->x, holder->y}; }

std::optional<int> CombinatorPanel::takenFrom(const nlohmann::json& record) {
  // The note is good for one drop only. If slot 0 gave up UID 7, dropping UID 7 on the add slot
  // yields 0 and a swap; dropping UID 9 yields nothing, and the note is gone either way.
  std::optional<int> from = std::exchange(vacatedSlot_, std::nullopt);
  if (from && uidOf(record) != vacatedUID_) from.reset();
  return from;
}

void CombinatorPanel::setMain(const nlohmann::json& record) {
  const std::optional<int> from = takenFrom(record);
  model.setMain(record, from ? std::optional<Slot>(slotOf(*from)) : std::nullopt);
  showSlots();
}

void CombinatorPanel::setAdd(const nlohmann::json& record) {
  const std::optional<int> from = takenFrom(record);
  model.setAdd(record, from ? std::optional<Slot>(slotOf(*from)) : std::nullopt);
  showSlots();
}

void CombinatorPanel::unset(Cell index) {
  model.unset(slotOf(index.x));
  showSlots();
}

void CombinatorPanel::open() {
  model.open();
  holder->touchable = true;
}

void CombinatorPanel::close() {
  model.close();
  holder->touchable = false;
  // Shows the emptied slots at once instead of at the next update().
  showSlots();
}

void CombinatorPanel::toggle() {
  if (model.opened) {
    close();
  } else {
    open();
  }
}

void CombinatorPanel::showSlots() {
  for (size_t i = 0; i < slots.size(); ++i) {
    // The whole record: the preview keeps the main item's UID but changes with the add item.
    const nlohmann::json& shown = places_[i]->record();
    // A slot without a widget is tried again at each call, even if its record has not changed.
    if (slots[i] && drawn_[i] == shown) continue;
    // A copy, because the record itself goes on changing in the model.
    drawn_[i] = shown;
    if (slots[i]) slots[i]->remove();
    slots[i] = ItemUI::create(board, holder, *places_[i], kSlotPositions[i][0], kSlotPositions[i][1]);
  }
  price->setText(model.priceText());
}

void CombinatorPanel::update() {
  const float half = world.viewport().width / 2;
  icon->x = half;
  holder->x = half - bg->region().width() / 2 - 10;
  icon->alpha = model.show ? 1 : 0;
  const float y = model.opened ? kOpenY : 0, alpha = model.opened ? 1 : 0;
  // Covers 30% of the remaining way per call: opening from 0, y goes 30, 51, 65.7 and so on
  // towards 100.
  holder->y += (y - holder->y) * 0.3f;
  holder->alpha += (alpha - holder->alpha) * 0.3f;
  holder->touchable = model.opened;
  // Comes before the loop so that widgets built now get their first update in this same call.
  showSlots();
  for (auto& w : slots) {
    if (w) w->update();
  }
}
