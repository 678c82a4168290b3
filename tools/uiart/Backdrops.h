#pragma once
#include "Canvas.h"
#include "UiConfig.h"
#include "UiKit.h"

namespace uiart {

// The full-screen pictures outside the atlas: the stone backdrop, its blood
// red twin for the hit flash, and the splash card.
class Backdrops {
 public:
  explicit Backdrops(const UiKit& kit) : kit_(kit) {}

  // Dark stone blocks in courses, with a vignette; opaque.
  Canvas stoneWall(const PictureRecipe& pic, float density) const;
  // The same picture recoloured in blood red.
  Canvas bloodRed(const Canvas& wall) const;
  // The wall with the game's name and the sponsor's logo, laid out so that it
  // reads in the top 450 units that a 16:9 screen shows.
  Canvas splash(const PictureRecipe& pic, const Canvas& wall, const Canvas& sponsor) const;

 private:
  const UiKit& kit_;
};

}  // namespace uiart
