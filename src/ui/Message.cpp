/*
 * Moves one short-lived floating text from launch to removal. show() has the world's list build
 * the Message, hangs its field in the message layer and returns a pointer the list still owns. The
 * constructor sets a partly random launch speed and a starting scale; update() then moves, scales
 * and finally fades the field, and calls remove() when life runs out.
 */
#include "ui/Message.h"

#include <algorithm>
#include <cmath>

#include "core/MyUtils.h"
#include "world/Layers.h"
#include "world/World.h"
#include "world/WorldFlow.h"

namespace {
constexpr uint32_t kCriticalColour = 0xFFAAAA;
constexpr uint32_t kHealColour = 0xAAFFAA;
}  // namespace

Message::Message(World& context, std::string txt, float x, float y, float size, int32_t lifeFrames, bool critical,
                 uint32_t colour)
    : world(context), text(std::move(txt)), life(lifeFrames) {
  if (critical) colour = kCriticalColour;
  field = platform::TextField::create(150, 50, text, "AlwaysTogether24", size, colour);
  field->setBold(true);
  field->setHAlign(platform::HAlign::Center);
  field->setVAlign(platform::VAlign::Center);
  field->touchable = false;
  field->x = x;
  field->y = y;
  // Half of the 150 by 50 box, so x and y mark the text's middle and it scales and turns about
  // that point.
  field->pivotX = 75;
  field->pivotY = 25;
  field->setScale(1.8f);

  vx = static_cast<float>(MyUtils::cosmeticRnd(-2, 2));
  vy = static_cast<float>(MyUtils::cosmeticRnd(-4, -1));
  vr = static_cast<float>(MyUtils::cosmeticRnd(-0.04, 0.04));
  // Short numbers and heals start small.
  if (text.size() <= 2 || colour == kHealColour) field->setScale(0.5f);
  if (text == "level up!" || text == "!!!") {
    vx = 0;
    vy = -3;
    vr = 0;
    field->setScale(0.3f);
  }
  // Comes last so that the scale of 5 wins over the small starts above; update() then shrinks it
  // towards its goal.
  if (critical) {
    field->setScale(5);
    vy -= 2;
  }
}

Message* Message::show(World& world, const std::string& text, float x, float y, float size, int32_t life,
                       uint32_t colour, bool critical) {
  // make() takes critical before colour, the reverse of show()'s own order.
  Message* m = world.flow().floatingTexts().make(world, text, x, y, size, life, critical, colour);
  world.layers().message->addChild(m->field);
  return m;
}

void Message::remove() {
  if (removed_) return;
  removed_ = true;
  field->removeFromParent();
}

void Message::update() {
  --life;
  field->x += vx;
  vx *= 0.96f;

  const float scaleGoal = rises() ? 0.8f : 0.5f;
  if (rises()) {
    vy *= 0.94f;
  } else {
    vy += 0.15f;  // falls
  }
  field->setScale(field->scaleX + (scaleGoal - field->scaleX) * 0.15f);

  // Y is kept whole, so in a frame with a speed under half a unit the text stays at its height.
  field->y = std::round(field->y + vy);
  field->rotation += vr;
  vr *= 0.97f;

  // Steps of 0.2 at life 4, 3, 2, 1 and 0 bring a fully opaque text to zero alpha on the frame
  // that removes it.
  if (life < 5) field->alpha = std::max(0.0f, field->alpha - 0.2f);
  if (life <= 0) remove();
}
