#include "ui/IntroText.h"

#include <cmath>

#include "world/Layers.h"
#include "world/Viewport.h"
#include "world/World.h"

namespace {
constexpr float kWidth = 280, kHeight = 140;
// Where the banner rests while shown, and where it hides above the screen.
constexpr float kShownY = 75, kHiddenY = -160;
}  // namespace

IntroText::IntroText(World& context) : world(context) {
  txt = platform::TextField::create(kWidth, kHeight, "", "AlwaysTogether50", 50, 0xFFFFFF);
  txt->setHAlign(platform::HAlign::Center);
  txt->setVAlign(platform::VAlign::Center);
  txt->touchable = false;
  txt->y = -kHeight;
  txt->x = std::floor(world.viewport().width / 2 - kWidth / 2);
  world.layers().ui->addChild(txt);
}

IntroText::~IntroText() { txt->removeFromParent(); }

void IntroText::show(const std::string& text, int32_t frames) {
  txt->setText(text);
  duration = frames;
  visible = true;
}

platform::Rect IntroText::shownBounds() const {
  if (!visible || !txt->parent()) return {};
  platform::Rect words = txt->textBounds();
  words.x += txt->x;
  words.y += kShownY;
  return platform::transformedBounds(words, txt->parent()->matrixTo(nullptr));
}

void IntroText::update() {
  float goal = kHiddenY;
  if (visible) {
    goal = kShownY;
    txt->x = std::floor(world.viewport().width / 2 - kWidth / 2);
  }
  txt->y = std::round(txt->y + (goal - txt->y) * 0.1f);
  // Counted down to 0 only: a banner left alone for ever never wraps round.
  if (duration > 0) --duration;
  if (duration <= 0) visible = false;
}
