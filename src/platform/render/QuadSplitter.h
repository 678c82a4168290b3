#pragma once
#include <vector>

#include "platform/render/Vertex.h"

namespace platform {

// Cuts big quads into a grid of smaller ones for SDL's software renderer.
// Its triangle filler multiplies a triangle's area (in half pixels) by a
// texture coordinate (in texels) in 32-bit integers: a quad the size of the
// window drawn from a big picture overflows that product and reads far outside
// the picture. Each piece is kept below the area that can overflow for the
// texture's size; pieces wholly outside the target are left out.
class QuadSplitter {
 public:
  // The largest quad area in pixels that is safe for a texture whose larger side is `textureSide` texels.
  static float safeArea(int textureSide);
  // Appends to `out` the quads of `vertices` (groups of four, corners 0-1-2-3 as
  // in RenderBackend::drawQuads), each cut into pieces no bigger than
  // `maxArea`, leaving out pieces that miss the targetWidth x targetHeight target.
  static void split(const Vertex* vertices, int vertexCount, float maxArea, float targetWidth, float targetHeight,
                    std::vector<Vertex>& out);
};

}  // namespace platform
