#include "platform/display/Image.h"

#include "platform/render/RenderContext.h"

namespace platform {

void Image::render(RenderContext& context, const Matrix& toTarget, float parentAlpha) {
  const float a = parentAlpha * alpha;
  // Full opacity is what reaches the quad: an alpha that rounds to 255 (fades
  // ease towards 1 without quite getting there). Not into a cache: it may be
  // drawn later at any opacity.
  const bool full = a * 255.0f + 0.5f >= 255.0f;
  const bool opaque = solid && blendMode == BlendMode::Normal && region_.opaque && full && !context.capturing();
  context.drawRegion(region_, toTarget, a, color, opaque ? BlendMode::None : blendMode);
}

}  // namespace platform
