/*
 * Keeps a row of widgets in step with the party's record grid, and runs the sliding panel that
 * carries them and the button that opens it. The records stay in the grid: changes asked for here
 * go to the grid or the party, and the grid's changed hook leads back to sync(), which refreshes
 * or replaces the widgets. Opening and closing set the opened flag and the world's hold, while
 * update() does the moving, a step per frame. The grid and the board must outlive this object,
 * since its destructor still unhooks itself from both.
 */
#include "ui/Inventory.h"

#include "actors/Hero.h"
#include "actors/Party.h"
#include "items/InventoryGrid.h"
#include "items/ItemScaling.h"
#include "items/ItemView.h"
#include "platform/display/TouchEvent.h"
#include "core/ImagePool.h"
#include "core/MyUtils.h"
#include "ui/ItemBoard.h"
#include "ui/ItemUI.h"
#include "world/Feedback.h"
#include "world/Layers.h"
#include "world/Pointer.h"
#include "world/Viewport.h"
#include "world/World.h"
#include "world/WorldFlow.h"

using nlohmann::json;

// One cell of the grid as a place for its widget.
class Inventory::CellPlace : public ItemPlace {
 public:
  CellPlace(InventoryGrid& grid, Cell cell) : grid_(grid), cell_(cell) {}
  Type type() const override { return Type::Inventory; }
  // Looked up by coordinates at each call, so the place stands for the cell and not for the item
  // that lay there earlier.
  json& record() override { return *grid_.slot(cell_.x, cell_.y); }
  Cell index() const override { return cell_; }
  void vacate() override { grid_.remove(cell_.x, cell_.y); }

 private:
  InventoryGrid& grid_;
  Cell cell_;
};

namespace {
constexpr int kColumns = world::kInventoryColumns;
// The button's centre: right of the purse (11 to 132 across, 8 to 72 down), 10 units clear.
constexpr float kButtonX = 168, kButtonY = 40;
// Row by row: with 23 columns, column 2 of row 1 is index 25, and 25 % 23 and 25 / 23 lead back to
// it.
int flatIndex(int column, int row) { return row * kColumns + column; }
}  // namespace

Inventory::Inventory(ItemBoard& itemBoard, Party& owner) : board(itemBoard), party(owner), grid(*owner.inventory) {
  World& world = board.world;
  board.inventory = this;
  for (int i = 0; i < kCells; ++i) places_[i] = std::make_unique<CellPlace>(grid, Cell{i % kColumns, i / kColumns});

  holder = std::make_shared<platform::Container>();
  holder->x = kLeft;
  holder->y = restingY();
  bg = world.images().getImage("bgInventory");
  bg->name = "bgInventory";
  holder->addChild(bg);

  icon = world.images().getImage("inventoryBtn");
  // The name the scripts press it by; named objects never close the panels.
  icon->name = "inventory";
  icon->alignPivotCenter();
  icon->addEventListener(platform::TouchEvent::kType, [this](platform::Event& e) { touchButton(e); });

  if (const auto& ui = world.layers().ui) {
    ui->addChild(holder);
    ui->addChild(icon);
  }
  // Hooked up only once places_ and holder exist, because sync() builds widgets from both, and
  // before fillEmpty(), so that the changes made there already reach sync().
  grid.changed = [this] { sync(); };
  fillEmpty();
  update();
}

Inventory::~Inventory() {
  // The hook captures this object, so it is cleared before the widgets are taken down.
  grid.changed = nullptr;
  // Another inventory may have registered with the board since; its pointer is left alone.
  if (board.inventory == this) board.inventory = nullptr;
  for (auto& w : widgets_) {
    if (w) w->remove();
  }
  if (holder) holder->removeFromParent();
  if (icon) icon->removeFromParent();
}

std::shared_ptr<ItemUI> Inventory::at(int column, int row) const {
  // Both coordinates are checked, as the flat index alone would not show the error: column 23 of
  // row 0 would give index 23, the first cell of row 1.
  if (column < 0 || row < 0 || column >= kColumns || row >= world::kInventoryRows) return nullptr;
  return widgets_[flatIndex(column, row)];
}

float Inventory::top() const {
  if (const platform::Container* parent = holder->parent()) return parent->localToGlobal({holder->x, holder->y}).y;
  return holder->y;
}

float Inventory::restingY() const {
  const float h = board.world.viewport().height;
  // On a stage 600 units high the panel rests at 480 when open and at 600, just below the edge,
  // when closed.
  return opened ? h - kOpenHeight : h;
}

// ---------------------------------------------------------------- opening and closing

void Inventory::touchButton(platform::Event& event) {
  auto& t = static_cast<platform::TouchEvent&>(event);
  if (t.phase == platform::TouchPhase::Hover) hovered = true;
  // A button faded to half or less ignores presses.
  if (t.phase == platform::TouchPhase::Began && icon->alpha > 0.5f) {
    board.world.feedback().sound("button", 1);
    toggle();
  }
}

void Inventory::setPause(bool hold) {
  // The hold is let go by whoever took it, even when the option was turned
  // off meanwhile: the world would stand still for good otherwise.
  if (hold && party.inventoryPause) {
    board.world.flow().freeze(-1);
    holding_ = true;
  } else if (!hold && (holding_ || party.inventoryPause)) {
    board.world.flow().freeze(0);
    holding_ = false;
  }
}

void Inventory::toggle() {
  board.world.feedback().trackEvent("INVENTORY toggle", "UI");
  opened = !opened;
  if (opened) {
    setPause(true);
    board.world.feedback().sound("inventory", 1);
    if (board.openPortraits) board.openPortraits(false);
  } else {
    // Closes up the holes left while the panel was open.
    reorder();
    setPause(false);
    if (board.openPortraits) board.openPortraits(true);
  }
  if (board.inventoryToggled) board.inventoryToggled(opened);
}

// Unlike toggle(), this makes no sound and does not call inventoryToggled.
void Inventory::open() {
  opened = true;
  setPause(true);
  if (board.openPortraits) board.openPortraits(false);
}

void Inventory::close() {
  setPause(false);
  // Closing a panel that is already closed sorts nothing, though setPause() has still run.
  if (opened) reorder();
  opened = false;
}

// ---------------------------------------------------------------- the records

void Inventory::add(const json& record, bool sort) {
  party.storeItem(record, sort);
  update();
}

void Inventory::remove(int column, int row, bool leaveUnfilled) { grid.remove(column, row, leaveUnfilled); }

void Inventory::fillEmpty(bool clearAll) { grid.fillEmpty(clearAll); }

void Inventory::sellAll(int level, ItemLedger::Exit why) {
  grid.sellAll(level, [&](const InventoryGrid::Sale& sale) {
    // A refused item earns nothing and gets no ledger entry; the first hero speaks instead.
    if (sale.refused) {
      party.sayFirstHero("I can't sell that");
      return;
    }
    party.sellRecord(sale.record, "SELL");
    party.ledger.leftOne(sale.record, why);
  });
}

std::shared_ptr<ItemUI> Inventory::find(const std::string& text) const {
  const std::optional<Cell> cell = grid.find(text);
  return cell ? at(cell->x, cell->y) : nullptr;
}

std::shared_ptr<ItemUI> Inventory::findByUID(int64_t uid) const {
  const std::optional<Cell> cell = grid.findByUID(uid);
  return cell ? at(cell->x, cell->y) : nullptr;
}

void Inventory::reorder() { grid.reorder(); }

void Inventory::raiseCharges() { grid.raiseCharges(); }

void Inventory::sync() {
  for (int i = 0; i < kCells; ++i) {
    const int column = i % kColumns, row = i / kColumns;
    const json& record = grid.at(column, row);
    std::shared_ptr<ItemUI>& widget = widgets_[i];
    if (record.is_null()) {
      if (widget) widget->remove();
      widget.reset();
      continue;
    }
    const json& id = ItemView(record).uid();
    const bool empty = ItemScaling::isEmpty(record);
    // An empty record matches a widget whose UID is -1. Otherwise the UIDs must agree, and the
    // number check comes first because get() throws on a value of another type. A record without a
    // numeric UID therefore gets a new widget at each sync.
    if (widget && (empty ? widget->uid() == -1 : id.is_number() && widget->uid() == id.get<int64_t>())) {
      // The same item may still have changed, so its widget is kept and only rereads its look.
      widget->readLook();
      continue;
    }
    if (widget) widget->remove();
    // Column 2 of row 1 lands at 2 * 33 + 7 = 73 across and 33 + 7 = 40 down inside the panel.
    widget = ItemUI::create(board, holder, *places_[i], column * kPitch + kMargin, row * kPitch + kMargin);
  }
}

// ---------------------------------------------------------------- every frame

void Inventory::update() {
  // Covers 30% of the remaining way per frame: opening from 600 toward 480 gives 564, then 538.8.
  // The goal is worked out afresh each time, so a changed stage height is followed too.
  holder->y += (restingY() - holder->y) * 0.3f;
  // The button stands at the top left beside the purse, where the portraits
  // along the bottom never cover it.
  icon->x = kButtonX;
  icon->y = kButtonY;

  // Hover events only switch the flag on; it goes off here once the pointer is outside the icon's
  // bounds.
  if (hovered) {
    const Pointer& p = board.world.pointer();
    const platform::Rect r = icon->bounds(nullptr);
    if (p.globalX < r.x || p.globalX > r.x + r.width || p.globalY < r.y || p.globalY > r.y + r.height) hovered = false;
  }
  const float d = (hovered ? 1.1f : 1.0f) - icon->scaleX;
  // springX carries speed over between frames, so the icon swings past its goal before settling.
  // From rest at 1.0, the first hovered frame has d = 0.1 and springX = 0.01, and the scale
  // becomes 1.04.
  springX += d * 0.1f;
  icon->scaleX += d * (hovered ? 0.3f : 0.2f) + springX;
  icon->scaleY = icon->scaleX;

  // rest_ is handed the walk over the widgets and supplies the step applied to each; widgets
  // showing the empty record are left out.
  rest_.update([this](auto&& update) {
    for (const auto& widget : widgets_) {
      if (widget && !widget->showsEmpty()) update(*widget);
    }
  });
}

json Inventory::toJson() const {
  json out = json::array();
  for (int i = 0; i < kCells; ++i) {
    const auto& widget = widgets_[i];
    if (!widget || widget->isEmpty()) continue;
    out.push_back({{"cell", {i % kColumns, i / kColumns}},
                   {"UID", widget->uid()},
                   {"name", ItemView(widget->data()).name()},
                   {"amount", ItemScaling::amount(widget->data())}});
  }
  return out;
}
