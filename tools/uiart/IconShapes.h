/*
 * Static builders that return an icon's outline as a Shape and keep no state, so the caller
 * chooses the paint, bevel or shadow. Sizes and positions are in canvas units, and most icons
 * scale with s alone.
 */
#pragma once
#include "Shape.h"

namespace uiart {

// Outlines of the small icons on buttons and panels, each fitted to a square
// of side `s` units centred on (cx, cy).
class IconShapes {
 public:
  static Shape speaker(float cx, float cy, float s);
  static Shape pause(float cx, float cy, float s);
  static Shape grid(float cx, float cy, float s);
  static Shape loop(float cx, float cy, float s);
  static Shape fist(float cx, float cy, float s);
  static Shape anvil(float cx, float cy, float s);
  static Shape hammer(float cx, float cy, float s);
  // The thickness is in units and does not scale with s, so a caller that resizes the sign has to
  // adjust both.
  static Shape plus(float cx, float cy, float s, float thickness);
  static Shape minus(float cx, float cy, float s, float thickness);
  static Shape arrow(float cx, float cy, float s);  // pointing right
  static Shape door(float cx, float cy, float s);
  static Shape trash(float cx, float cy, float s);
  static Shape screen(float cx, float cy, float s);
  static Shape waves(float cx, float cy, float s);
  // These lines stand outside the square of side s and need free space to its left and right.
  static Shape shakeLines(float cx, float cy, float s);
  static Shape phone(float cx, float cy, float s);
  static Shape play(float cx, float cy, float s);
  static Shape downArrow(float cx, float cy, float s);
  static Shape check(float cx, float cy, float s);
  // Sized by two radii instead of a side; with turn at 0 the first point is straight up.
  static Shape star(float cx, float cy, float outer, float inner, int points, float turn = 0);
  static Shape drop(float cx, float cy, float s);
  static Shape chest(float cx, float cy, float s);
  static Shape skull(float cx, float cy, float s);
  static Shape sword(float cx, float cy, float s);
};

}  // namespace uiart
