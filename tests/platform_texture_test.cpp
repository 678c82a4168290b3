// A texture's pixels: dropped after upload only when they can be made again.
#include <gtest/gtest.h>

#include "WhiteTexture.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/render/RenderContext.h"
#include "platform/render/SoftwareRenderBackend.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureRegion.h"

namespace {

platform::PixelBuffer red(int w, int h) {
  platform::PixelBuffer p;
  p.width = w;
  p.height = h;
  p.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < p.rgba.size(); i += 4) p.rgba[i] = p.rgba[i + 3] = 255;
  return p;
}

// The middle pixel of a software-drawn frame with the texture stretched over it.
uint32_t drawnMiddle(const std::shared_ptr<platform::Texture>& texture) {
  platform::TextureRegion region;
  region.texture = texture;
  region.rect = {0, 0, float(texture->width()), float(texture->height())};
  region.frameWidth = region.rect.width;
  region.frameHeight = region.rect.height;
  auto image = platform::Image::create(region);
  image->setScale(8);
  auto stage = std::make_shared<platform::Stage>();
  stage->resize(32, 32, 32);
  stage->addChild(image);
  platform::SoftwareRenderBackend backend;
  platform::RenderContext context(&backend);
  stage->render(context);
  platform::PixelBuffer out;
  if (!backend.readPixels(out)) return 0;
  const uint8_t* px = out.at(16, 16);
  return uint32_t(px[0] << 16 | px[1] << 8 | px[2]);
}

}  // namespace

TEST(Texture, ReleasedPixelsComeBackFromTheSourceOnlyWhenAsked) {
  int made = 0;
  auto texture = platform::Texture::createWithSource(red(4, 4), [&made] {
    ++made;
    return red(4, 4);
  });
  texture->releasePixels();
  EXPECT_FALSE(texture->holdsPixels());
  EXPECT_EQ(texture->width(), 4);
  EXPECT_EQ(texture->height(), 4);
  EXPECT_EQ(made, 0);

  // A back end that needs them later reads the same picture.
  EXPECT_EQ(drawnMiddle(texture), 0xFF0000u);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(drawnMiddle(texture), 0xFF0000u);
  EXPECT_EQ(made, 1) << "made again once, then kept";

  // A source that gives another size gives nothing: the texture draws nothing.
  auto changed = platform::Texture::createWithSource(red(4, 4), [] { return red(2, 2); });
  changed->releasePixels();
  EXPECT_TRUE(changed->pixels().empty());
  EXPECT_EQ(changed->width(), 4);
}

TEST(Texture, WithoutASourceThePixelsStay) {
  auto texture = makeTexture(4, 4);
  texture->releasePixels();
  EXPECT_TRUE(texture->holdsPixels());
  EXPECT_EQ(texture->pixels().rgba.size(), 4u * 4 * 4);
  EXPECT_EQ(drawnMiddle(texture), 0xFFFFFFu);
}
