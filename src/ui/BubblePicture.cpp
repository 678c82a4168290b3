/*
 * Cuts the picture into three rows of five pieces and lays them out in a new container. One cursor
 * walks the source (sx, sy) and another the result (dx, dy), so each piece starts exactly where
 * its grown neighbour ends.
 */
#include "ui/BubblePicture.h"

#include <algorithm>

#include "platform/display/Image.h"

std::shared_ptr<platform::Container> BubblePicture::make(const platform::TextureRegion& picture, float width,
                                                         float height) {
  auto out = std::make_shared<platform::Container>();
  const float pw = picture.width(), ph = picture.height();
  width = std::max(width, pw);
  height = std::max(height, ph);
  // The two stretches across (either side of the tail) share the extra width.
  const float stretchX = (pw - 2 * kCap - kTailWidth) / 2;
  // A picture 100 wide asked for at 160 has stretches of 22 that each grow by 30, so their scaleX
  // is 52 / 22.
  const float growX = (width - pw) / 2;
  const float cols[] = {kCap, stretchX, kTailWidth, stretchX, kCap};
  const float colGrow[] = {0, growX, 0, growX, 0};
  // Both stretches are divisors below, so the picture must be wider than 56 and taller than 44
  // units.
  const float stretchY = ph - kCap - kBottom;
  const float rows[] = {kCap, stretchY, kBottom};
  const float rowGrow[] = {0, height - ph, 0};
  float sy = 0, dy = 0;
  for (int r = 0; r < 3; ++r) {
    float sx = 0, dx = 0;
    for (int c = 0; c < 5; ++c) {
      auto piece = platform::Image::create(platform::subRegion(picture, {sx, sy, cols[c], rows[r]}));
      piece->x = dx;
      piece->y = dy;
      piece->scaleX = (cols[c] + colGrow[c]) / cols[c];
      piece->scaleY = (rows[r] + rowGrow[r]) / rows[r];
      out->addChild(piece);
      sx += cols[c];
      dx += cols[c] + colGrow[c];
    }
    sy += rows[r];
    dy += rows[r] + rowGrow[r];
  }
  return out;
}
