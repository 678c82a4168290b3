#include "platform/render/QuadSplitter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// The most pieces a quad is cut into along one side; a quad whose part on the
// target is bigger than that allows keeps only its pieces that are safe.
constexpr int kMostPiecesPerSide = 256;

float lerp(float a, float b, float t) { return a + (b - a) * t; }

uint8_t lerpChannel(uint8_t a, uint8_t b, float t) {
  return static_cast<uint8_t>(std::lround(lerp(static_cast<float>(a), static_cast<float>(b), t)));
}

// The vertex a share t of the way from a to b, every field blended alike.
Vertex mix(const Vertex& a, const Vertex& b, float t) {
  return Vertex{lerp(a.x, b.x, t),        lerp(a.y, b.y, t),        lerpChannel(a.r, b.r, t), lerpChannel(a.g, b.g, t),
                lerpChannel(a.b, b.b, t), lerpChannel(a.a, b.a, t), lerp(a.u, b.u, t),        lerp(a.v, b.v, t)};
}

// The point at (s, t) of the quad: s along corners 0-1, t along 0-2.
Vertex at(const Vertex* q, float s, float t) { return mix(mix(q[0], q[1], s), mix(q[2], q[3], s), t); }

float length(const Vertex& a, const Vertex& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Twice the area of triangle a-b-c.
float doubleArea(const Vertex& a, const Vertex& b, const Vertex& c) {
  return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// Twice the area of the larger of the quad's triangles (0-1-2, 1-3-2): either may
// be the larger one in a quad that is no parallelogram.
float largestTriangle(const Vertex* q) { return std::max(doubleArea(q[0], q[1], q[2]), doubleArea(q[1], q[3], q[2])); }

// The part of the quad's (s, t) square that can reach the target: the target's
// corners taken back through the quad's own axes (exact for a parallelogram,
// which every quad of the display tree is), widened a little, within [0, 1].
struct Range {
  float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
};

Range onTarget(const Vertex* q, float w, float h) {
  const double ax = q[1].x - q[0].x, ay = q[1].y - q[0].y, bx = q[2].x - q[0].x, by = q[2].y - q[0].y;
  const double det = ax * by - ay * bx;
  if (std::fabs(det) < 1e-6) return {};
  double s0 = 1e30, s1 = -1e30, t0 = 1e30, t1 = -1e30;
  for (const auto& [px, py] : {std::pair{0.0, 0.0}, {w, 0.0}, {0.0, h}, {w, h}}) {
    const double dx = px - q[0].x, dy = py - q[0].y;
    const double s = (dx * by - dy * bx) / det, t = (ax * dy - ay * dx) / det;
    s0 = std::min(s0, s), s1 = std::max(s1, s), t0 = std::min(t0, t), t1 = std::max(t1, t);
  }
  const double ms = (s1 - s0) * 0.01, mt = (t1 - t0) * 0.01;
  Range r;
  r.s0 = static_cast<float>(std::clamp(s0 - ms, 0.0, 1.0));
  r.s1 = static_cast<float>(std::clamp(s1 + ms, 0.0, 1.0));
  r.t0 = static_cast<float>(std::clamp(t0 - mt, 0.0, 1.0));
  r.t1 = static_cast<float>(std::clamp(t1 + mt, 0.0, 1.0));
  if (r.s1 <= r.s0 || r.t1 <= r.t0) return {};
  return r;
}

}  // namespace

float QuadSplitter::safeArea(int textureSide) {
  // The filler's product is 4 x area x coordinate; half of what fits in 31 bits leaves room
  // for the rounding of the corners to half pixels.
  return static_cast<float>((1u << 29) / 2 / static_cast<unsigned>(std::max(1, textureSide)));
}

void QuadSplitter::split(const Vertex* vertices, int vertexCount, float maxArea, float targetWidth, float targetHeight,
                         std::vector<Vertex>& out) {
  for (int i = 0; i + 3 < vertexCount; i += 4) {
    const Vertex* q = vertices + i;
    if (!(largestTriangle(q) > maxArea)) {  // small enough, or degenerate
      out.insert(out.end(), q, q + 4);
      continue;
    }
    const float side = std::sqrt(maxArea);
    const Range r = onTarget(q, targetWidth, targetHeight);
    auto pieces = [side](float a, float b, float share) {
      const float n = std::ceil(std::max(a, b) * share / side);
      return static_cast<int>(std::clamp(n, 1.0f, static_cast<float>(kMostPiecesPerSide)));
    };
    const int n = pieces(length(q[0], q[1]), length(q[2], q[3]), r.s1 - r.s0);
    const int m = pieces(length(q[0], q[2]), length(q[1], q[3]), r.t1 - r.t0);
    auto s = [&](int col) { return r.s0 + (r.s1 - r.s0) * static_cast<float>(col) / n; };
    auto t = [&](int row) { return r.t0 + (r.t1 - r.t0) * static_cast<float>(row) / m; };
    for (int row = 0; row < m; ++row) {
      for (int col = 0; col < n; ++col) {
        // Neighbours compute their shared corners alike, so the pieces meet without gaps.
        const Vertex piece[4] = {at(q, s(col), t(row)), at(q, s(col + 1), t(row)), at(q, s(col), t(row + 1)),
                                 at(q, s(col + 1), t(row + 1))};
        if (!quadReaches(piece, targetWidth, targetHeight)) continue;
        if (largestTriangle(piece) > maxArea) continue;  // still too big to draw safely
        out.insert(out.end(), piece, piece + 4);
      }
    }
  }
}

}  // namespace platform
