#pragma once
#include "platform/render/RenderBackend.h"

namespace platform {

// Draws into a picture in memory with a small rasteriser of our own: used for
// screenshots when there is no window. Every quad the renderer sends is an
// affine image of a texture rectangle, so each pixel is mapped back into the
// rectangle and sampled (nearest texel).
class SoftwareRenderBackend : public RenderBackend {
 public:
  void beginFrame(int pixelWidth, int pixelHeight) override;
  void drawQuads(const Texture& texture, BlendMode blend, const Vertex* vertices, int vertexCount) override;
  void endFrame() override {}
  bool readPixels(PixelBuffer& out) override;

 private:
  void drawQuad(const Texture& texture, BlendMode blend, const Vertex* v);
  PixelBuffer target_;
};

}  // namespace platform
