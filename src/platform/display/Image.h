#pragma once
#include <memory>

#include "platform/display/DisplayObject.h"
#include "platform/render/TextureRegion.h"

namespace platform {

// A picture of the atlas (or any texture region) in the display tree. Its
// size in units is the region's canvas size divided by its pixel density.
class Image : public DisplayObject {
 public:
  explicit Image(TextureRegion region) : region_(std::move(region)) {}
  static std::shared_ptr<Image> create(TextureRegion region) { return std::make_shared<Image>(std::move(region)); }

  const TextureRegion& region() const { return region_; }

  Rect localBounds() const override { return {0, 0, region_.width(), region_.height()}; }
  void render(RenderContext& context, const Matrix& toTarget, float parentAlpha) override;

 private:
  TextureRegion region_;
};

}  // namespace platform
