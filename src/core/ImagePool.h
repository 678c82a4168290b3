#pragma once
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display/Image.h"

namespace platform {
class TextureAtlas;
}

// Hands out images of atlas pictures by name and recycles the ones given back
// (tiles and projectiles come and go by the hundred).
class ImagePool {
 public:
  explicit ImagePool(const platform::TextureAtlas* atlas) : atlas(atlas) {}

  const platform::TextureAtlas* atlas;
  // The idle images of each picture, handed out again first in, first out.
  std::unordered_map<std::string, std::deque<std::shared_ptr<platform::Image>>> map;

  // An idle image of that picture, or a new one. An idle image comes back as
  // a new one would be: pivot at its corner, scale 1, rotation 0, alpha 1,
  // white tint, normal blending, visible, touchable, no name and no
  // listeners; only its position is left for the caller to set.
  std::shared_ptr<platform::Image> getImage(const std::string& name);
  // Takes an image back: made invisible and untouchable and taken out of its
  // parent, ready for the next getImage of the same name.
  void add(const std::shared_ptr<platform::Image>& image, const std::string& name);
  // Releases every idle image.
  void dispose();
  size_t idleCount() const;
};
