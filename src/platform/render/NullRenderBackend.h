#pragma once
#include "platform/render/RenderBackend.h"

namespace platform {

// Draws nothing: headless runs and tests. It still counts what it is given.
class NullRenderBackend : public RenderBackend {
 public:
  void beginFrame(int, int) override { frameQuads = frameDrawCalls = 0; }
  void drawQuads(const Texture&, BlendMode, const Vertex*, int vertexCount) override {
    frameQuads += vertexCount / 4;
    ++frameDrawCalls;
  }
  void endFrame() override {}
  bool readPixels(PixelBuffer&) override { return false; }
  int frameQuads = 0;
  int frameDrawCalls = 0;
};

}  // namespace platform
