#pragma once
#include "platform/render/PixelBuffer.h"
#include "platform/render/Vertex.h"

namespace platform {

class Texture;
enum class BlendMode : uint8_t;

// Where batches of textured quads end up: the window's GPU renderer, an
// off-screen software renderer (screenshots without a window) or nothing at all.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void beginFrame(int pixelWidth, int pixelHeight) = 0;
  // Draws vertices in groups of four (quads 0-1-2 and 1-3-2).
  virtual void drawQuads(const Texture& texture, BlendMode blend, const Vertex* vertices, int vertexCount) = 0;
  virtual void endFrame() = 0;
  // Takes the texture in ahead of its first draw (a picture that starts hidden), so
  // that its pixels can be let go now; back ends that read pixels as they draw do nothing.
  virtual void prepare(const Texture& texture) { (void)texture; }
  // Draw calls the back end issued by itself in the last endFrame (the screen filter).
  virtual int lastFrameOwnDrawCalls() const { return 0; }
  // The last finished frame's pixels; false when this back end keeps none.
  virtual bool readPixels(PixelBuffer& out) = 0;
  // The desktop screen filter: a full-screen distortion with two strengths.
  virtual void setScreenFilter(bool enabled, float strength, float split) {
    (void)enabled, (void)strength, (void)split;
  }
};

}  // namespace platform
