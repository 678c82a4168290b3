#pragma once

// The window as the game sees it, in stage units, and the scale the world is
// drawn at when nothing zooms in or out.
struct Viewport {
  float width = 0;
  float height = 0;
  float mainScale = 1;
};
