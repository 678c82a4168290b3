#pragma once
#include <algorithm>
#include <memory>
#include <string>

#include "platform/display/Geometry.h"

namespace platform {

class Texture;

// A named picture inside a texture. `rect` is the trimmed rectangle in texture
// pixels; `frameX`/`frameY` is where it sits in the picture's full canvas of
// `frameWidth` x `frameHeight` pixels. `scale` is the pixel density: a
// picture drawn at density 1.6 shows at 1/1.6 of its pixel size in units.
struct TextureRegion {
  std::shared_ptr<Texture> texture;
  Rect rect;
  float frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
  float scale = 1;
  std::string name;

  bool valid() const { return texture != nullptr; }
  // Size of the full canvas in units.
  float width() const { return frameWidth / scale; }
  float height() const { return frameHeight / scale; }
};

// The part of `region`'s canvas inside `area` (in units, from the canvas's
// top-left corner) as a picture of its own, `area`'s size. Trimmed-away
// borders stay transparent; an area outside the picture draws nothing.
inline TextureRegion subRegion(const TextureRegion& region, const Rect& area) {
  TextureRegion out = region;
  const float s = region.scale;
  const float ax0 = area.x * s, ay0 = area.y * s, ax1 = (area.x + area.width) * s, ay1 = (area.y + area.height) * s;
  // The trimmed pixels in canvas coordinates, cut to the area.
  const float x0 = std::max(ax0, region.frameX), y0 = std::max(ay0, region.frameY);
  const float x1 = std::min(ax1, region.frameX + region.rect.width);
  const float y1 = std::min(ay1, region.frameY + region.rect.height);
  out.frameWidth = std::max(0.0f, ax1 - ax0);
  out.frameHeight = std::max(0.0f, ay1 - ay0);
  out.frameX = std::max(0.0f, x0 - ax0);
  out.frameY = std::max(0.0f, y0 - ay0);
  out.rect = {region.rect.x + (x0 - region.frameX), region.rect.y + (y0 - region.frameY), std::max(0.0f, x1 - x0),
              std::max(0.0f, y1 - y0)};
  return out;
}

}  // namespace platform
