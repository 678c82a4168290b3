// Big quads cut into pieces that SDL's software triangle filler can take: its
// 32-bit product of 4 x area x texture coordinate must not overflow, and the
// pieces must draw exactly what the quad did.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/QuadSplitter.h"

namespace {

using platform::QuadSplitter;
using platform::Vertex;

struct Frame {
  float ox, oy, ax, ay, bx, by;  // corner 0 and the edges 0-1 and 0-2
};

// A parallelogram quad with the whole texture on it and one colour.
std::vector<Vertex> quad(const Frame& f) {
  auto v = [&](float s, float t) {
    return Vertex{f.ox + s * f.ax + t * f.bx, f.oy + s * f.ay + t * f.by, 200, 100, 50, 255, s, t};
  };
  return {v(0, 0), v(1, 0), v(0, 1), v(1, 1)};
}

float cross(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }

bool inTriangle(float px, float py, const Vertex& a, const Vertex& b, const Vertex& c) {
  const float d1 = cross(b.x - a.x, b.y - a.y, px - a.x, py - a.y);
  const float d2 = cross(c.x - b.x, c.y - b.y, px - b.x, py - b.y);
  const float d3 = cross(a.x - c.x, a.y - c.y, px - c.x, py - c.y);
  return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

// How many pieces' triangles (0-1-2, 1-3-2) hold the point.
int holders(const std::vector<Vertex>& pieces, float x, float y) {
  int n = 0;
  for (size_t i = 0; i + 3 < pieces.size(); i += 4) {
    const Vertex* p = &pieces[i];
    n += inTriangle(x, y, p[0], p[1], p[2]) || inTriangle(x, y, p[1], p[3], p[2]);
  }
  return n;
}

// Where the frame maps a point, in texture coordinates.
std::pair<double, double> uvOf(const Frame& f, double x, double y) {
  const double det = double(f.ax) * f.by - double(f.ay) * f.bx, dx = x - f.ox, dy = y - f.oy;
  return {(dx * f.by - dy * f.bx) / det, (f.ax * dy - f.ay * dx) / det};
}

constexpr float kW = 1280, kH = 720;

TEST(QuadSplitter, PiecesAreSafeForTheFillerAndDrawWhatTheQuadDid) {
  const float kPi = 3.14159265f;
  const float c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  struct Case {
    const char* name;
    Frame frame;
    int textureSide;
  };
  const Case cases[] = {
      {"the backdrop, taller than the window", {0, 0, 1280, 0, 0, 1024}, 1280},
      {"the window's own picture, shifted for the colour split", {3, 0, 1280, 0, 0, 720}, 1280},
      {"a turned picture from a big atlas", {300, -200, 1500 * c, 1500 * s, -900 * s, 900 * c}, 4096},
      {"mirrored", {1280, 720, -1280, 0, 0, -720}, 2048},
      {"a zoomed floor far bigger than the window", {-90000, -70000, 200000, 0, 0, 150000}, 2048},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<Vertex> in = quad(k.frame);
    std::vector<Vertex> out;
    QuadSplitter::split(in.data(), 4, QuadSplitter::safeArea(k.textureSide), kW, kH, out);
    ASSERT_EQ(out.size() % 4, 0u);
    ASSERT_GT(out.size(), 4u) << "cut";
    EXPECT_LT(out.size(), 4u * 400) << "only the part on the window";
    for (size_t i = 0; i < out.size(); ++i) {
      const Vertex& v = out[i];
      if (i % 4 == 0) {
        const Vertex* p = &v;
        const double area = std::fabs(cross(p[1].x - p[0].x, p[1].y - p[0].y, p[2].x - p[0].x, p[2].y - p[0].y));
        EXPECT_LT(4.0 * area * k.textureSide, 2147483648.0) << "piece " << i / 4;
      }
      const auto [u, w] = uvOf(k.frame, v.x, v.y);
      EXPECT_NEAR(v.u, u, 1e-4) << "corner " << i;
      EXPECT_NEAR(v.v, w, 1e-4) << "corner " << i;
      EXPECT_EQ(v.r, 200);
      EXPECT_EQ(v.a, 255);
    }
    // Every point of the window the quad covers is drawn by exactly one piece.
    int covered = 0;
    for (float y = 0.37f; y < kH; y += 13.1f) {
      for (float x = 0.53f; x < kW; x += 11.3f) {
        const auto [u, w] = uvOf(k.frame, x, y);
        const bool inside = u > 1e-3 && u < 1 - 1e-3 && w > 1e-3 && w < 1 - 1e-3;
        if (!inside) continue;
        ++covered;
        ASSERT_EQ(holders(out, x, y), 1) << "at " << x << "," << y;
      }
    }
    EXPECT_GT(covered, 100);
  }
}

TEST(QuadSplitter, SmallQuadsPassAndQuadsOffTheWindowGo) {
  // A sprite from a big atlas stays one quad, exactly as it was.
  const std::vector<Vertex> sprite = quad({100, 100, 64, 0, 0, 64});
  std::vector<Vertex> out;
  QuadSplitter::split(sprite.data(), 4, QuadSplitter::safeArea(4096), kW, kH, out);
  ASSERT_EQ(out.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(out[i].x, sprite[i].x);
    EXPECT_EQ(out[i].u, sprite[i].u);
  }
  // A big quad wholly beside the window leaves nothing to draw.
  out.clear();
  const std::vector<Vertex> beside = quad({1300, 0, 2000, 0, 0, 2000});
  QuadSplitter::split(beside.data(), 4, QuadSplitter::safeArea(2048), kW, kH, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
