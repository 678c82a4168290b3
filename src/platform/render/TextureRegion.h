#pragma once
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

}  // namespace platform
