/*
 * Colours a point by turning its position into a number from 0 to 1 and looking that up among
 * colour stops.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>

namespace uiart {

// Stops must be in ascending order. Positions outside them take the nearest end colour.
Color Paint::sample(const Stops& stops, float t) {
  if (stops.empty()) return {};
  if (t <= stops.front().first) return stops.front().second;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].first) {
      const float span = stops[i].first - stops[i - 1].first;
      const float k = span > 0 ? (t - stops[i - 1].first) / span : 1;
      return stops[i - 1].second.mix(stops[i].second, k);
    }
  }
  return stops.back().second;
}

Paint Paint::linear(float x0, float y0, float x1, float y1, Stops stops) {
  const float dx = x1 - x0, dy = y1 - y0, len = dx * dx + dy * dy;
  return Paint([=, s = std::move(stops)](float x, float y) {
    // Projects the point onto the line: from x = 0 to 10, x = 4 gives 40 / 100 = 0.4.
    const float t = len > 0 ? ((x - x0) * dx + (y - y0) * dy) / len : 0;
    return sample(s, std::clamp(t, 0.0f, 1.0f));
  });
}

Paint Paint::radial(float cx, float cy, float radius, Stops stops) {
  return Paint([=, s = std::move(stops)](float x, float y) {
    return sample(s, std::clamp(std::hypot(x - cx, y - cy) / radius, 0.0f, 1.0f));
  });
}

}  // namespace uiart
