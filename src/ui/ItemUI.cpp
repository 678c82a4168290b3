/*
 * Turns touches on an item's picture into changes of the records behind it. A press goes from
 * touch() through began() to drag(), which hangs the picture in the dragged layer; the release
 * goes through drop() and dropAt() to applyDropRule(), where the first rule that fits acts on the
 * place. Vacating a place may replace the widget, so the drop holds a shared pointer to itself.
 * Each frame update() springs the picture's scale from the cached look, and board.stirs wakes
 * widgets at rest.
 */
#include "ui/ItemUI.h"

#include <array>
#include <cmath>
#include <cstring>

#include "actors/Effect.h"
#include "actors/Hero.h"
#include "actors/Party.h"
#include "items/Equipment.h"
#include "items/ItemScaling.h"
#include "items/ItemView.h"
#include "platform/display/TouchEvent.h"
#include "core/ImagePool.h"
#include "core/MyUtils.h"
#include "ui/CombineSlots.h"
#include "ui/Inventory.h"
#include "ui/ItemBoard.h"
#include "world/Feedback.h"
#include "world/Layers.h"
#include "world/LevelManager.h"
#include "world/Pointer.h"
#include "world/World.h"
#include "world/WorldFlow.h"

using nlohmann::json;

namespace {
// The left edges of the four hero columns, and the right edge of the last.
constexpr std::array<float, 5> kColumns{0, 198, 394, 592, 790};
// The combining panel's rectangle, from its top-left corner.
constexpr float kCombinerWidth = 174, kCombinerHeight = 94;
// The sell area: right of this x and this far below the inventory's top.
constexpr float kSellLeft = 747, kSellBelowTop = 76;

// The same float to the bit (a NaN stays the same NaN; 0 and -0 differ).
bool same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

ItemUI::ItemUI(ItemBoard& itemBoard, std::shared_ptr<platform::Container> container, ItemPlace& itemPlace, float x,
               float y)
    : board(itemBoard), holder(std::move(container)), place(itemPlace) {
  json& record = data();
  // Order matters here: amount and UID are settled in the place's own record, and the UID is read
  // back only after assignUID(). An empty record gets neither, and its uid stays -1.
  const bool empty = ItemScaling::isEmpty(record);
  if (!empty && !ItemView(record).hasAmount()) record["amount"] = 1;
  if (!empty) ItemScaling::assignUID(record, board.world.party().lastItemUID);
  const json& id = ItemView(record).uid();
  uid_ = !empty && id.is_number() ? id.get<int64_t>() : -1;
  readLook();

  picture_ = pictureName();
  image = board.world.images().getImage(picture_);
  image->name = ItemView(record).texture();
  image->color = 0xFFFFFF;
  image->alignPivotCenter();
  // The pivot is the centre, so home lies half a width in: a picture 40 wide asked for at x 100
  // rests at initX 120, where dropAt() and ItemDrag::holdDrag() return it.
  const float w = image->width();
  initX = x + w / 2;
  initY = y + w / 2;
  image->setPosition(initX, initY);
}

ItemUI::~ItemUI() { remove(); }

std::shared_ptr<ItemUI> ItemUI::create(ItemBoard& board, std::shared_ptr<platform::Container> holder, ItemPlace& place,
                                       float x, float y) {
  auto widget = std::make_shared<ItemUI>(board, std::move(holder), place, x, y);
  std::weak_ptr<ItemUI> weak = widget;
  // The picture holds this listener and the widget holds the picture, so a shared pointer here
  // would keep both alive until something called remove(); with a weak one the widget can die on
  // its own.
  widget->listener_ = widget->image->addEventListener(platform::TouchEvent::kType, [weak](platform::Event& e) {
    if (auto self = weak.lock()) self->touch(e);
  });
  if (widget->holder) widget->holder->addChild(widget->image);
  return widget;
}

bool ItemUI::isEmpty() const { return ItemScaling::isEmpty(data()); }

std::string ItemUI::pictureName() const {
  const std::string texture = ItemView(data()).texture();
  if (texture == "emptyItem" || texture == "warrior" || texture.empty()) return texture.empty() ? "emptyItem" : texture;
  return "items/" + ItemView(data()).familyName() + "/" + texture;
}

// ---------------------------------------------------------------- touches

void ItemUI::touch(platform::Event& event) {
  // Held because drop() may vacate the place, after which the host may let go of this widget.
  auto self = shared_from_this();
  auto& t = static_cast<platform::TouchEvent&>(event);
  switch (t.phase) {
    case platform::TouchPhase::Hover:
      if (isEmpty()) return;
      hovered = true;
      ++board.stirs;
      if (board.showDetails) board.showDetails(*this);
      return;
    case platform::TouchPhase::Began:
      if (!isEmpty() || board.drag.selectedItem()) {
        began({t.globalX, t.globalY});
      } else {
        if (type() == ItemPlace::Type::Equipment && hero() && board.portraitBack) board.portraitBack(*hero());
        if (board.hideDetails) board.hideDetails();
      }
      return;
    case platform::TouchPhase::Ended:
      // The combining result can be pressed without a drag starting, so a release counts only for
      // the widget being dragged.
      if (!isEmpty() && board.drag.draggedItem() == self) drop();
      return;
    case platform::TouchPhase::Moved:
      return;
  }
}

void ItemUI::began(platform::Point at) {
  // The combining result cannot be dragged, yet the press still selects it and shows its details.
  const bool resultSlot = type() == ItemPlace::Type::Combinator && index() == Cell{2, 0};
  if (!isEmpty() && !resultSlot) {
    board.world.feedback().sound("coger", 1);
    drag(at);
  }
  if (auto* container = image->parent()) container->setChildIndex(image.get(), container->numChildren() - 1);
  if (isEmpty()) return;
  if (type() == ItemPlace::Type::Equipment && hero() && board.portraitBack) board.portraitBack(*hero());
  if (type() != ItemPlace::Type::Inventory) board.drag.select(shared_from_this());
  if (board.showDetails) board.showDetails(*this);
}

void ItemUI::drag(std::optional<platform::Point> at) {
  if (!image) return;
  // The picture's own container; while dragged it hangs in the dragged layer.
  prevParent = holder;
  const Pointer& pointer = board.world.pointer();
  const auto& layer = board.world.layers().dragged;
  if (layer) layer->addChild(image);
  // Centred on the pointer: its top-left corner at the pointer less half its size.
  // The input service hears of a touch only after the widget does: the
  // touch's own point is where the finger is.
  if (at) {
    image->setPosition(at->x, at->y);
  } else {
    image->setPosition(static_cast<float>(pointer.globalX), static_cast<float>(pointer.globalY));
  }
  board.drag.setDragged(shared_from_this());
}

// ---------------------------------------------------------------- the drop

platform::Point ItemUI::screenCentre() const {
  if (!image) return {};
  if (const platform::Container* container = image->parent()) return container->localToGlobal({image->x, image->y});
  return {image->x, image->y};
}

Hero* ItemUI::heroAt(float x) const {
  const auto& heroes = board.world.party().heroes;
  if (heroes.empty()) return nullptr;
  // Column edges belong to no hero. An x of 300 lies between 198 and 394 and gives hero 1; exactly
  // 198 falls through to hero 0, as does 500 when the party has only two heroes.
  for (size_t h = 0; h < heroes.size() && h + 1 < kColumns.size(); ++h) {
    if (kColumns[h] < x && x < kColumns[h + 1]) return heroes[h];
  }
  return heroes.front();
}

bool ItemUI::inCombiner(float x, float y) const {
  if (!board.combinator) return false;
  const platform::Point c = board.combinator->position();
  return c.x < x && x < c.x + kCombinerWidth && c.y < y && y < c.y + kCombinerHeight;
}

bool ItemUI::inSellArea(float x, float y) const {
  // With the inventory's top at 400, the area starts below y 476 and right of x 747.
  return board.inventory && y > board.inventory->top() + kSellBelowTop && x > kSellLeft;
}

bool ItemUI::combinable(const json& record) {
  const ItemView item(record);
  if (item.is(ItemFamily::Usable) || ItemScaling::hasSoulLink(record)) return false;
  return !item.is(Rarity::Combine) || item.charges() >= 1;
}

std::optional<Cell> ItemUI::targetSlot(Hero& h, const json& record) const {
  const std::string family = ItemView(record).familyName();
  if (family == "ring") return h.equipment.getRingIndex();
  if (ItemScaling::isWornFamily(family)) return Equipment::slotToIndex(family);
  return std::nullopt;
}

void ItemUI::drop() {
  // The centre is read while the picture still hangs in the dragged layer; dropAt() gives it
  // another parent, where the same x and y may mean another point.
  const platform::Point c = screenCentre();
  dropAt(c.x, c.y);
}

void ItemUI::dropAt(float x, float y) {
  auto self = shared_from_this();
  // Back home before the rules run: they may vacate the place and remove the picture, which is why
  // image is tested again below.
  if (prevParent && image) prevParent->addChild(image);
  applyDropRule(x, y);
  // Only this widget's drag ends: a rule that started another leaves it be.
  if (board.drag.draggedItem() == self) board.drag.setDragged(nullptr);
  if (image) image->setPosition(initX, initY);
}

bool ItemUI::applyDropRule(float x, float y) {
  const bool overCombiner = inCombiner(x, y);
  const int reset = board.world.party().reset;
  const bool canCombine = combinable(data());
  // This does not end the drop: after the message the rules below still run, so the item may yet
  // be sold or moved.
  if (overCombiner && reset > 0 && !canCombine) say("I can't combine that");
  if (overCombiner && reset > 0 && canCombine) {
    combinator(x);
    return true;
  }
  const bool equip0 = board.world.party().tutorialState == TutorialState::Equip0;
  if ((inSellArea(x, y) && !equip0) || board.world.pointer().shiftHeld) {
    sell();
    return true;
  }
  Inventory* inventory = board.inventory;
  const float top = inventory ? inventory->top() : 0;
  const float combinerTop = board.combinator ? board.combinator->position().y : 0;
  // Worn items go back once below the inventory's top, combining ones only when more than 100
  // below the panel's top, clear of its height of 94. With the panel at y 50, that is a y greater
  // than 150.
  if (inventory && inventory->opened && !isEmpty() &&
      ((type() == ItemPlace::Type::Equipment && y > top) ||
       (type() == ItemPlace::Type::Combinator && y > combinerTop + 100))) {
    backToInventory();
    return true;
  }
  Hero* target = heroAt(x);
  if (!target || isEmpty()) return false;
  if (type() == ItemPlace::Type::Inventory && y < top) {
    equipFromInventory(*target);
    return true;
  }
  if (type() == ItemPlace::Type::Equipment && hero() && target != hero()) {
    moveToHero(*target);
    return true;
  }
  return false;
}

void ItemUI::backToInventory() {
  // data() refers to the place's own record, which vacate() empties, so the copy has to come
  // first.
  const json record = data();
  place.vacate();
  if (board.inventory) board.inventory->add(record);
  clearSelection();
}

void ItemUI::equipFromInventory(Hero& h) {
  if (ItemView(data()).is(ItemFamily::Usable)) {
    useItem(h);
    return;
  }
  // An item that fits no slot of the hero stays in its cell: emptying the
  // cell first would lose it.
  const std::optional<Cell> slot = targetSlot(h, data());
  if (!slot) return;
  const json record = data();
  place.vacate();
  h.equipment.equip(record, *slot);
  clearSelection();
}

void ItemUI::moveToHero(Hero& h) {
  Hero* owner = hero();
  if (!owner || !targetSlot(h, data())) return;
  // The widget is replaced by the move; the drop holds it alive meanwhile.
  owner->equipment.moveTo(index(), h);
  clearSelection();
}

void ItemUI::combinator(float x) {
  CombineSlots* panel = board.combinator;
  if (!panel) return;
  const json record = data();
  place.vacate();
  if (x < panel->position().x + 53) {
    panel->setMain(record);
  } else {
    panel->setAdd(record);
  }
}

// ---------------------------------------------------------------- selling and using

void ItemUI::sell(bool sound) {
  auto self = shared_from_this();
  const json record = data();
  if (ItemScaling::isEmpty(record)) return;
  if (ItemScaling::hasSoulLink(record)) {
    say("I can't sell that");
    return;
  }
  World& w = board.world;
  Party* party = &w.party();
  if (party) {
    if (sound) w.feedback().sound("sell", 0.7);
    party->sellRecord(record, "SELL");
  }
  const int units = ItemScaling::amount(record);
  // Outside the inventory the place is vacated whatever the amount. In a cell, a stack of 3
  // becomes 2 and the ledger is told of one unit; a stack of 1 leaves whole.
  const bool wholeItem = type() != ItemPlace::Type::Inventory || units <= 1;
  if (wholeItem) {
    place.vacate();
    if (party) party->ledger.left(record, ItemLedger::Exit::Sold);
  } else {
    data()["amount"] = units - 1;
    if (party) party->ledger.leftUnit(ItemLedger::Exit::Sold);
  }
  clearSelection();
}

bool ItemUI::castEffects(Hero& target) const {
  const std::vector<ItemEffect> effects = ItemView(data()).effects();
  if (effects.empty()) return false;
  // The first effect alone decides whether the item may be used; once it passes, every effect is
  // cast.
  const std::string& first = effects[0].type;
  const bool resurrect = first == "resurrect";
  if (resurrect != target.dead) return false;
  WorldFlow& flow = board.world.flow();
  // Despite the name, these two also work outside the base, except in the dragon nest; they are
  // the ones the base does not refuse.
  const bool homeOnly = first == "draco" || first == "reset";
  if (flow.inBase() && !homeOnly) return false;
  const int dungeon = board.world.level().currentDungeonIndex;
  if (homeOnly && dungeon == world::kDragonNest) return false;
  if (first == "nextLevel" && board.world.level().bossLevel) return false;
  for (const ItemEffect& entry : effects) Effect::castOnce(target, entry.type, entry.amount);
  return true;
}

void ItemUI::useItem(Hero& target) {
  auto self = shared_from_this();
  const bool cast = castEffects(target);
  const std::vector<ItemModifier> modifiers = ItemView(data()).modifiers();
  const bool modified = !modifiers.empty();
  // Modifiers are applied even when castEffects() refused. With no cast and no modifiers, the
  // method returns below before a unit is spent.
  for (const ItemModifier& m : modifiers) target.statModifier.add(m.key, m.amount, m.duration);
  if (!cast && !modified) return;
  const int units = ItemScaling::amount(data());
  ItemLedger* ledger = &board.world.party().ledger;
  if (units == 1 && ItemView(data()).name() != "Mirror of the Past") {
    // The ledger is given data() itself, so it must be told before vacate() empties the record.
    if (ledger) ledger->left(data(), ItemLedger::Exit::Used);
    place.vacate();
  } else {
    // The mirror is never used up.
    if (ledger && units > 1) ledger->leftUnit(ItemLedger::Exit::Used);
    data()["amount"] = units - 1;
  }
  clearSelection();
}

void ItemUI::clearSelection() const { board.drag.select(nullptr); }

void ItemUI::say(const std::string& text) const {
  board.world.party().sayFirstHero(text);
}

// ---------------------------------------------------------------- life

void ItemUI::remove() {
  if (!image) return;
  // ItemRest keeps raw pointers to moving widgets; the stir makes it drop that list and walk the
  // host again instead of following a pointer to a destroyed widget.
  ++board.stirs;
  // The picture goes back to the pool, where a listener left on it would follow it to its next
  // user.
  if (listener_) image->removeEventListener(platform::TouchEvent::kType, listener_);
  listener_ = 0;
  image->removeFromParent();
  // Back under the name it was taken by: the place may hold another record by now.
  board.world.images().add(image, picture_);
  image.reset();
}

void ItemUI::readLook() {
  ++board.stirs;
  const json& record = data();
  const ItemView item(record);
  look_.empty = ItemScaling::isEmpty(record);
  const json& level = item.level();
  look_.levelled = level.is_number();
  look_.level = look_.levelled ? level.get<float>() : 0;
  look_.combine = item.is(Rarity::Combine);
  look_.soulbound = ItemScaling::isSoulbound(record);
}

bool ItemUI::update() {
  if (!image) return false;
  if (hovered) {
    // Touch events set hovered but do not clear it; the hover ends here, once the pointer is
    // outside the bounds.
    const Pointer& p = board.world.pointer();
    const platform::Rect r = image->bounds(nullptr);
    if (p.globalX < r.x || p.globalX > r.x + r.width || p.globalY < r.y || p.globalY > r.y + r.height) hovered = false;
  }
  float base = 1;
  if (!board.world.isMobile()) {
    if (board.world.party().reset > 0) base = 0.8f;
    // Level 5 gives 1.1, or 0.9 while reset is above 0; the cap of 1.2 is reached at level 10 or
    // 20 respectively.
    if (look_.levelled) base = std::min(1.2f, base + look_.level * 0.02f);
  }
  float target = hovered ? base + 0.1f : base;
  if (look_.combine) target = hovered ? -1.1f : -1.0f;
  const float scaleX = image->scaleX, scaleY = image->scaleY, rotation = image->rotation, velocity = spring;
  // From scale 1 and spring 0 towards 1.1, d is 0.1, spring becomes 0.01 and the scale 1.03; the
  // speed gathered carries it past the target before it settles.
  const float d = target - image->scaleX;
  spring += d * 0.1f;
  image->scaleX += d * 0.2f + spring;
  image->scaleY = std::fabs(image->scaleX);
  if (look_.soulbound) image->rotation = 0.4f;
  // A hovered widget must stay in ItemRest's list, or update() might not run to see the pointer
  // leave.
  return hovered || !same(scaleX, image->scaleX) || !same(scaleY, image->scaleY) || !same(rotation, image->rotation) ||
         !same(velocity, spring);
}
