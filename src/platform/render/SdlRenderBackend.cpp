/*
 * Draws batches through an SDL renderer, keeping one SDL texture per Texture serial, made at its
 * first prepare or draw. Quads go to SDL as indexed triangles, but with SDL's software renderer
 * upright ones are copied as rectangles and the rest are split first. With the screen filter on,
 * beginFrame directs the frame into a target texture and endFrame draws that texture distorted
 * into the window. The finished frame can be copied for readPixels just before it is presented.
 */
#include "platform/render/SdlRenderBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <SDL.h>

#include "platform/display/DisplayObject.h"
#include "platform/render/QuadSplitter.h"
#include "platform/render/SdlXErrorTrap.h"
#include "platform/render/Texture.h"

namespace platform {

// triangles() casts Vertex arrays straight to SDL_Vertex, so both must agree in size and in where
// the texture coordinates lie.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord), "Vertex must match SDL_Vertex");

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::forWindow(SDL_Window* window, std::string* error) {
  std::unique_ptr<SdlRenderBackend> b(new SdlRenderBackend());
  const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  // Copied now because the software fallback below overrides this same hint, while the message at
  // the end needs the value first asked for.
  const std::string asked = hint ? hint : "";
  {
    // This trap ends with its block, before the fallback makes its own, because only one may live
    // at a time.
    SdlXErrorTrap trap(window);
    b->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    // SDL's message is taken at once, before later calls can replace it.
    std::string why = b->renderer_ ? "" : SDL_GetError();
    if (trap.failed()) {
      // The driver refused its GL context: whatever SDL made of it cannot be trusted.
      if (b->renderer_) SDL_DestroyRenderer(b->renderer_);
      b->renderer_ = nullptr;
      why = "X " + trap.what();
    }
    if (!b->renderer_)
      std::fprintf(stderr, "marrowdeep: no GPU renderer (%s); drawing with SDL's software renderer, more slowly\n",
                   why.c_str());
  }
  if (!b->renderer_) {
    // SDL's software renderer draws into the window's own buffer, which SDL
    // would otherwise try to make with the GPU renderers again, as it would
    // try a renderer asked for by name first.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    SdlXErrorTrap trap(window);
    b->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (trap.failed()) {
      if (b->renderer_) SDL_DestroyRenderer(b->renderer_);
      b->renderer_ = nullptr;
      SDL_SetError("the display refused the window's pictures (X %s)", trap.what().c_str());
    }
  }
  if (!b->renderer_) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info;
  // Asks the renderer itself instead of relying on which attempt succeeded: a driver named in the
  // hint can make the first attempt return the software renderer too.
  b->software_ = SDL_GetRendererInfo(b->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // A renderer asked for by name that SDL does not have here: SDL takes another and says nothing.
  if (!asked.empty() && SDL_strcasecmp(asked.c_str(), b->rendererName()) != 0)
    std::fprintf(stderr, "marrowdeep: SDL_RENDER_DRIVER=%s is not available here; drawing with %s\n", asked.c_str(),
                 b->rendererName());
  // When a Texture is released, its SDL copy goes as well. The listener holds a plain pointer to
  // this back end, so the destructor has to remove it.
  b->releaseListener_ = Texture::addReleaseListener([raw = b.get()](uint64_t serial) {
    auto it = raw->textures_.find(serial);
    if (it != raw->textures_.end()) {
      SDL_DestroyTexture(it->second);
      raw->textures_.erase(it);
    }
  });
  return b;
}

SdlRenderBackend::~SdlRenderBackend() {
  // Removed first, so that no release can reach textures_ while it is being torn down.
  if (releaseListener_) Texture::removeReleaseListener(releaseListener_);
  // Textures go before the renderer, because destroying an SDL renderer also frees its textures
  // and would leave these pointers dangling.
  for (auto& [serial, tex] : textures_) SDL_DestroyTexture(tex);
  if (target_) SDL_DestroyTexture(target_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

const char* SdlRenderBackend::rendererName() const {
  SDL_RendererInfo info;
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) return info.name;
  return "none";
}

// Returns the SDL copy of a texture, making it on the first call. A failed creation is not
// remembered, so the next draw tries again.
SDL_Texture* SdlRenderBackend::upload(const Texture& texture) {
  auto it = textures_.find(texture.serial());
  if (it != textures_.end()) return it->second;
  const PixelBuffer& px = texture.pixels();
  SDL_Texture* t =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, px.width, px.height);
  if (!t) return nullptr;
  // Set on the texture rather than through SDL's hints, which the sound device may read from its thread.
  SDL_SetTextureScaleMode(t, texture.smooth() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  // The rows are packed, so the pitch is 4 bytes a pixel. This must come before releasePixels,
  // which lets the source go.
  SDL_UpdateTexture(t, nullptr, px.rgba.data(), px.width * 4);
  texture.releasePixels();  // the renderer has its own copy now
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  textures_[texture.serial()] = t;
  return t;
}

void SdlRenderBackend::beginFrame(int pixelWidth, int pixelHeight) {
  width_ = pixelWidth;
  height_ = pixelHeight;
  // Drives the filter's wave, which moves on with each frame.
  ++frame_;
  if (filter_) {
    // The target has to match the frame size, so a resize makes a new one. If none can be made,
    // the frame goes straight to the window, endFrame leaves the filter out and the next frame
    // tries again.
    if (!target_ || targetW_ != pixelWidth || targetH_ != pixelHeight) {
      if (target_) SDL_DestroyTexture(target_);
      target_ =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, pixelWidth, pixelHeight);
      if (target_) SDL_SetTextureScaleMode(target_, SDL_ScaleModeNearest);
      targetW_ = pixelWidth;
      targetH_ = pixelHeight;
    }
    if (target_) SDL_SetRenderTarget(renderer_, target_);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
}

void SdlRenderBackend::drawQuads(const Texture& texture, BlendMode blend, const Vertex* vertices, int vertexCount) {
  SDL_Texture* t = upload(texture);
  if (!t || vertexCount < 4) return;
  SDL_BlendMode mode = blend == BlendMode::None  ? SDL_BLENDMODE_NONE
                       : blend == BlendMode::Add ? SDL_BLENDMODE_ADD
                                                 : SDL_BLENDMODE_BLEND;
  // The blend mode stays on the SDL texture between draws, so it is set each time; the same
  // texture may have been drawn with another mode before.
  SDL_SetTextureBlendMode(t, mode);
  geometry(t, vertices, vertexCount);
}

void SdlRenderBackend::geometry(SDL_Texture* texture, const Vertex* vertices, int vertexCount) {
  if (!software_) {
    triangles(texture, vertices, vertexCount);
    return;
  }
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  // The area limit for split pieces follows from the texture's longer side.
  const float safe = QuadSplitter::safeArea(std::max(tw, th));
  pieces_.clear();
  for (int i = 0; i + 3 < vertexCount; i += 4) {
    if (!copiesAsRect(vertices + i, tw, th)) {
      // Split pieces collect in pieces_, so a run of slanted quads still goes out in one call.
      QuadSplitter::split(vertices + i, 4, safe, static_cast<float>(width_), static_cast<float>(height_), pieces_);
      continue;
    }
    // What came before is drawn first, in order.
    triangles(texture, pieces_.data(), static_cast<int>(pieces_.size()));
    pieces_.clear();
    copyRect(texture, vertices + i, tw, th);
  }
  // Sends what followed the last rectangle; with nothing left, triangles() returns at once.
  triangles(texture, pieces_.data(), static_cast<int>(pieces_.size()));
}

void SdlRenderBackend::triangles(SDL_Texture* texture, const Vertex* vertices, int vertexCount) {
  const int quads = vertexCount / 4;
  if (quads == 0) return;
  SDL_RenderGeometry(renderer_, texture, reinterpret_cast<const SDL_Vertex*>(vertices), quads * 4, quadIndices(quads),
                     quads * 6);
}

namespace {

// Allows for rounding in the division and multiplication of texture coordinates: 31.995 counts as
// whole, 31.9 does not.
bool whole(float texels) { return std::fabs(texels - std::round(texels)) < 0.01f; }

}  // namespace

bool SdlRenderBackend::copiesAsRect(const Vertex* q, int tw, int th) {
  // Exact comparison is meant to let through only quads with truly level and vertical edges; a
  // slight rotation goes to the triangle path.
  const bool upright = q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[2].x && q[1].x == q[3].x;
  const bool texUpright = q[0].v == q[1].v && q[2].v == q[3].v && q[0].u == q[2].u && q[1].u == q[3].u;
  if (!upright || !texUpright) return false;
  for (int k = 1; k < 4; ++k) {
    if (q[k].r != q[0].r || q[k].g != q[0].g || q[k].b != q[0].b || q[k].a != q[0].a) return false;
  }
  return whole(q[0].u * tw) && whole(q[1].u * tw) && whole(q[0].v * th) && whole(q[2].v * th);
}

// Expects a quad that passed copiesAsRect. SDL rectangles need positive sizes, so the smaller
// corner and the extent are taken here and any mirroring is passed as flip flags.
void SdlRenderBackend::copyRect(SDL_Texture* texture, const Vertex* q, int tw, int th) {
  const float u0 = std::min(q[0].u, q[1].u), u1 = std::max(q[0].u, q[1].u);
  const float v0 = std::min(q[0].v, q[2].v), v1 = std::max(q[0].v, q[2].v);
  const SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
                     static_cast<int>(std::lround((u1 - u0) * tw)), static_cast<int>(std::lround((v1 - v0) * th))};
  const SDL_FRect dst{std::min(q[0].x, q[1].x), std::min(q[0].y, q[2].y), std::fabs(q[1].x - q[0].x),
                      std::fabs(q[2].y - q[0].y)};
  if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return;
  int flip = SDL_FLIP_NONE;
  // Mirrored only when position and texture run in opposite directions. If both run backwards, the
  // two reversals cancel and no flip is needed.
  if ((q[1].x < q[0].x) != (q[1].u < q[0].u)) flip |= SDL_FLIP_HORIZONTAL;
  if ((q[2].y < q[0].y) != (q[2].v < q[0].v)) flip |= SDL_FLIP_VERTICAL;
  SDL_SetTextureColorMod(texture, q[0].r, q[0].g, q[0].b);
  SDL_SetTextureAlphaMod(texture, q[0].a);
  SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  // The colour and alpha factors stay on the texture, so they are put back to neutral for later
  // draws.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
}

// The list only grows, because the indices of a quad do not depend on how many follow. Quad 2
// starts at vertex 8 and gets 8, 9, 10, 9, 11, 10. The pointer holds until a later call enlarges
// the list.
const int* SdlRenderBackend::quadIndices(int quads) {
  const size_t needed = static_cast<size_t>(quads) * 6;
  if (indices_.size() < needed) {
    const size_t have = indices_.size() / 6;
    indices_.resize(needed);
    for (size_t q = have; q < static_cast<size_t>(quads); ++q) {
      const int b = static_cast<int>(q * 4);
      int* i = &indices_[q * 6];
      i[0] = b;
      i[1] = b + 1;
      i[2] = b + 2;
      i[3] = b + 1;
      i[4] = b + 3;
      i[5] = b + 2;
    }
  }
  return indices_.data();
}

void SdlRenderBackend::drawFiltered() {
  // A wavy horizontal displacement in thin strips plus a faint colour split:
  // the strips go out as one batch of quads, the two tinted copies as another.
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const int strip = 4;
  // The largest shift in pixels: a strength of 0.1 moves strips by up to 6 pixels either way.
  const float amp = strength_ * 60.0f;
  const float phase = frame_ * 0.15f;
  const float w = static_cast<float>(width_), hgt = static_cast<float>(height_);
  auto quad = [this, w, hgt](float dx, float y0, float y1, float x0, float x1, uint8_t r, uint8_t g, uint8_t b) {
    const float v0 = y0 / hgt, v1 = y1 / hgt;
    filterQuads_.push_back({x0 + dx, y0, r, g, b, 255, x0 / w, v0});
    filterQuads_.push_back({x1 + dx, y0, r, g, b, 255, x1 / w, v0});
    filterQuads_.push_back({x0 + dx, y1, r, g, b, 255, x0 / w, v1});
    filterQuads_.push_back({x1 + dx, y1, r, g, b, 255, x1 / w, v1});
  };
  filterQuads_.clear();
  for (int y = 0; y < height_; y += strip) {
    // The last strip may be shorter: a height of 10 gives strips of 4, 4 and 2.
    const int h = std::min(strip, height_ - y);
    // Rounded to whole pixels, so the strips are shifted without being resampled between pixels.
    const float dx = static_cast<float>(std::lround(std::sin(phase + y * 0.045f) * amp));
    quad(dx, static_cast<float>(y), static_cast<float>(y + h), 0, w, 255, 255, 255);
  }
  drawTarget(SDL_BLENDMODE_NONE);
  if (split_ > 0) {
    // At least one pixel, so a small split still shows; 0.01 gives 3 pixels.
    const float off = static_cast<float>(std::max(1, static_cast<int>(std::lround(split_ * 300.0f))));
    filterQuads_.clear();
    // A dim red copy to the right and a dim blue one to the left are added over the picture, so
    // colour fringes appear at edges.
    quad(off, 0, hgt, 0, w, 70, 0, 0);
    quad(-off, 0, hgt, 0, w, 0, 0, 70);
    drawTarget(SDL_BLENDMODE_ADD);
  }
}

void SdlRenderBackend::drawTarget(int blendMode) {
  SDL_SetTextureBlendMode(target_, static_cast<SDL_BlendMode>(blendMode));
  SDL_SetTextureColorMod(target_, 255, 255, 255);
  geometry(target_, filterQuads_.data(), static_cast<int>(filterQuads_.size()));
  ++filterDraws_;
}

void SdlRenderBackend::endFrame() {
  // Counted anew each frame: 0 without the filter, 1 for the strips, 2 with the colour split.
  // RenderContext adds it to its own count.
  filterDraws_ = 0;
  if (filter_ && target_) drawFiltered();
  // Read before presenting, since SDL does not promise the back buffer's contents afterwards. The
  // request covers one frame; kept_ then holds that picture until another is asked for.
  if (keepNext_) {
    kept_.width = width_;
    kept_.height = height_;
    kept_.rgba.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    SDL_Rect r{0, 0, width_, height_};
    SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ABGR8888, kept_.rgba.data(), width_ * 4);
    keepNext_ = false;
  }
  SDL_RenderPresent(renderer_);
}

bool SdlRenderBackend::readPixels(PixelBuffer& out) {
  if (kept_.empty()) return false;
  out = kept_;
  return true;
}

void SdlRenderBackend::setScreenFilter(bool enabled, float strength, float split) {
  filter_ = enabled;
  strength_ = strength;
  split_ = split;
}

}  // namespace platform
