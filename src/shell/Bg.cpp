/*
 * Places two pictures beneath the layers, scales them to cover the window and fades the red one in
 * and out from a frame countdown.
 */
#include "shell/Bg.h"

#include <algorithm>

#include "flow/Director.h"
#include "shell/Embed.h"
#include "shell/Game.h"

Bg::Bg(Game* owner) : game(owner) {
  bg = platform::Image::create(game->embed->bgTexture);
  bg->blendMode = platform::BlendMode::None;
  bgRojo = platform::Image::create(game->embed->bgrTexture);
  bgRojo->alpha = 0;
  // Right above the splash picture (when there is one), below every layer.
  int at = game->splash && game->splash->parent() == game ? game->getChildIndex(game->splash.get()) + 1 : 0;
  game->addChildAt(bg, at);
  game->addChildAt(bgRojo, at + 1);
  resize();
}

void Bg::resize() {
  cover(*bg, game->viewport.width, game->viewport.height);
  cover(*bgRojo, game->viewport.width, game->viewport.height);
}

void Bg::cover(platform::Image& picture, float width, float height) {
  // width() includes the scale, so it is reset before measuring. A 1000 x 500 picture in an 800 x
  // 600 window then gets 1.2.
  picture.setScale(1);
  const float w = picture.width(), h = picture.height();
  if (w > 0 && h > 0) picture.setScale(std::max({1.0f, width / w, height / h}));
}

void Bg::flash(int32_t frames) { flashTimer = frames; }

void Bg::update() {
  float target = 0;
  if (flashTimer > 0) {
    target = 1;
    --flashTimer;
  }
  if (critTimer > 0) --critTimer;
  // Moves halfway each update: 0.5, 0.75, 0.875 and so on.
  if (game->director && game->director->state != DirectorState::Menu) bgRojo->alpha += (target - bgRojo->alpha) * 0.5f;
}
