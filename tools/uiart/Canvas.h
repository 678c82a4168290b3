#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Color.h"
#include "Mask.h"
#include "Paint.h"
#include "Shape.h"

namespace uiart {

// An RGBA picture drawn in units at a pixel density: a canvas of w x h units
// has round(w * density) x round(h * density) pixels. Colours are kept
// premultiplied in floats and composited "source over".
class Canvas {
 public:
  Canvas(float widthUnits, float heightUnits, float density);

  int pixelWidth() const { return pw_; }
  int pixelHeight() const { return ph_; }
  float density() const { return density_; }
  float width() const { return widthUnits_; }
  float height() const { return heightUnits_; }

  // Coverage of a shape on this canvas; `feather` (units) softens the edge.
  Mask mask(const Shape& shape, float feather = 0) const;
  void fill(const Shape& shape, const Paint& paint, float opacity = 1);
  void fill(const Mask& mask, const Paint& paint, float opacity = 1);
  // Light on the edges of a shape that face the top-left, shade on the others,
  // fading over `width` units inwards. `sunken` swaps the two (a recess).
  void bevel(const Shape& shape, float width, Color light, Color shade, bool sunken = false);
  // The same from a mask's own edges, smoothed over `radius` pixels.
  void bevel(const Mask& mask, float radius, Color light, Color shade);
  // A soft shadow of a shape, offset and blurred (units).
  void shadow(const Shape& shape, float dx, float dy, float blur, Color color);
  // Multiplies every pixel's colour (not alpha) by the paint's colour.
  void multiply(const Paint& paint);
  // Draws another canvas of the same density with its top-left at (x, y) units.
  void draw(const Canvas& other, float x, float y, float opacity = 1);

  Color pixel(int px, int py) const;  // straight alpha
  std::vector<uint8_t> rgba8() const;
  bool save(const std::string& path) const;

 private:
  void blend(int px, int py, const Color& c, float coverage);
  float ux(int px) const { return (px + 0.5f) / density_; }
  float uy(int py) const { return (py + 0.5f) / density_; }
  // The pixels a shape's bounds cover, grown by `pad` units and kept on the canvas.
  struct PixelBox {
    int x0, y0, x1, y1;
  };
  PixelBox pixelsOf(const Shape& shape, float pad) const;

  float widthUnits_, heightUnits_, density_;
  int pw_, ph_;
  std::vector<float> px_;  // premultiplied r, g, b, a
};

}  // namespace uiart
