#include "shell/Bg.h"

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
}

void Bg::flash(int32_t frames) { flashTimer = frames; }

void Bg::update() {
  float target = 0;
  if (flashTimer > 0) {
    target = 1;
    --flashTimer;
  }
  if (critTimer > 0) --critTimer;
  if (game->director && game->director->state != DirectorState::Menu) bgRojo->alpha += (target - bgRojo->alpha) * 0.5f;
}
