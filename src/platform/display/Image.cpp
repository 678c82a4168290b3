#include "platform/display/Image.h"

#include "platform/render/RenderContext.h"

namespace platform {

void Image::render(RenderContext& context, const Matrix& toTarget, float parentAlpha) {
  const float a = parentAlpha * alpha;
  // Not into a cache: it may be drawn later at any opacity.
  const bool opaque = solid && blendMode == BlendMode::Normal && region_.opaque && a >= 1 && !context.capturing();
  context.drawRegion(region_, toTarget, a, color, opaque ? BlendMode::None : blendMode);
}

}  // namespace platform
