#pragma once
#include <functional>
#include <vector>

namespace uiart {

struct Point {
  float x = 0, y = 0;
};

// A filled region given by its signed distance in units: negative inside,
// positive outside, zero on the edge. Exact for the primitives; unions,
// intersections and differences give a good enough bound for antialiasing.
class Shape {
 public:
  struct Bounds {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  using Distance = std::function<float(float, float)>;

  Shape() = default;
  Shape(Distance distance, Bounds bounds) : distance_(std::move(distance)), bounds_(bounds) {}

  float distance(float x, float y) const { return distance_ ? distance_(x, y) : 1e9f; }
  const Bounds& bounds() const { return bounds_; }
  bool empty() const { return !distance_; }

  static Shape rect(float x, float y, float w, float h);
  static Shape roundRect(float x, float y, float w, float h, float radius);
  static Shape circle(float cx, float cy, float radius);
  static Shape ellipse(float cx, float cy, float rx, float ry);
  // A closed polygon, any winding; self-crossing ones use even-odd.
  static Shape polygon(std::vector<Point> points);
  // A line from a to b with round ends, `width` thick.
  static Shape segment(Point a, Point b, float width);
  // A circular band of the given thickness from angle a0 to a1 (radians,
  // clockwise on screen from the +x axis), with flat ends.
  static Shape arc(float cx, float cy, float radius, float thickness, float a0, float a1);

  Shape unite(const Shape& o) const;
  Shape intersect(const Shape& o) const;
  Shape subtract(const Shape& o) const;
  // Grows the region by d units (shrinks for negative d).
  Shape grown(float d) const;
  Shape moved(float dx, float dy) const;
  // Turned by `angle` radians (clockwise on screen) about (cx, cy).
  Shape rotated(float angle, float cx, float cy) const;
  // Scaled by k about (cx, cy).
  Shape scaled(float k, float cx, float cy) const;

 private:
  Distance distance_;
  Bounds bounds_;
};

}  // namespace uiart
