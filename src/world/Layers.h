#pragma once
#include <memory>

#include "platform/display/Container.h"

// The game's display layers, from the back to the front. `main` is the world
// the camera moves; tile (with the tile pictures in tileHolder), sprite,
// particle, shadow, message and tooltip live inside it. The rest stay put on
// the screen: the HUD (ui), a dragged item, the menus, the pause screen and
// the glove.
struct Layers {
  std::shared_ptr<platform::Container> bg, main, tile, tileHolder, sprite, particle, shadow, message, tooltip, ui,
      dragged, menu, pause, cursor;
};
