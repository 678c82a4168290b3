#include "ui/CombinatorPanel.h"

#include <utility>

#include "items/Combinator.h"
#include "items/ItemScaling.h"
#include "platform/display/TouchEvent.h"
#include "shell/ImagePool.h"
#include "world/Layers.h"
#include "world/Viewport.h"
#include "world/World.h"

using platform::TouchEvent;
using platform::TouchPhase;

namespace {

std::string pictureOf(const nlohmann::json& record) {
  if (!Combinator::holdsItem(record)) return "emptyItem";
  return "items/" + ItemScaling::text(record, "family") + "/" + ItemScaling::text(record, "texture");
}

}  // namespace

CombinatorPanel::CombinatorPanel(World& context, Combinator& combinator, std::function<void()> combine)
    : world(context), model(combinator), onCombine(std::move(combine)) {
  platform::Container& ui = *world.layers().ui;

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
    if (touch.phase == TouchPhase::Ended && touch.globalY > kPriceRowTop && touch.globalY < kPriceRowBottom &&
        onCombine)
      onCombine();
    if (touch.phase == TouchPhase::Began || touch.phase == TouchPhase::Ended) e.stopPropagation();
  });
  ui.addChild(holder);
  showSlots();

  icon = world.images().getImage("combinatorIcon");
  icon->name = "combinator";
  icon->alignPivotCenter();
  icon->y = 36;
  icon->alpha = 0;
  icon->addEventListener(TouchEvent::kType, [this](platform::Event& e) {
    auto& touch = static_cast<TouchEvent&>(e);
    if (touch.phase != TouchPhase::Began || icon->alpha <= 0.5f) return;
    toggle();
    e.stopPropagation();
  });
  ui.addChild(icon);
  update();
}

CombinatorPanel::~CombinatorPanel() {
  for (platform::DisplayObject* part :
       {static_cast<platform::DisplayObject*>(icon.get()), static_cast<platform::DisplayObject*>(holder.get())}) {
    part->removeEventListeners();
    part->removeFromParent();
  }
}

void CombinatorPanel::open() {
  model.open();
  holder->touchable = true;
}

void CombinatorPanel::close() {
  model.close();
  holder->touchable = false;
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
  const std::array<const nlohmann::json*, 3> records{&model.main, &model.add, &model.result};
  for (size_t i = 0; i < slots.size(); ++i) {
    const std::string picture = pictureOf(*records[i]);
    if (slots[i] && drawn_[i] == picture) continue;
    if (slots[i]) slots[i]->removeFromParent();
    slots[i] = world.images().getImage(picture);
    slots[i]->setPosition(kSlotPositions[i][0], kSlotPositions[i][1]);
    slots[i]->touchable = false;
    // The combined item is drawn mirrored, as in the inventory.
    if (i == 2 && Combinator::holdsItem(*records[i])) {
      slots[i]->scaleX = -1;
      slots[i]->x += slots[i]->region().width();
    }
    holder->addChildAt(slots[i], 1);
    drawn_[i] = picture;
  }
  price->setText(model.priceText());
}

void CombinatorPanel::update() {
  const float half = world.viewport().width / 2;
  icon->x = half;
  holder->x = half - bg->region().width() / 2 - 10;
  icon->alpha = model.show ? 1 : 0;
  const float y = model.opened ? kOpenY : 0, alpha = model.opened ? 1 : 0;
  holder->y += (y - holder->y) * 0.3f;
  holder->alpha += (alpha - holder->alpha) * 0.3f;
  holder->touchable = model.opened;
  showSlots();
}
