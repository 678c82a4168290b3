/*
 * Turns textured rectangles into quads of four vertices and gathers neighbouring ones in a single
 * open batch. Each draw method leads to pushQuad, which drops unseen quads and flushes the batch
 * when the next quad has another texture or blend mode. A flush adds the batch to the capture list
 * when one is set, and otherwise hands it to the back end. Drawing belongs between beginFrame and
 * endFrame, and each beginCapture needs its endCapture, since both switch where later flushes go.
 */
#include "platform/render/RenderContext.h"

#include <algorithm>

#include "platform/display/DisplayObject.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Texture.h"

namespace platform {

namespace {

uint8_t channel(uint32_t tint, int shift, float factor) {
  float v = static_cast<float>((tint >> shift) & 0xFF) * factor;
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

}  // namespace

void RenderContext::beginFrame(int pixelWidth, int pixelHeight) {
  drawCalls_ = 0;
  quads_ = 0;
  targetWidth_ = static_cast<float>(pixelWidth);
  targetHeight_ = static_cast<float>(pixelHeight);
  current_.vertices.clear();
  current_.texture.reset();
  if (backend_) backend_->beginFrame(pixelWidth, pixelHeight);
}

void RenderContext::endFrame() {
  // The last batch is still open here, as nothing after it forced a flush.
  flush();
  if (backend_) {
    backend_->endFrame();
    // Read only after the back end's endFrame, which is where those calls are issued.
    drawCalls_ += backend_->lastFrameOwnDrawCalls();
  }
}

void RenderContext::flush() {
  if (current_.vertices.empty()) return;
  if (capture_) {
    // The cache gets its own copy, so current_ can be emptied and filled again.
    capture_->push_back(current_);
  } else {
    if (backend_ && current_.texture) {
      backend_->drawQuads(*current_.texture, current_.blend, current_.vertices.data(),
                          static_cast<int>(current_.vertices.size()));
    }
    ++drawCalls_;
  }
  current_.vertices.clear();
}

bool RenderContext::onTarget(const Vertex (&v)[4]) const {
  if (capture_ || targetWidth_ < 0) return true;
  return quadReaches(v, targetWidth_, targetHeight_);
}

void RenderContext::pushQuad(const std::shared_ptr<Texture>& texture, BlendMode blend, const Vertex (&v)[4]) {
  // Unseen: nothing of it shows (opaque drawing ignores alpha, so it still counts).
  const bool clear = blend != BlendMode::None && v[0].a == 0 && v[1].a == 0 && v[2].a == 0 && v[3].a == 0;
  if (clear || !onTarget(v)) return;
  // Only the open batch is compared, which keeps the drawing order: textures A, A, B, A give three
  // batches, not two.
  if (!current_.vertices.empty() && (current_.texture != texture || current_.blend != blend)) flush();
  if (current_.vertices.empty()) {
    current_.texture = texture;
    current_.blend = blend;
  }
  current_.vertices.insert(current_.vertices.end(), v, v + 4);
  // Recorded quads are left out here; they count when drawCached draws them outside a capture.
  if (!capture_) ++quads_;
}

void RenderContext::drawTextureRect(const std::shared_ptr<Texture>& texture, const Rect& src, const Rect& dst,
                                    const Matrix& m, float alpha, uint32_t tint, BlendMode blend) {
  if (!texture || alpha <= 0 || dst.empty()) return;
  float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
  float u0 = src.x / tw, v0 = src.y / th, u1 = src.right() / tw, v1 = src.bottom() / th;
  uint8_t r = channel(tint, 16, 1), g = channel(tint, 8, 1), b = channel(tint, 0, 1);
  // Adding 0.5 rounds to the nearest step: alpha 0.5 becomes 128.
  uint8_t a = static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
  Point p0 = m.apply(dst.x, dst.y), p1 = m.apply(dst.right(), dst.y), p2 = m.apply(dst.x, dst.bottom()),
        p3 = m.apply(dst.right(), dst.bottom());
  const Vertex quad[4] = {{p0.x, p0.y, r, g, b, a, u0, v0},
                          {p1.x, p1.y, r, g, b, a, u1, v0},
                          {p2.x, p2.y, r, g, b, a, u0, v1},
                          {p3.x, p3.y, r, g, b, a, u1, v1}};
  pushQuad(texture, blend, quad);
}

void RenderContext::drawRegion(const TextureRegion& region, const Matrix& m, float alpha, uint32_t tint,
                               BlendMode blend) {
  if (!region.texture) return;
  float s = region.scale;
  // Dividing by the scale turns texture pixels into object units: at scale 2, a rect 64 pixels
  // wide covers 32 units.
  Rect dst{region.frameX / s, region.frameY / s, region.rect.width / s, region.rect.height / s};
  drawTextureRect(region.texture, region.rect, dst, m, alpha, tint, blend);
}

// Works on copies of the recorded vertices, so one cache can be drawn again with another matrix,
// alpha or tint. Colours multiply: a recorded red of 200 under a tint red of 0x80 becomes 100.
void RenderContext::drawCached(const std::vector<RenderBatch>& cache, const Matrix& m, float alpha, uint32_t tint) {
  if (alpha <= 0) return;
  float tr = ((tint >> 16) & 0xFF) / 255.0f, tg = ((tint >> 8) & 0xFF) / 255.0f, tb = (tint & 0xFF) / 255.0f;
  for (const RenderBatch& batch : cache) {
    const auto& vs = batch.vertices;
    for (size_t i = 0; i + 3 < vs.size(); i += 4) {
      Vertex q[4];
      for (int k = 0; k < 4; ++k) {
        const Vertex& s = vs[i + k];
        Point p = m.apply(s.x, s.y);
        q[k] = {p.x,
                p.y,
                static_cast<uint8_t>(s.r * tr),
                static_cast<uint8_t>(s.g * tg),
                static_cast<uint8_t>(s.b * tb),
                static_cast<uint8_t>(s.a * alpha + 0.5f),
                s.u,
                s.v};
      }
      pushQuad(batch.texture, batch.blend, q);
    }
  }
}

void RenderContext::beginCapture(std::vector<RenderBatch>* into) {
  // Quads already waiting belong to the previous destination and must leave before it changes.
  flush();
  captureStack_.push_back(capture_);
  capture_ = into;
}

void RenderContext::endCapture() {
  // Has to come before capture_ is restored, or the last recorded quads would end up in the outer
  // destination.
  flush();
  capture_ = captureStack_.empty() ? nullptr : captureStack_.back();
  if (!captureStack_.empty()) captureStack_.pop_back();
}

}  // namespace platform
