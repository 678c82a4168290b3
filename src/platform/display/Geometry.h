/*
 * Float value types for 2D points, rectangles and affine transforms, with no shared state. A
 * default Matrix is the identity, and products and inverses chain coordinate spaces together.
 */
#pragma once
#include <algorithm>
#include <cmath>

namespace platform {

struct Point {
  float x = 0, y = 0;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  // The left and top edges count as inside, the right and bottom ones as outside, so boxes sharing
  // an edge do not both claim a point.
  bool contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
  bool empty() const { return width <= 0 || height <= 0; }
  float right() const { return x + width; }
  float bottom() const { return y + height; }
};

// 2D affine transform: [a c tx; b d ty].
struct Matrix {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Point apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }

  // this = this * m (m applied first).
  Matrix operator*(const Matrix& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
  }

  Matrix inverted() const {
    float det = a * d - b * c;
    // A transform that flattens the plane has no inverse; the zero matrix sends finite points to
    // (0, 0).
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    float id = 1.0f / det;
    Matrix r;
    r.a = d * id;
    r.b = -b * id;
    r.c = -c * id;
    r.d = a * id;
    // With a scale of 2 and tx 10, r.a is 0.5 and r.tx is -5, so x = 14 maps back to 2.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
  }
};

}  // namespace platform
