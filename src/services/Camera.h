#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/display/Geometry.h"

namespace platform {
class Container;
class DisplayObject;
}  // namespace platform
class World;

// Moves, scales, turns and shakes the world layer so the living heroes stay in
// view: closer in a dungeon, closer still on the way to the next floor, farther
// out as the party spreads; drifts over the title backdrop, keeps the base and
// the end map inside the screen and jumps to a point when a floor begins.
class Camera {
 public:
  Camera(World& world, std::shared_ptr<platform::Container> layer);

  World& world;
  std::shared_ptr<platform::Container> layer;
  // Goal position, rotation (radians) and scale of the layer.
  double dx = 0, dy = 0, dr = 0, ds = 1;
  // The layer's size as last measured, in its parent's pixels.
  int32_t layerWidth = 0, layerHeight = 0;
  // What the layer holds as last measured, in its own units (the base's walls
  // begin at row 6, the end map's at column 5).
  platform::Rect content;
  // frame() keeps the layer inside the screen.
  bool limit = true;
  int32_t shakeTime = 0;
  double shakeStrengh = 10;
  double shakeX = 0, shakeY = 0, shakeR = 0;
  // Shakes stronger than this also turn the view.
  int32_t shakeRotationThreshold = 25;
  int32_t tick = 0;
  // The drawing the Director follows (the first hero's); the movement itself
  // only looks at the party.
  std::weak_ptr<platform::DisplayObject> target;

  // Once per frame, in every state.
  void update();
  // Puts the view on the world point (x, y) at once, centred on the stage.
  void frame(double x, double y);
  void setScale(double s);
  void updateLayerSize();
  // What must stay on the stage, in the layer's units, and the part of the
  // stage it must stay in: in the base every door with its label, clear of
  // the HUD's top row, its left column and the open portraits; on the end map the whole map.
  struct Keep {
    platform::Rect box, area;
    // The view zooms out until the box fits (the base's doors).
    bool fit = false;
  };
  std::optional<Keep> keptInView() const;
  // The right edge of the HUD's column of panels on the left, in stage units.
  float hudColumnRight() const;
  // Starts a shake of `duration` updates; nothing when the option is off.
  void shake(int duration, double strength = 10);

 private:
  struct Box {
    int left = 9999, right = 0, top = 9999, bottom = 0;
    int count = 0;
  };
  double spreadFactor() const;
  Box livingHeroBox(double f) const;
  // The point the view centres on; none when nobody is left to look at.
  std::optional<platform::Point> centreAndGoalScale(Box& box);
  void spreadCorrection(const Box& box);
  // In the base the goal scale is small enough for every door to fit.
  void fitDoors();
  void zoom();
  void follow(const platform::Point& c);
  void drift();
  void shakeStep();
  void clampToWorld();
  void glide();
};
