/*
 * Checks that a TextureAtlas turns an XML description into named regions, and that an Image built
 * from a region has the right size, corners and texture coordinates. The cases share one small
 * description with a plain, a trimmed and a double-density picture, over a 64 x 32 texture made
 * for each atlas. Drawing is checked through the vertices captured from a RenderContext, so the
 * pixels themselves do not matter. Broken descriptions must leave the atlas not ok, with an error
 * text that points at the cause.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WhiteTexture.h"
#include "platform/display/Image.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureAtlas.h"

namespace {

using platform::Image;
using platform::Matrix;
using platform::RenderBatch;
using platform::RenderContext;
using platform::Texture;
using platform::TextureAtlas;
using platform::Vertex;

// A 64 x 32 atlas: a full 16 x 16 floor tile, a trimmed enemy picture and a
// picture made for a screen of twice the density.
constexpr const char* kAtlasXml = R"(<?xml version="1.0" encoding="utf-8"?>
<TextureAtlas imagePath="atlas.png">
  <SubTexture name="floor/bog_green0" x="0" y="0" width="16" height="16"/>
  <SubTexture name="floor/bog_green1" x="16" y="0" width="16" height="16"/>
  <SubTexture name="enemies/rat/idle" x="32" y="0" width="10" height="12"
              frameX="3" frameY="2" frameWidth="16" frameHeight="16"/>
  <SubTexture name="hiDensity" x="0" y="16" width="32" height="16" scale="2"/>
</TextureAtlas>)";

// Draws an image and returns its quad's vertices, in object units.
std::vector<Vertex> drawn(Image& img) {
  // The context collects its batches here between beginCapture and endCapture, so the vertices are
  // read only after the capture has ended. They are then joined in drawing order, which makes one
  // image four vertices.
  std::vector<RenderBatch> out;
  RenderContext ctx;
  ctx.beginCapture(&out);
  img.render(ctx, Matrix{}, 1);
  ctx.endCapture();
  std::vector<Vertex> vs;
  for (const auto& b : out) vs.insert(vs.end(), b.vertices.begin(), b.vertices.end());
  return vs;
}

TEST(TextureAtlas, ReadsNamedRectanglesWithDefaultsForFrameAndScale) {
  auto tex = makeTexture(64, 32);
  TextureAtlas atlas(tex, kAtlasXml);
  ASSERT_TRUE(atlas.ok()) << atlas.error();
  EXPECT_EQ(atlas.size(), 4u);
  EXPECT_EQ(atlas.texture(), tex);

  const auto& tile = atlas.region("floor/bog_green1");
  ASSERT_TRUE(tile.valid());
  EXPECT_EQ(tile.texture, tex);
  EXPECT_EQ(tile.name, "floor/bog_green1");
  EXPECT_FLOAT_EQ(tile.rect.x, 16);
  EXPECT_FLOAT_EQ(tile.rect.width, 16);
  // This entry has no frame attributes: the offset falls back to 0 and the canvas to the
  // rectangle's own 16 x 16.
  EXPECT_FLOAT_EQ(tile.frameX, 0);
  EXPECT_FLOAT_EQ(tile.frameWidth, 16);
  EXPECT_FLOAT_EQ(tile.frameHeight, 16);
  EXPECT_FLOAT_EQ(tile.scale, 1);

  EXPECT_TRUE(atlas.has("enemies/rat/idle"));
  // has() wants the complete name, while names() below takes a prefix; "floor/bog_green" is only
  // the start of two names.
  EXPECT_FALSE(atlas.has("floor/bog_green"));
  EXPECT_FALSE(atlas.region("nope").valid());
  EXPECT_EQ(atlas.names("floor/"), (std::vector<std::string>{"floor/bog_green0", "floor/bog_green1"}));
  EXPECT_EQ(atlas.names("wall/"), std::vector<std::string>{});
  EXPECT_EQ(atlas.names().size(), 4u);
}

TEST(TextureAtlas, TrimmedPicturesKeepTheirCanvasAndDrawAtTheirOffset) {
  TextureAtlas atlas(makeTexture(64, 32), kAtlasXml);
  ASSERT_TRUE(atlas.ok()) << atlas.error();
  Image rat(atlas.region("enemies/rat/idle"));
  // The size is that of the 16 x 16 canvas, not of the 10 x 12 stored pixels, so layout does not
  // change when a picture is trimmed.
  EXPECT_FLOAT_EQ(rat.width(), 16);
  EXPECT_FLOAT_EQ(rat.height(), 16);

  auto vs = drawn(rat);
  ASSERT_EQ(vs.size(), 4u);
  // Top-left and bottom-right corners: the trimmed 10 x 12 pixels at (3, 2).
  EXPECT_FLOAT_EQ(vs[0].x, 3);
  EXPECT_FLOAT_EQ(vs[0].y, 2);
  EXPECT_FLOAT_EQ(vs[3].x, 13);
  EXPECT_FLOAT_EQ(vs[3].y, 14);
  EXPECT_FLOAT_EQ(vs[0].u, 32.0f / 64);
  EXPECT_FLOAT_EQ(vs[0].v, 0);
  // The right edge is the rectangle's x plus its stored width, 32 + 10 = 42, over the texture
  // width of 64. The canvas plays no part in the texture coordinates.
  EXPECT_FLOAT_EQ(vs[3].u, 42.0f / 64);
  EXPECT_FLOAT_EQ(vs[3].v, 12.0f / 32);

  // Mirroring about the centre keeps the picture on its canvas.
  rat.alignPivotCenter();
  // With the pivot at 8, the canvas runs from -8 to 8 before and after mirroring. Bounds taken
  // from the stored pixels alone would start at 3 - 8 = -5 and be 10 wide.
  rat.scaleX = -1;
  EXPECT_FLOAT_EQ(rat.bounds(nullptr).x, -8);
  EXPECT_FLOAT_EQ(rat.bounds(nullptr).width, 16);
}

TEST(TextureAtlas, ScaleIsThePictureDensity) {
  TextureAtlas atlas(makeTexture(64, 32), kAtlasXml);
  ASSERT_TRUE(atlas.ok()) << atlas.error();
  Image img(atlas.region("hiDensity"));
  // The size in object units is the pixel size divided by the scale: 32 / 2 = 16 and 16 / 2 = 8.
  EXPECT_FLOAT_EQ(img.width(), 16);
  EXPECT_FLOAT_EQ(img.height(), 8);
  auto vs = drawn(img);
  ASSERT_EQ(vs.size(), 4u);
  EXPECT_FLOAT_EQ(vs[3].x, 16);
  EXPECT_FLOAT_EQ(vs[3].y, 8);
  // All 32 x 16 pixels are still sampled.
  EXPECT_FLOAT_EQ(vs[3].u, 32.0f / 64);
  EXPECT_FLOAT_EQ(vs[0].v, 16.0f / 32);
  EXPECT_FLOAT_EQ(vs[3].v, 1);
}

// `errorMentions` is a part the error text must contain: the offending picture's name where it has
// one, otherwise a word for what is wrong.
struct BadAtlasCase {
  const char* what;
  const char* xml;
  const char* errorMentions;
};

TEST(TextureAtlas, RejectsBrokenDescriptionsAndRectanglesOutsideTheTexture) {
  // The two edge cases overshoot a 64 x 32 texture by a little: 60 + 8 = 68 to the right and 30 +
  // 4 = 34 at the bottom.
  const BadAtlasCase cases[] = {
      {"unclosed element", R"(<TextureAtlas><SubTexture name="a" x="0" y="0" width="4" height="4">)", "XML"},
      {"not XML at all", "floor/a 0 0 4 4", "XML"},
      {"empty", "", "XML"},
      {"wrong root", R"(<Atlas><SubTexture name="a" x="0" y="0" width="4" height="4"/></Atlas>)", "TextureAtlas"},
      {"past the right edge",
       R"(<TextureAtlas><SubTexture name="wide" x="60" y="0" width="8" height="4"/></TextureAtlas>)", "wide"},
      {"past the bottom edge",
       R"(<TextureAtlas><SubTexture name="tall" x="0" y="30" width="4" height="4"/></TextureAtlas>)", "tall"},
      {"negative position",
       R"(<TextureAtlas><SubTexture name="neg" x="-1" y="0" width="4" height="4"/></TextureAtlas>)", "neg"},
      {"negative size",
       R"(<TextureAtlas><SubTexture name="inside-out" x="8" y="8" width="-4" height="4"/></TextureAtlas>)",
       "inside-out"},
      {"no name", R"(<TextureAtlas><SubTexture x="0" y="0" width="4" height="4"/></TextureAtlas>)", "picture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextureAtlas atlas(makeTexture(64, 32), c.xml);
    EXPECT_FALSE(atlas.ok());
    EXPECT_NE(atlas.error().find(c.errorMentions), std::string::npos) << atlas.error();
  }

  // Without a texture even a valid description is refused, and a default-made atlas is not ok
  // either.
  TextureAtlas noTexture(nullptr, kAtlasXml);
  EXPECT_FALSE(noTexture.ok());
  EXPECT_FALSE(noTexture.error().empty());
  EXPECT_FALSE(TextureAtlas().ok());

  // A picture that exactly fills the texture is fine.
  TextureAtlas exact(makeTexture(64, 32),
                     R"(<TextureAtlas><SubTexture name="all" x="0" y="0" width="64" height="32"/></TextureAtlas>)");
  // Here x + width equals the texture width, so the limit itself has to be allowed.
  EXPECT_TRUE(exact.ok()) << exact.error();
}

}  // namespace
