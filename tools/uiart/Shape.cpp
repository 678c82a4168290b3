/*
 * Builds regions as closures that return a signed distance, each paired with a bounding box worked
 * out at once. The primitives capture their own numbers, while the combining and moving methods
 * capture copies of their operands. A finished shape is therefore a self-contained tree, and a
 * distance query runs from the outermost operation down to the primitives. Nothing is changed in
 * place: each operation returns a new Shape, and its box must be derived along with its closure
 * because the closure cannot be asked for its extent.
 */
#include "Shape.h"

#include <algorithm>
#include <cmath>

namespace uiart {

namespace {

Shape::Bounds merge(const Shape::Bounds& a, const Shape::Bounds& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Boxes that do not touch come out inverted: x ranges 0 to 4 and 6 to 9 give x0 = 6 and x1 = 4.
Shape::Bounds overlap(const Shape::Bounds& a, const Shape::Bounds& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

}  // namespace

Shape Shape::rect(float x, float y, float w, float h) { return roundRect(x, y, w, h, 0); }

Shape Shape::roundRect(float x, float y, float w, float h, float radius) {
  const float hw = w / 2, hh = h / 2, cx = x + hw, cy = y + hh;
  // The radius is capped at half the shorter side, so 50 on a 20 by 10 box becomes 5 and gives a
  // pill. std::clamp needs its upper limit to be at least zero, so w and h must not be negative.
  const float r = std::clamp(radius, 0.0f, std::min(hw, hh));
  return Shape(
      [=](float px, float py) {
        // Measures against the box shrunk by r, then takes r off again, which rounds the corners.
        // For a 20 by 10 box at the origin with r = 2, the point (23, 5) has qx = 5 and qy = -3,
        // so the distance is 5 - 2 = 3. At the centre both are negative and the larger, -3, gives
        // -3 - 2 = -5.
        const float qx = std::abs(px - cx) - (hw - r), qy = std::abs(py - cy) - (hh - r);
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
      },
      {x, y, x + w, y + h});
}

Shape Shape::circle(float cx, float cy, float radius) {
  return Shape([=](float px, float py) { return std::hypot(px - cx, py - cy) - radius; },
               {cx - radius, cy - radius, cx + radius, cy + radius});
}

Shape Shape::ellipse(float cx, float cy, float rx, float ry) {
  return Shape(
      [=](float px, float py) {
        const float nx = (px - cx) / rx, ny = (py - cy) / ry;
        const float k = std::sqrt(nx * nx + ny * ny);
        // First-order distance: the implicit value over its gradient length.
        const float gx = nx / rx, gy = ny / ry;
        const float g = std::sqrt(gx * gx + gy * gy);
        // With rx = 10 and ry = 5, a point 20 to the right of the centre has k = 2 and g = 0.2,
        // giving 1 * 2 / 0.2 = 10. At the centre the gradient vanishes, so the shorter radius is
        // returned instead of dividing by zero.
        return g > 1e-6f ? (k - 1) * k / g : -std::min(rx, ry);
      },
      {cx - rx, cy - ry, cx + rx, cy + ry});
}

Shape Shape::polygon(std::vector<Point> points) {
  Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
  // The box has to be taken before the points are moved into the closure below.
  for (const Point& p : points) b = merge(b, {p.x, p.y, p.x, p.y});
  return Shape(
      [pts = std::move(points)](float px, float py) {
        float best = 1e18f;
        bool inside = false;
        const size_t n = pts.size();
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
          const Point a = pts[j], c = pts[i];
          const float ex = c.x - a.x, ey = c.y - a.y, wx = px - a.x, wy = py - a.y;
          const float len = ex * ex + ey * ey;
          // Clamping t keeps the nearest point on the edge itself, and a repeated point, with zero
          // length, counts as a single spot.
          const float t = len > 0 ? std::clamp((wx * ex + wy * ey) / len, 0.0f, 1.0f) : 0;
          const float dx = wx - ex * t, dy = wy - ey * t;
          best = std::min(best, dx * dx + dy * dy);
          // Casts a ray to the right and flips on each crossing. Comparing both ends with the same
          // strict test counts a shared corner once and skips level edges, so the division never
          // meets c.y == a.y.
          if ((a.y > py) != (c.y > py) && px < (c.x - a.x) * (py - a.y) / (c.y - a.y) + a.x) inside = !inside;
        }
        const float d = std::sqrt(best);
        return inside ? -d : d;
      },
      b);
}

Shape Shape::segment(Point a, Point b, float width) {
  const float r = width / 2;
  return Shape(
      [=](float px, float py) {
        const float ex = b.x - a.x, ey = b.y - a.y, wx = px - a.x, wy = py - a.y;
        const float len = ex * ex + ey * ey;
        // When a and b coincide, t stays 0 and the segment becomes a dot of diameter width.
        const float t = len > 0 ? std::clamp((wx * ex + wy * ey) / len, 0.0f, 1.0f) : 0;
        return std::hypot(wx - ex * t, wy - ey * t) - r;
      },
      {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r});
}

Shape Shape::arc(float cx, float cy, float radius, float thickness, float a0, float a1) {
  const float half = thickness / 2;
  return Shape(
      [=](float px, float py) {
        const float dx = px - cx, dy = py - cy;
        float ang = std::atan2(dy, dx);
        const float twoPi = 6.28318530718f;
        // Angle measured from the arc's start, in [0, 2 pi).
        float rel = std::fmod(ang - a0, twoPi);
        // fmod keeps the sign of its first argument, so an angle of -3 with a0 = 1 gives -4, which
        // becomes about 2.28 here.
        if (rel < 0) rel += twoPi;
        const float span = a1 - a0;
        const float band = std::abs(std::hypot(dx, dy) - radius) - half;
        // A span of a full turn or more accepts every angle and gives a closed ring. a1 must not
        // lie below a0, since a negative span accepts none.
        if (rel <= span) return band;
        // Outside the sweep: distance to the nearer flat end.
        auto endDistance = [&](float a) {
          const float ux = std::cos(a), uy = std::sin(a);
          // Splits the offset into a part along the end's ray and a part across it. Within the
          // band's thickness only the part across counts, which makes the end flat.
          const float along = dx * ux + dy * uy, across = -dx * uy + dy * ux;
          const float ox = std::max(std::abs(along - radius) - half, 0.0f);
          return std::hypot(ox, across);
        };
        return std::max(band, std::min(endDistance(a0), endDistance(a1)));
      },
      {cx - radius - half, cy - radius - half, cx + radius + half, cy + radius + half});
}

Shape Shape::unite(const Shape& o) const {
  // An empty shape has a box of all zeros, so merging it would stretch the result to the origin.
  if (empty()) return o;
  if (o.empty()) return *this;
  return Shape([a = *this, b = o](float x, float y) { return std::min(a.distance(x, y), b.distance(x, y)); },
               merge(bounds_, o.bounds_));
}

Shape Shape::intersect(const Shape& o) const {
  return Shape([a = *this, b = o](float x, float y) { return std::max(a.distance(x, y), b.distance(x, y)); },
               overlap(bounds_, o.bounds_));
}

// Negating the second distance swaps its inside and outside. Cutting cannot enlarge a region, so
// the first box still holds.
Shape Shape::subtract(const Shape& o) const {
  return Shape([a = *this, b = o](float x, float y) { return std::max(a.distance(x, y), -b.distance(x, y)); }, bounds_);
}

// Shifting every distance moves the zero line. A 10 by 10 square has -5 at its centre, so d = -6
// leaves +1 there and no inside at all.
Shape Shape::grown(float d) const {
  return Shape([a = *this, d](float x, float y) { return a.distance(x, y) - d; },
               {bounds_.x0 - d, bounds_.y0 - d, bounds_.x1 + d, bounds_.y1 + d});
}

// The query point is moved back instead of the shape: after a move by 10, a query at x = 13 reads
// the original at x = 3.
Shape Shape::moved(float dx, float dy) const {
  return Shape([a = *this, dx, dy](float x, float y) { return a.distance(x - dx, y - dy); },
               {bounds_.x0 + dx, bounds_.y0 + dy, bounds_.x1 + dx, bounds_.y1 + dy});
}

Shape Shape::rotated(float angle, float cx, float cy) const {
  const float c = std::cos(angle), s = std::sin(angle);
  // Bounds of the turned corners.
  Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
  // The new box encloses the turned old box, so it can be larger than the turned shape itself.
  for (float x : {bounds_.x0, bounds_.x1}) {
    for (float y : {bounds_.y0, bounds_.y1}) {
      const float rx = cx + (x - cx) * c - (y - cy) * s, ry = cy + (x - cx) * s + (y - cy) * c;
      b = merge(b, {rx, ry, rx, ry});
    }
  }
  return Shape(
      [a = *this, c, s, cx, cy](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        // Turns the query point by the opposite angle, hence the swapped signs on s compared with
        // the corners above.
        return a.distance(cx + dx * c + dy * s, cy - dx * s + dy * c);
      },
      b);
}

Shape Shape::scaled(float k, float cx, float cy) const {
  // The query is divided by k and the result multiplied by k, so distances remain in canvas units.
  // k must be positive: zero would divide by zero, and a negative value would flip inside and
  // outside.
  return Shape(
      [a = *this, k, cx, cy](float x, float y) { return a.distance(cx + (x - cx) / k, cy + (y - cy) / k) * k; },
      {cx + (bounds_.x0 - cx) * k, cy + (bounds_.y0 - cy) * k, cx + (bounds_.x1 - cx) * k, cy + (bounds_.y1 - cy) * k});
}

}  // namespace uiart
