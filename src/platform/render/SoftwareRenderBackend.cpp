/*
 * Draws textured quads into a pixel buffer in memory, without a window or GPU. beginFrame sizes
 * and clears the buffer, drawQuads fills it one quad at a time, and readPixels copies it out. Each
 * quad is drawn backwards: for every target pixel in its bounding box, the position inside the
 * quad is worked out and the matching texel is blended in. The picture stays in the buffer until
 * the next beginFrame.
 */
#include "platform/render/SoftwareRenderBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/display/DisplayObject.h"
#include "platform/render/Texture.h"

namespace platform {

void SoftwareRenderBackend::beginFrame(int pixelWidth, int pixelHeight) {
  target_.width = std::max(0, pixelWidth);
  target_.height = std::max(0, pixelHeight);
  target_.rgba.assign(static_cast<size_t>(target_.width) * target_.height * 4, 0);
  // Starts from opaque black. The blend modes below write only colour, so alpha stays 255.
  for (size_t i = 3; i < target_.rgba.size(); i += 4) target_.rgba[i] = 255;
}

bool SoftwareRenderBackend::readPixels(PixelBuffer& out) {
  if (target_.empty()) return false;
  out = target_;
  return true;
}

void SoftwareRenderBackend::drawQuads(const Texture& texture, BlendMode blend, const Vertex* vertices,
                                      int vertexCount) {
  for (int i = 0; i + 3 < vertexCount; i += 4) drawQuad(texture, blend, vertices + i);
}

void SoftwareRenderBackend::drawQuad(const Texture& texture, BlendMode blend, const Vertex* v) {
  const PixelBuffer& src = texture.pixels();
  if (src.empty() || target_.empty()) return;
  // Corners: 0 top-left, 1 top-right, 2 bottom-left (3 = 1 + 2 - 0).
  float ex = v[1].x - v[0].x, ey = v[1].y - v[0].y;  // along s
  float fx = v[2].x - v[0].x, fy = v[2].y - v[0].y;  // along t
  float det = ex * fy - ey * fx;
  // A quad squashed to a line or a point covers nothing, and its determinant would be a divisor
  // near zero below.
  if (std::abs(det) < 1e-6f) return;
  float minX = std::min({v[0].x, v[1].x, v[2].x, v[3].x}), maxX = std::max({v[0].x, v[1].x, v[2].x, v[3].x});
  float minY = std::min({v[0].y, v[1].y, v[2].y, v[3].y}), maxY = std::max({v[0].y, v[1].y, v[2].y, v[3].y});
  // The box is cut to the target, with the end excluded: x from 2.3 to 5.1 visits columns 2 to 5.
  int x0 = std::max(0, static_cast<int>(std::floor(minX))),
      x1 = std::min(target_.width, static_cast<int>(std::ceil(maxX)));
  int y0 = std::max(0, static_cast<int>(std::floor(minY))),
      y1 = std::min(target_.height, static_cast<int>(std::ceil(maxY)));
  // Texture coordinates become texels here. A mirrored quad gives a negative du or dt, and the
  // sampling then runs backwards.
  const float u0 = v[0].u * src.width, du = (v[1].u - v[0].u) * src.width;
  const float t0 = v[0].v * src.height, dt = (v[2].v - v[0].v) * src.height;
  // The first corner's colour is used for the whole quad.
  const float cr = v[0].r / 255.0f, cg = v[0].g / 255.0f, cb = v[0].b / 255.0f, ca = v[0].a / 255.0f;
  for (int py = y0; py < y1; ++py) {
    for (int px = x0; px < x1; ++px) {
      // Measured from the pixel's centre, then solved for s and t, the shares of the way along the
      // two edges.
      float qx = px + 0.5f - v[0].x, qy = py + 0.5f - v[0].y;
      float s = (qx * fy - qy * fx) / det;
      float t = (ex * qy - ey * qx) / det;
      // The end is left out, so two quads sharing an edge do not both draw a pixel whose centre
      // lies on it.
      if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
      // Nearest texel: with u0 0, du 16 and s 0.25 this is column 4. The clamp keeps coordinates
      // beyond the texture on its border texels.
      int sx = std::clamp(static_cast<int>(u0 + s * du), 0, src.width - 1);
      int sy = std::clamp(static_cast<int>(t0 + t * dt), 0, src.height - 1);
      const uint8_t* in = src.at(sx, sy);
      uint8_t* out = target_.at(px, py);
      float r = in[0] * cr, g = in[1] * cg, b = in[2] * cb, a = in[3] / 255.0f * ca;
      switch (blend) {
        case BlendMode::None:
          out[0] = static_cast<uint8_t>(r);
          out[1] = static_cast<uint8_t>(g);
          out[2] = static_cast<uint8_t>(b);
          break;
        case BlendMode::Add:
          // Capped because a sum above 255 would not fit the byte: 200 plus 100 at full alpha
          // gives 255.
          out[0] = static_cast<uint8_t>(std::min(255.0f, out[0] + r * a));
          out[1] = static_cast<uint8_t>(std::min(255.0f, out[1] + g * a));
          out[2] = static_cast<uint8_t>(std::min(255.0f, out[2] + b * a));
          break;
        case BlendMode::Normal:
          if (a <= 0) break;
          // Mixes by alpha: 200 over 100 at alpha 0.5 gives 150.
          out[0] = static_cast<uint8_t>(r * a + out[0] * (1 - a));
          out[1] = static_cast<uint8_t>(g * a + out[1] * (1 - a));
          out[2] = static_cast<uint8_t>(b * a + out[2] * (1 - a));
          break;
      }
    }
  }
}

}  // namespace platform
