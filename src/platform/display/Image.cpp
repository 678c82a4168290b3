/*
 * Draws the image's texture region under the given transform, multiplying its opacity into the
 * parent's.
 */
#include "platform/display/Image.h"

#include "platform/render/RenderContext.h"

namespace platform {

void Image::render(RenderContext& context, const Matrix& toTarget, float parentAlpha) {
  context.drawRegion(region_, toTarget, parentAlpha * alpha, color, blendMode);
}

}  // namespace platform
