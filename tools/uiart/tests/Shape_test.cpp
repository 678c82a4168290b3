// Signed distances of the drawing shapes: inside negative, outside positive.
#include "Shape.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using uiart::Shape;

// Each row gives a shape, a point and the signed distance expected there, worked out by hand.
TEST(Shape, DistancesOfPrimitivesAndCombinations) {
  const float pi = 3.14159265f;
  const Shape box = Shape::roundRect(0, 0, 20, 10, 4);
  const Shape ring = Shape::arc(0, 0, 10, 2, 0, pi / 2);                             // from +x clockwise to +y
  const Shape notch = Shape::polygon({{0, 0}, {10, 0}, {10, 10}, {5, 4}, {0, 10}});  // concave
  struct Case {
    const char* name;
    Shape shape;
    float x, y, expected;
  };
  // The rounded corner has its centre at (4, 4), so (0.5, 0.5) is 4.95 from it and 0.95 outside
  // the radius of 4. In the notched polygon the nearest edge for both points is the slant from (5,
  // 4) to (0, 10), of length 7.81: 8 / 7.81 = 1.0243 inside and 20 / 7.81 = 2.5607 outside. Widths
  // are full widths, so the segment of 4 reaches 2 to each side. Scaling must scale distances too:
  // radius 2 becomes 4, leaving 1 at y 5.
  const Case cases[] = {
      {"box centre is half the height inside", box, 10, 5, -5},
      {"box straight edge", box, 10, 0, 0},
      {"box rounded corner is cut", box, 0.5f, 0.5f, std::hypot(3.5f, 3.5f) - 4},
      {"left of box", box, -3, 5, 3},
      {"circle", Shape::circle(5, 5, 2), 5, 9, 2},
      {"concave polygon, inside a prong", notch, 2, 6, -1.0243f},
      {"concave polygon, in the notch", notch, 5, 8, 2.5607f},
      {"arc band middle", ring, 0, 10, -1},
      {"arc outside its sweep, past the flat end", ring, 10, -3, 3},
      {"segment", Shape::segment({0, 0}, {10, 0}, 4), 5, 5, 3},
      {"union takes the nearer", Shape::circle(0, 0, 1).unite(Shape::circle(10, 0, 1)), 9, 0, 0},
      {"difference leaves a hole", Shape::circle(0, 0, 5).subtract(Shape::circle(0, 0, 2)), 0, 0, 2},
      {"grown", Shape::circle(0, 0, 2).grown(1), 0, 4, 1},
      {"moved", Shape::circle(0, 0, 2).moved(10, 0), 10, 0, -2},
      {"quarter turn about the origin", Shape::rect(0, 0, 10, 2).rotated(pi / 2, 0, 0), -1, 5, -1},
      {"scaled twice", Shape::circle(0, 0, 2).scaled(2, 0, 0), 0, 5, 1},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.shape.distance(c.x, c.y), c.expected, 0.01f) << c.name;
}

// A quarter turn takes (x, y) to (-y, x), so the 10 by 2 box spans x from -2 to 0 and y up to 10.
TEST(Shape, BoundsFollowTransforms) {
  const Shape turned = Shape::rect(0, 0, 10, 2).rotated(3.14159265f / 2, 0, 0);
  EXPECT_NEAR(turned.bounds().x0, -2, 1e-3);
  EXPECT_NEAR(turned.bounds().x1, 0, 1e-3);
  EXPECT_NEAR(turned.bounds().y1, 10, 1e-3);
  // Moving puts the centre at (5, -1) and growing makes the radius 3, so the left edge is 5 - 3 =
  // 2 and the bottom -1 + 3 = 2.
  const Shape moved = Shape::circle(0, 0, 2).moved(5, -1).grown(1);
  EXPECT_FLOAT_EQ(moved.bounds().x0, 2);
  EXPECT_FLOAT_EQ(moved.bounds().y1, 2);
}

}  // namespace
