/*
 * Draws shapes, masks and other canvases into one float buffer of premultiplied pixels. Positions
 * come in as units and ux() and uy() turn pixel centres back into units, so a shape's signed
 * distance and a paint are sampled at the same point. The distance, negative inside, becomes edge
 * coverage, and blend() lays the colour over what is already there, so the order of calls decides
 * what ends up on top. Straight alpha returns only on the way out, in pixel() and rgba8(), which
 * save() uses.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

#include "PngFile.h"

namespace uiart {

namespace {
// Light comes from the top-left, mostly from above.
constexpr float kLightX = -0.5f, kLightY = -0.866f;
}  // namespace

Canvas::Canvas(float widthUnits, float heightUnits, float density)
    : widthUnits_(widthUnits),
      heightUnits_(heightUnits),
      density_(density),
      pw_(std::max(1, static_cast<int>(std::lround(widthUnits * density)))),
      ph_(std::max(1, static_cast<int>(std::lround(heightUnits * density)))),
      px_(static_cast<size_t>(pw_) * ph_ * 4, 0) {}

// Source-over for one pixel: c is straight, so it is multiplied by its final alpha here. White at
// coverage 0.5 over opaque black gives 0.5 in each colour channel and alpha 0.5 + 1 * 0.5 = 1. The
// index is not clamped, so callers pass only pixels on the canvas.
void Canvas::blend(int px, int py, const Color& c, float coverage) {
  const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
  if (a <= 0) return;
  float* d = &px_[(static_cast<size_t>(py) * pw_ + px) * 4];
  d[0] = c.r * a + d[0] * (1 - a);
  d[1] = c.g * a + d[1] * (1 - a);
  d[2] = c.b * a + d[2] * (1 - a);
  d[3] = a + d[3] * (1 - a);
}

// x1 and y1 are exclusive. For a shape wholly off the canvas the clamping leaves a start at or
// past the end, and the callers' loops do not run.
Canvas::PixelBox Canvas::pixelsOf(const Shape& shape, float pad) const {
  const Shape::Bounds& b = shape.bounds();
  return {std::max(0, static_cast<int>(std::floor((b.x0 - pad) * density_))),
          std::max(0, static_cast<int>(std::floor((b.y0 - pad) * density_))),
          std::min(pw_, static_cast<int>(std::ceil((b.x1 + pad) * density_))),
          std::min(ph_, static_cast<int>(std::ceil((b.y1 + pad) * density_)))};
}

Mask Canvas::mask(const Shape& shape, float feather) const {
  Mask m(pw_, ph_);
  if (shape.empty()) return m;
  // The ramp is never narrower than one pixel, so a feather of 0 still gives an antialiased edge.
  // It is centred on the outline: with a ramp of 4 units, coverage is 1 at distance -2, 0.5 at 0
  // and 0 at 2.
  const float ramp = std::max(feather, 1.0f / density_);
  const PixelBox box = pixelsOf(shape, ramp + 1.0f / density_);
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      m(x, y) = std::clamp(0.5f - shape.distance(ux(x), uy(y)) / ramp, 0.0f, 1.0f);
    }
  }
  return m;
}

void Canvas::fill(const Shape& shape, const Paint& paint, float opacity) {
  if (shape.empty()) return;
  const PixelBox box = pixelsOf(shape, 2.0f / density_);
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      // Distance times density is the distance in pixels, so the edge fades over one pixel
      // whatever the density.
      const float cov = std::clamp(0.5f - shape.distance(ux(x), uy(y)) * density_, 0.0f, 1.0f);
      if (cov > 0) blend(x, y, paint(ux(x), uy(y)), cov * opacity);
    }
  }
}

void Canvas::fill(const Mask& mask, const Paint& paint, float opacity) {
  for (int y = 0; y < ph_; ++y) {
    for (int x = 0; x < pw_; ++x) {
      const float cov = mask.at(x, y);
      if (cov > 0) blend(x, y, paint(ux(x), uy(y)), cov * opacity);
    }
  }
}

void Canvas::bevel(const Shape& shape, float width, Color light, Color shade, bool sunken) {
  if (shape.empty() || width <= 0) return;
  const Shape::Bounds& b = shape.bounds();
  const int x0 = std::max(0, static_cast<int>(std::floor(b.x0 * density_)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(b.y0 * density_)) - 1);
  const int x1 = std::min(pw_, static_cast<int>(std::ceil(b.x1 * density_)) + 1);
  const int y1 = std::min(ph_, static_cast<int>(std::ceil(b.y1 * density_)) + 1);
  // Half a pixel to either side: the differences below span one pixel and give the direction in
  // which the distance grows, which is the outward normal.
  const float e = 0.5f / density_;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const float u = ux(x), v = uy(y);
      const float d = shape.distance(u, v);
      if (d > 1.0f / density_ || d < -width) continue;
      const float cov = std::clamp(0.5f - d * density_, 0.0f, 1.0f);
      float nx = shape.distance(u + e, v) - shape.distance(u - e, v);
      float ny = shape.distance(u, v + e) - shape.distance(u, v - e);
      const float len = std::hypot(nx, ny);
      // Along the middle line of a shape the differences can cancel out, leaving no direction to
      // light and a division by almost zero.
      if (len < 1e-6f) continue;
      nx /= len;
      ny /= len;
      // The y axis points down, so a top edge with normal (0, -1) faces the light by 0.866, a left
      // edge by 0.5 and a bottom edge by -0.866.
      float facing = nx * kLightX + ny * kLightY;
      if (sunken) facing = -facing;
      const float depth = std::clamp(-d / width, 0.0f, 1.0f);
      // Fades with the square of the depth: with a width of 4, a pixel 2 units inside has depth
      // 0.5 and weight 0.25.
      const float weight = (1 - depth) * (1 - depth) * cov;
      if (facing > 0) blend(x, y, light, facing * weight);
      if (facing < 0) blend(x, y, shade, -facing * weight);
    }
  }
}

void Canvas::bevel(const Mask& mask, float radius, Color light, Color shade) {
  // Slopes are read from a blurred copy, as a crisp mask has one only in its edge pixels; the
  // original mask still limits where the light falls.
  const Mask soft = mask.blurred(radius);
  for (int y = 0; y < ph_; ++y) {
    for (int x = 0; x < pw_; ++x) {
      const float cov = mask.at(x, y);
      if (cov <= 0) continue;
      // The coverage falls outwards, so the outward normal is minus its gradient.
      const float gx = -(soft.at(x + 1, y) - soft.at(x - 1, y)) * 0.5f;
      const float gy = -(soft.at(x, y + 1) - soft.at(x, y - 1)) * 0.5f;
      // A wider blur makes the slope flatter in proportion, so multiplying by the radius keeps the
      // strength similar for different radii.
      const float strength = std::clamp(std::hypot(gx, gy) * radius * 2.5f, 0.0f, 1.0f);
      const float len = std::hypot(gx, gy);
      if (len < 1e-6f) continue;
      const float facing = (gx * kLightX + gy * kLightY) / len;
      if (facing > 0) blend(x, y, light, facing * strength * cov);
      if (facing < 0) blend(x, y, shade, -facing * strength * cov);
    }
  }
}

// The blur is given in units but Mask::blurred() takes pixels, hence the density. The shadow also
// covers the area under the shape, so it has to be drawn before the shape itself.
void Canvas::shadow(const Shape& shape, float dx, float dy, float blur, Color color) {
  const Mask m = mask(shape.moved(dx, dy)).blurred(blur * density_);
  fill(m, color);
}

void Canvas::multiply(const Paint& paint) {
  for (int y = 0; y < ph_; ++y) {
    for (int x = 0; x < pw_; ++x) {
      const Color c = paint(ux(x), uy(y));
      float* d = &px_[(static_cast<size_t>(y) * pw_ + x) * 4];
      // Scaling a premultiplied channel scales the straight colour by the same factor, so no
      // division by alpha is needed.
      d[0] *= c.r;
      d[1] *= c.g;
      d[2] *= c.b;
    }
  }
}

void Canvas::draw(const Canvas& other, float x, float y, float opacity) {
  // The offset is rounded to whole pixels, so pixels are copied one to one without resampling;
  // those that land off the canvas are skipped.
  const int ox = static_cast<int>(std::lround(x * density_)), oy = static_cast<int>(std::lround(y * density_));
  for (int sy = 0; sy < other.ph_; ++sy) {
    const int dy = oy + sy;
    if (dy < 0 || dy >= ph_) continue;
    for (int sx = 0; sx < other.pw_; ++sx) {
      const int dx = ox + sx;
      if (dx < 0 || dx >= pw_) continue;
      const float* s = &other.px_[(static_cast<size_t>(sy) * other.pw_ + sx) * 4];
      const float a = s[3] * opacity;
      if (a <= 0) continue;
      float* d = &px_[(static_cast<size_t>(dy) * pw_ + dx) * 4];
      // The source colour already contains its own alpha, so only the opacity is applied to it.
      for (int k = 0; k < 3; ++k) d[k] = s[k] * opacity + d[k] * (1 - a);
      d[3] = a + d[3] * (1 - a);
    }
  }
}

Color Canvas::pixel(int px, int py) const {
  const float* s = &px_[(static_cast<size_t>(py) * pw_ + px) * 4];
  if (s[3] <= 0) return {0, 0, 0, 0};
  return {s[0] / s[3], s[1] / s[3], s[2] / s[3], s[3]};
}

std::vector<uint8_t> Canvas::rgba8() const {
  std::vector<uint8_t> out(static_cast<size_t>(pw_) * ph_ * 4, 0);
  for (size_t i = 0; i < static_cast<size_t>(pw_) * ph_; ++i) {
    const float a = std::clamp(px_[i * 4 + 3], 0.0f, 1.0f);
    const uint8_t a8 = static_cast<uint8_t>(std::lround(a * 255));
    if (a8 == 0) continue;  // fully transparent pixels are stored as 0, 0, 0, 0
    for (int k = 0; k < 3; ++k) {
      // Dividing by alpha gives the straight colour: 0.25 stored at alpha 0.5 becomes 0.5, written
      // as 128.
      out[i * 4 + k] = static_cast<uint8_t>(std::lround(std::clamp(px_[i * 4 + k] / a, 0.0f, 1.0f) * 255));
    }
    out[i * 4 + 3] = a8;
  }
  return out;
}

bool Canvas::save(const std::string& path) const { return fontbake::PngFile::write(path, pw_, ph_, rgba8()); }

}  // namespace uiart
