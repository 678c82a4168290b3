// Pixel coverage, compositing and export of the drawing canvas.
#include "Canvas.h"

#include <gtest/gtest.h>

namespace {

using uiart::Canvas;
using uiart::Color;
using uiart::Shape;

TEST(Canvas, PixelSizeFollowsDensity) {
  const Canvas c(191, 111, 1.6f);
  EXPECT_EQ(c.pixelWidth(), 306);
  EXPECT_EQ(c.pixelHeight(), 178);
}

TEST(Canvas, EdgesAreAntialiasedByCoverage) {
  // Density 2: pixel i spans units i/2 to (i+1)/2; the edge at 1.25 units
  // runs through the middle of pixel 2.
  Canvas c(4, 1, 2);
  c.fill(Shape::rect(0, 0, 1.25f, 1), Color::hex(0xFF0000));
  EXPECT_FLOAT_EQ(c.pixel(0, 0).a, 1);
  EXPECT_FLOAT_EQ(c.pixel(1, 0).a, 1);
  EXPECT_NEAR(c.pixel(2, 0).a, 0.5f, 1e-4);
  EXPECT_FLOAT_EQ(c.pixel(3, 0).a, 0);
}

TEST(Canvas, CompositesOverAndExportsStraightAlpha) {
  Canvas c(2, 1, 1);
  c.fill(Shape::rect(0, 0, 1, 1), Color::hex(0x0000FF));
  c.fill(Shape::rect(0, 0, 1, 1), Color::hex(0xFF0000, 0.5f));
  c.fill(Shape::rect(1, 0, 1, 1), Color::hex(0x00FF00, 0.5f));
  const std::vector<uint8_t> px = c.rgba8();
  // Half red over opaque blue.
  EXPECT_EQ(px[0], 128);
  EXPECT_EQ(px[1], 0);
  EXPECT_EQ(px[2], 128);
  EXPECT_EQ(px[3], 255);
  // Half green over nothing keeps its colour, with half alpha.
  EXPECT_EQ(px[4], 0);
  EXPECT_EQ(px[5], 255);
  EXPECT_EQ(px[6], 0);
  EXPECT_EQ(px[7], 128);
}

TEST(Canvas, TransparentPixelsAreStoredAsZero) {
  Canvas c(3, 3, 1);
  c.fill(Shape::circle(1.5f, 1.5f, 0.2f), Color::hex(0xFFFFFF, 0.001f));
  for (uint8_t b : c.rgba8()) EXPECT_EQ(b, 0);
}

}  // namespace
