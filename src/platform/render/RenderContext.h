#pragma once
#include <memory>
#include <vector>

#include "platform/display/Geometry.h"
#include "platform/render/RenderBatch.h"
#include "platform/render/TextureRegion.h"

namespace platform {

class RenderBackend;
class Texture;
enum class BlendMode : uint8_t;

// Collects the quads of one frame and hands them to the back end in as few
// draw calls as possible: consecutive quads with the same texture and blend
// mode go out together. Also records quads into caches for flattened
// containers.
class RenderContext {
 public:
  explicit RenderContext(RenderBackend* backend = nullptr) : backend_(backend) {}

  void setBackend(RenderBackend* backend) { backend_ = backend; }
  RenderBackend* backend() const { return backend_; }

  void beginFrame(int pixelWidth, int pixelHeight);
  void endFrame();

  // A rectangle of `region` (in region pixels, relative to the canvas) placed
  // at (x, y, w, h) in object space, transformed by `m`.
  void drawRegion(const TextureRegion& region, const Matrix& m, float alpha, uint32_t tint, BlendMode blend);
  // A sub-rectangle of a texture: src in texture pixels, dst in object units.
  void drawTextureRect(const std::shared_ptr<Texture>& texture, const Rect& src, const Rect& dst, const Matrix& m,
                       float alpha, uint32_t tint, BlendMode blend);
  void drawCached(const std::vector<RenderBatch>& cache, const Matrix& m, float alpha, uint32_t tint);
  void flush();

  void beginCapture(std::vector<RenderBatch>* into);
  void endCapture();

  // Draw calls of the frame so far: the batches handed to the back end plus
  // those the back end issued by itself at the end of the frame (the screen
  // filter). Quads that miss the target or are fully transparent are dropped
  // before they reach a batch and count nowhere.
  int drawCalls() const { return drawCalls_; }
  int quads() const { return quads_; }

 private:
  void pushQuad(const std::shared_ptr<Texture>& texture, BlendMode blend, const Vertex (&v)[4]);
  // False when the quad lies wholly outside the frame's target (never while
  // capturing: captured quads are placed later).
  bool onTarget(const Vertex (&v)[4]) const;
  RenderBackend* backend_;
  RenderBatch current_;
  std::vector<RenderBatch>* capture_ = nullptr;
  std::vector<std::vector<RenderBatch>*> captureStack_;
  int drawCalls_ = 0;
  int quads_ = 0;
  // The target of the frame in pixels; negative before the first frame (no culling).
  float targetWidth_ = -1, targetHeight_ = -1;
};

}  // namespace platform
