#pragma once
#include <memory>
#include <vector>

#include "platform/render/Vertex.h"

namespace platform {

class Texture;
enum class BlendMode : uint8_t;

// Quads sharing one texture and blend mode, drawn with one call. Every four
// vertices form one quad (0-1-2, 1-3-2).
struct RenderBatch {
  std::shared_ptr<Texture> texture;
  BlendMode blend;
  std::vector<Vertex> vertices;
};

}  // namespace platform
