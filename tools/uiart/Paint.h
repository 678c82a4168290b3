#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "Color.h"

namespace uiart {

// The colour of a fill at each point (in units).
class Paint {
 public:
  using Function = std::function<Color(float, float)>;
  using Stops = std::vector<std::pair<float, Color>>;  // position 0..1, colour; ascending

  Paint(Function f) : f_(std::move(f)) {}
  Paint(Color c) : f_([c](float, float) { return c; }) {}

  Color operator()(float x, float y) const { return f_(x, y); }

  // Colour along the line from (x0, y0) to (x1, y1), clamped at both ends.
  static Paint linear(float x0, float y0, float x1, float y1, Stops stops);
  // Colour by distance from (cx, cy), reaching the last stop at `radius`.
  static Paint radial(float cx, float cy, float radius, Stops stops);
  static Color sample(const Stops& stops, float t);

 private:
  Function f_;
};

}  // namespace uiart
