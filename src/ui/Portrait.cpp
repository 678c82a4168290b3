/*
 * Builds and moves one hero's panel. The constructor lays out the pictures, texts and slot
 * widgets, and the set methods copy the hero's current values into them when called. Touches and
 * open(), close(), back() and toggle() change only the two flags opened and extendedOpen;
 * targetY() turns these, with the inventory's state, into a height, and update() eases the panel
 * there a little each frame. The extended panel is a sibling of the main one, not its child, so
 * position, alpha, listener and removal are handled for both.
 */
#include "ui/Portrait.h"

#include <cmath>

#include "actors/AI.h"
#include "actors/Hero.h"
#include "actors/Party.h"
#include "items/Equipment.h"
#include "items/ItemView.h"
#include "platform/display/TouchEvent.h"
#include "core/ImagePool.h"
#include "core/MyUtils.h"
#include "core/RecordFields.h"
#include "ui/EquipmentSlot.h"
#include "ui/Inventory.h"
#include "ui/ItemBoard.h"
#include "ui/ItemUI.h"
#include "world/Feedback.h"
#include "world/Layers.h"
#include "world/Viewport.h"
#include "world/World.h"
#include "world/WorldFlow.h"

using nlohmann::json;

namespace {
// The hero's picture stands on the top edge of the panel, at its right.
constexpr float kPictureX = 148, kPictureY = -Portrait::kPictureRise;
// The value fields of the extended panel: two columns, three rows 36 apart.
constexpr float kValueX[2] = {38, 128};
// The three rows start at y 28, 64 and 100.
constexpr float kValueTop = 28, kValuePitch = 36;

std::shared_ptr<platform::TextField> label(float width, float height, const std::string& font, float size,
                                           platform::HAlign align) {
  auto text = platform::TextField::create(width, height, "", font, size, 0xFFFFFF);
  text->setHAlign(align);
  text->setVAlign(platform::VAlign::Center);
  text->setWordWrap(false);
  text->touchable = false;
  return text;
}
}  // namespace

Portrait::Portrait(Hero& hero, ItemBoard& itemBoard) : actor(hero), world(hero.world()), board(itemBoard) {
  // The party's size at this moment picks the column: 0 gives x = 20, 2 gives 2 * 197 + 20 = 414.
  // The party must grow between two panels, or they share a column.
  index = world.party().partySize();
  ImagePool& pool = world.images();
  holder = std::make_shared<platform::Container>();
  holder->x = index * kColumn + kLeft;
  holder->y = world.viewport().height - kStrip;
  bg = pool.getImage("bgStats");
  bg->name = "portraitBg";
  holder->addChild(bg);
  heroPicture = std::make_shared<platform::Container>();
  heroPicture->touchable = false;
  heroPicture->x = kPictureX;
  heroPicture->y = kPictureY;
  holder->addChild(heroPicture);
  lifeBar = pool.getImage("lifeBarBig");
  lifeBar->x = 6;
  lifeBar->y = 19;
  lifeBar->touchable = false;
  holder->addChild(lifeBar);
  experienceBar = pool.getImage("experienceBar");
  experienceBar->x = 6;
  experienceBar->y = 24;
  experienceBar->touchable = false;
  holder->addChild(experienceBar);
  nameTxt = label(120, 20, "AlwaysTogether24", 24, platform::HAlign::Left);
  nameTxt->x = 6;
  nameTxt->y = -2;
  nameTxt->setText(actor.name);
  holder->addChild(nameTxt);
  levelTxt = label(70, 16, "AlwaysTogether16", 16, platform::HAlign::Right);
  levelTxt->x = 179 - 70;
  levelTxt->y = 1;
  holder->addChild(levelTxt);
  healthTxt = label(160, 14, "AlwaysTogether16", 16, platform::HAlign::Left);
  healthTxt->x = 10;
  healthTxt->y = 14;
  holder->addChild(healthTxt);

  createExtended();
  // The extended panel slides out from under the portrait panel; the open
  // inventory covers both.
  platform::Container& ui = *world.layers().ui;
  ui.addChild(holder);
  // Inserting at the holder's own index pushes the holder one place up, so the extended panel is
  // drawn behind it. The holder must already be a child of the layer for this.
  ui.addChildAt(extendedHolder, ui.getChildIndex(holder.get()));
  if (board.inventory && board.inventory->holder && board.inventory->holder->parent() == &ui)
    ui.setChildIndex(board.inventory->holder.get(), ui.numChildren() - 1);

  for (const Equipment::Slot& slot : Equipment::slots()) {
    // The place has to exist before showSlot(), which returns without building a widget when it
    // finds none.
    places_[slot.name] = std::make_unique<EquipmentSlot>(actor, slot.index);
    showSlot(slot.name);
  }
  setHeroPicture();
  setExtended();
  setExperience();
  setHealth();

  holderListener_ = holder->addEventListener(platform::TouchEvent::kType, [this](platform::Event& e) { touch(e); });
  extendedListener_ =
      extendedHolder->addEventListener(platform::TouchEvent::kType, [this](platform::Event& e) { touch(e); });
}

Portrait::~Portrait() {
  remove();
  for (auto& [name, widget] : slots) widget->remove();
}

void Portrait::createExtended() {
  extendedHolder = std::make_shared<platform::Container>();
  extendedHolder->x = holder->x;
  // Needs the holder's position, so the constructor places the holder before it calls
  // createExtended().
  extendedHolder->y = holder->y + kExtendedOffset;
  extendedBg = world.images().getImage("bgExtendedStats");
  extendedBg->name = "extendedBg";
  extendedHolder->addChild(extendedBg);
  damageTxt = valueField(kValueX[0], kValueTop);
  attackSpeedTxt = valueField(kValueX[1], kValueTop);
  criticalTxt = valueField(kValueX[0], kValueTop + kValuePitch);
  critDamageTxt = valueField(kValueX[1], kValueTop + kValuePitch);
  lifeStealTxt = valueField(kValueX[0], kValueTop + 2 * kValuePitch);
  moveSpeedTxt = valueField(kValueX[1], kValueTop + 2 * kValuePitch);
}

std::shared_ptr<platform::TextField> Portrait::valueField(float x, float y) {
  auto field = label(50, 30, "AlwaysTogether24", 24, platform::HAlign::Right);
  field->x = x;
  field->y = y;
  extendedHolder->addChild(field);
  return field;
}

// Copies the stats as they are now. update() watches only life, so a change of stats shows after
// the next call of this method.
void Portrait::setExtended() {
  const ActorStats& s = actor.stats;
  damageTxt->setText(MyUtils::ezNum(s.attackDamage));
  attackSpeedTxt->setText(MyUtils::ezNum(s.attackSpeed));
  criticalTxt->setText(MyUtils::ezNum(s.critChance) + "%");
  critDamageTxt->setText(MyUtils::ezNum(s.critDamage) + "%");
  lifeStealTxt->setText(MyUtils::ezNum(s.lifeSteal) + "%");
  moveSpeedTxt->setText(MyUtils::ezNum(s.moveSpeed));
}

void Portrait::setHeroPicture() {
  ImagePool& pool = world.images();
  // The picture is rebuilt from nothing: the body first, then each worn item over it, so items of
  // later slots cover those of earlier ones.
  heroPicture->removeChildren();
  const std::string texture = RecordFields(actor.data).text("texture").value_or("");
  auto body = pool.getImage(texture);
  body->name = texture;
  body->touchable = false;
  heroPicture->addChild(body);
  // The slots in the order they are built; rings have no picture over the hero.
  for (const Equipment::Slot& slot : Equipment::slots()) {
    if (std::string(slot.name).find("ring") != std::string::npos) continue;
    const json* worn = actor.equipment.getItem(slot.name);
    if (!worn) continue;
    const std::string picture =
        "overlayItems/" + ItemView(*worn).familyName() + "/" + ItemView(*worn).texture();
    auto over = pool.getImage(picture);
    over->name = picture;
    over->touchable = false;
    heroPicture->addChild(over);
  }
}

void Portrait::setExperience() {
  // The experience that fills the bar: 10.5 at level 1, 60 at level 10. With 30 points at level 10
  // the bar is half full.
  const double need = actor.level * actor.level * 0.5 + 10;
  experienceBar->scaleX = static_cast<float>(actor.experience / need);
  levelTxt->setText("Level " + std::to_string(actor.level));
}

void Portrait::setHealth() {
  // Remembers what is shown, so that update() calls this again only when life or its maximum
  // differs.
  shownLife_ = {actor.life, actor.lifeMax};
  // The division is done in double, so 45 of 60 gives 0.75 and not 0; a maximum of zero gives an
  // empty bar.
  lifeBar->scaleX = actor.lifeMax > 0 ? static_cast<float>(static_cast<double>(actor.life) / actor.lifeMax) : 0;
  healthTxt->setText(std::to_string(actor.life) + "/" + std::to_string(actor.lifeMax));
}

void Portrait::showSlot(const std::string& slot) {
  auto place = places_.find(slot);
  // Leaves before slots[slot] below could add an empty entry for an unknown name; updateSlots()
  // and findByUID() use every entry without a null check.
  if (place == places_.end()) return;
  // A widget being dragged or dropped right now is kept alive by its drag;
  // its picture leaves the panel here.
  if (auto& old = slots[slot]) old->remove();
  const auto& at = actor.equipment.coordsMap.at(slot);
  slots[slot] = ItemUI::create(board, holder, *place->second, at[0], at[1]);
}

void Portrait::updateSlots() {
  // rest_ passes in the action to run on a widget; the lambda only supplies the walk over all the
  // slots.
  rest_.update([this](auto&& update) {
    for (auto& slot : slots) update(*slot.second);
  });
}

std::shared_ptr<ItemUI> Portrait::findByUID(int64_t uid) const {
  for (const auto& [name, widget] : slots) {
    if (!widget->isEmpty() && widget->uid() == uid) return widget;
  }
  return nullptr;
}

platform::Point Portrait::slotCentre(const std::string& slot) const {
  auto widget = slots.find(slot);
  if (widget == slots.end() || !widget->second->image) return holder->localToGlobal({0, 0});
  return widget->second->screenCentre();
}

// With false, an extended panel stays extended.
void Portrait::open(bool extended) {
  opened = true;
  if (extended) extendedOpen = true;
}

void Portrait::close() {
  opened = false;
  extendedOpen = false;
}

// Steps down from extended to opened to closed; from closed it jumps straight to extended.
void Portrait::back() {
  if (!opened) {
    opened = true;
    extendedOpen = true;
  } else if (!extendedOpen) {
    opened = false;
  } else {
    extendedOpen = false;
  }
}

// Steps up from closed to opened to extended, then back to closed. While the inventory is open the
// last step stops at opened, so touches switch only the combat values on and off.
void Portrait::toggle() {
  world.feedback().trackEvent("PORTRAIT toggle", "UI");
  if (!opened) {
    opened = true;
  } else if (!extendedOpen) {
    extendedOpen = true;
  } else {
    extendedOpen = false;
    if (!inventoryOpen()) opened = false;
  }
}

bool Portrait::inventoryOpen() const { return world.party().inventoryOpen(); }

// With a viewport 600 high, the closed panel heads for 570, the opened one for 500 and the
// extended one for 375; an open inventory lifts each by 115. A captured hero's panel goes below
// the bottom edge, whatever the flags say.
float Portrait::targetY() const {
  const float height = world.viewport().height;
  if (actor.ai && actor.ai->state == AIState::Captured) return height + 100;
  float y = height - kStrip;
  if (inventoryOpen()) y -= kInventoryRise;
  if (opened) y -= kOpenRise;
  if (extendedOpen) y -= kExtendedRise;
  return y;
}

float Portrait::targetAlpha() const { return actor.dead ? 0.5f : 1.0f; }

void Portrait::update() {
  // Life also changes where nobody tells the panel (curses, the base's healing).
  if (shownLife_ != std::pair(actor.life, actor.lifeMax)) setHealth();
  if (world.flow().onTitle()) {
    // Hidden at once on the title; afterwards the alpha closes a quarter of its gap each frame,
    // from 0 to 0.25 to 0.4375 for a living hero.
    holder->alpha = 0;
  } else {
    holder->alpha += (targetAlpha() - holder->alpha) * 0.25f;
  }
  extendedHolder->alpha = holder->alpha;
  holder->y += (targetY() - holder->y) * 0.3f;
  // Set after the holder has moved, so both panels travel together without a frame's lag.
  extendedHolder->y = holder->y + kExtendedOffset;
}

void Portrait::remove() {
  if (holderListener_) holder->removeEventListener(platform::TouchEvent::kType, holderListener_);
  if (extendedListener_) extendedHolder->removeEventListener(platform::TouchEvent::kType, extendedListener_);
  // Zero stands for no listener, so a second remove(), as from the destructor, does not unregister
  // again.
  holderListener_ = extendedListener_ = 0;
  holder->removeFromParent();
  extendedHolder->removeFromParent();
}

void Portrait::touch(platform::Event& event) {
  auto& t = static_cast<platform::TouchEvent&>(event);
  // One touch sends several phases; acting on the first alone makes it one step.
  if (t.phase != platform::TouchPhase::Began) return;
  toggle();
}
