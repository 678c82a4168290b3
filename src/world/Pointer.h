#pragma once

// Where the player's pointer is on the screen (stage units) and whether it is
// pressed. The input service keeps it up to date from every touch that
// reaches the game; the glove, the bubbles and the panels read it.
struct Pointer {
  bool mouseDown = false;
  int globalX = 0, globalY = 0;
  // The position before the last touch, and a spare pair for drags.
  int lastX = 0, lastY = 0, mouseX = 0, mouseY = 0;
  // The sell key (Shift) is held: a dropped item is sold wherever it lands.
  bool shiftHeld = false;
};
