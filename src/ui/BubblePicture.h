#pragma once
#include <memory>

#include "platform/display/Container.h"
#include "platform/render/TextureRegion.h"

// A speech bubble's picture drawn at another size: it is cut into a grid of
// pieces so that the rounded corners and the tail in the middle of the bottom
// edge keep their shape while the straight stretches between them grow. The
// picture's own size gives the picture unchanged.
class BubblePicture {
 public:
  // Corners and the tail: the parts that never stretch, in the picture's
  // units. Across: the left and right caps and the tail's column in the
  // middle; down: the top cap and the bottom row with the tail.
  static constexpr float kCap = 16, kTailWidth = 24, kBottom = 28;

  // The picture at `width` x `height` units (never smaller than it is).
  static std::shared_ptr<platform::Container> make(const platform::TextureRegion& picture, float width, float height);
};
