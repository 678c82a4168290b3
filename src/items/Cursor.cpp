/*
 * Moves the glove picture that follows the mouse, one step per `update`. Each step picks a target
 * point, covers 85% of the distance still left on each axis, and turns the picture towards a tilt
 * derived from that speed. On mobile the picture is hidden and never joins the cursor layer, so
 * `update` returns at once.
 */
#include "items/Cursor.h"

#include <cmath>

#include "flow/Director.h"
#include "services/InputManager.h"
#include "shell/Game.h"
#include "shell/ImagePool.h"

Cursor::Cursor(Game* owner, Player* playerOwner) : game(owner), player(playerOwner) {
  image = game->imagePool->getImage("glove");
  image->touchable = false;
  image->pivotX = 15;
  image->pivotY = 10;
  if (game->isMobile) {
    image->visible = false;
    return;
  }
  game->layerCursor->addChild(image);
}

bool Cursor::pressed() const { return shownPressed || (game->input && game->input->mouseDown); }

void Cursor::update() {
  if (game->isMobile) return;
  const Director* director = game->director.get();
  const bool down = pressed();

  if (director && director->state == DirectorState::Menu && director->menuTick > 30 && director->menuTick < 120) {
    // Early on the title screen the glove hovers by the sponsor logo.
    const double t = director->menuTick;
    auto shown = logo.lock();
    const double logoWidth = shown ? shown->width() : 0;
    dx = static_cast<int>(game->windowW / 2 - logoWidth * 0.4 + std::sin(t * 0.041) * 5);
    dy = static_cast<int>(game->windowH / 2 + std::sin(t * 0.05) * 5);
  } else if (game->input) {
    dx = game->input->globalX;
    dy = game->input->globalY + 10;
  }
  if (down) dy -= 5;

  difX = dx - image->x;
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
  // The spin closes 35% of the gap to its wanted speed per step. easeR times k gives 0.7 * 1.25 =
  // 0.875 while pressed and 0.1 * 10 = 1 otherwise.
  if (difR != 0) vr += (difR * easeR * k - vr) * 0.35f;

  image->x += vx;
  image->y += vy;
  image->rotation += vr;
}
