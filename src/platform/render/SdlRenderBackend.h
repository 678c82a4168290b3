#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderBackend.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Window;

namespace platform {

// Draws batches with SDL's renderer for the window (GPU when there is one).
class SdlRenderBackend : public RenderBackend {
 public:
  // Renders into the window (GPU when available).
  static std::unique_ptr<SdlRenderBackend> forWindow(SDL_Window* window, std::string* error);
  ~SdlRenderBackend() override;

  void beginFrame(int pixelWidth, int pixelHeight) override;
  void drawQuads(const Texture& texture, BlendMode blend, const Vertex* vertices, int vertexCount) override;
  void endFrame() override;
  void prepare(const Texture& texture) override { upload(texture); }
  bool readPixels(PixelBuffer& out) override;
  void setScreenFilter(bool enabled, float strength, float split) override;
  int lastFrameOwnDrawCalls() const override { return filterDraws_; }

  // Keep a copy of the next finished frame for readPixels.
  void keepNextFrame() { keepNext_ = true; }
  const char* rendererName() const;

 private:
  SdlRenderBackend() = default;
  SDL_Texture* upload(const Texture& texture);
  void drawFiltered();
  // Draws filterQuads_ from the filter's target in one call (an SDL_BlendMode).
  void drawTarget(int blendMode);
  // Draws quads of four vertices with SDL. SDL's software renderer copies the
  // upright ones as rectangles, its fastest way, and fills the others in
  // pieces its triangle filler can take (see QuadSplitter).
  void geometry(SDL_Texture* texture, const Vertex* vertices, int vertexCount);
  void triangles(SDL_Texture* texture, const Vertex* vertices, int vertexCount);
  // Whether a quad is an upright rectangle of whole texels in one colour (of a tw x th texture).
  static bool copiesAsRect(const Vertex* quad, int tw, int th);
  void copyRect(SDL_Texture* texture, const Vertex* quad, int tw, int th);
  // Indices for `quads` quads of four vertices each (0-1-2, 1-3-2).
  const int* quadIndices(int quads);
  SDL_Renderer* renderer_ = nullptr;
  bool software_ = false;  // SDL's own software renderer
  std::vector<Vertex> pieces_;
  SDL_Texture* target_ = nullptr;  // screen filter
  int targetW_ = 0, targetH_ = 0;
  int width_ = 0, height_ = 0;
  bool filter_ = false;
  float strength_ = 0, split_ = 0;
  int frame_ = 0;
  bool keepNext_ = false;
  PixelBuffer kept_;
  std::unordered_map<uint64_t, SDL_Texture*> textures_;
  std::vector<int> indices_;
  std::vector<Vertex> filterQuads_;
  int filterDraws_ = 0;
  int releaseListener_ = 0;
};

}  // namespace platform
