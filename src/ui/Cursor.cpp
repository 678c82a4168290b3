/*
 * Moves the glove in two stages per update(): first a target is chosen in dx and dy, then speeds
 * are worked out from the gap and added to the image. The turning speed vr carries over between
 * calls, which makes the tilt swing.
 */
#include "ui/Cursor.h"

#include <cmath>

#include "core/ImagePool.h"
#include "world/Layers.h"
#include "world/Pointer.h"
#include "world/Viewport.h"
#include "world/World.h"
#include "world/WorldFlow.h"

Cursor::Cursor(World& context) : world(context) {
  image = world.images().getImage("glove");
  // The glove lies under the pointer and would otherwise take the touches itself.
  image->touchable = false;
  image->pivotX = 15;
  image->pivotY = 10;
  if (world.isMobile()) {
    image->visible = false;
    return;
  }
  world.layers().cursor->addChild(image);
}

bool Cursor::pressed() const { return shownPressed || world.pointer().mouseDown; }

void Cursor::update() {
  if (world.isMobile()) return;
  const bool down = pressed();
  const int32_t menuTick = world.flow().titleTick();

  if (world.flow().onTitle() && menuTick > 30 && menuTick < 120) {
    // Early on the title screen the glove hovers by the sponsor logo.
    const double t = menuTick;
    // Without a logo the width counts as 0 and the glove hovers about the middle.
    auto shown = logo.lock();
    const double logoWidth = shown ? shown->width() : 0;
    dx = static_cast<int>(world.viewport().width / 2 - logoWidth * 0.4 + std::sin(t * 0.041) * 5);
    dy = static_cast<int>(world.viewport().height / 2 + std::sin(t * 0.05) * 5);
  } else {
    dx = world.pointer().globalX;
    dy = world.pointer().globalY + 10;
  }
  if (down) dy -= 5;

  difX = dx - image->x;
  // Closes 85% of the gap: 100 units leave 15.
  if (difX != 0) vx = difX * 0.85f;
  difY = dy - image->y;
  if (difY != 0) vy = difY * 0.85f;

  dr = (vx + vy) * 0.015f;
  float k;
  if (down) {
    dr += 0.5f;
    easeR = 0.7f;
    k = 1.25f;
  } else {
    easeR = 0.1f;
    k = 10;
  }
  difR = dr - image->rotation;
  // easeR * k is 0.875 while pressed and 1 otherwise; vr moves 35% towards that share of the gap.
  if (difR != 0) vr += (difR * easeR * k - vr) * 0.35f;

  image->x += vx;
  image->y += vy;
  image->rotation += vr;
}
