/*
 * Paints a stone wall and the pictures built on it. stoneWall lays blocks row by row, with sizes,
 * tones and cracks taken from hashes of row and column, then darkens the edges. bloodRed and
 * splash take a finished wall, so it has to be made first; bloodRed recolours it through its
 * pixels, and splash draws it as the ground for light, text and the sponsor canvas.
 */
#include "Backdrops.h"

#include <cmath>

#include "Noise.h"

namespace uiart {

Canvas Backdrops::stoneWall(const PictureRecipe& pic, float density) const {
  const float w = pic.width, h = pic.height;
  Canvas c(w, h, density);
  const Noise noise(0xB10C5u);
  // Mortar.
  c.fill(Shape::rect(0, 0, w, h), Color::hex(0x07080B));
  // Courses of blocks of varying width; every other course is offset.
  const float course = 46;
  int row = 0;
  for (float y = -8; y < h; y += course, ++row) {
    // Moves the start of the row left by a hashed amount, so the joints shift from row to row.
    float x = -noise.hash(row, 99) * 60;
    for (int col = 0; x < w; ++col) {
      const float bw = 58 + noise.hash(col, row) * 46;
      const float tone = 0.42f + noise.hash(col + 31, row + 7) * 0.24f;
      const float gap = 2.2f;
      const Shape block =
          Shape::roundRect(x + gap, y + gap, bw - 2 * gap, course - 2 * gap, 5 + noise.hash(col, row + 3) * 4);
      c.fill(block, kit_.stonePaint(static_cast<uint32_t>(row * 131 + col * 7 + 1), tone));
      c.bevel(block, 6, Color::hex(0xAAB8D8, 0.09f), Color::hex(0x000000, 0.55f));
      // An occasional crack.
      if (noise.hash(col + 5, row + 11) < 0.3f) {
        const float cx = x + bw * (0.3f + 0.4f * noise.hash(col, row + 17)), cy = y + course * 0.3f;
        Point a{cx, cy};
        Shape crack;
        // Four segments joined end to end; the intersection below keeps them 3 units inside the
        // edge of the block.
        for (int k = 0; k < 4; ++k) {
          const Point b{a.x + (noise.hash(col * 3 + k, row) - 0.5f) * 14, a.y + 4 + noise.hash(col, row * 3 + k) * 4};
          crack = crack.unite(Shape::segment(a, b, 0.9f));
          a = b;
        }
        c.fill(crack.intersect(block.grown(-3)), Color::hex(0x000000, 0.5f));
      }
      x += bw;
    }
  }
  // Vignette and a cool tint.
  c.multiply(Paint([=](float x, float y) {
    const float dx = (x - w / 2) / (w * 0.62f), dy = (y - h * 0.4f) / (h * 0.8f);
    // Brightest around the middle, at 40 percent of the height. At the left edge on that height dx
    // is about -0.81, so v is 1.05 - 0.585, about 0.46.
    const float v = std::clamp(1.05f - (dx * dx + dy * dy) * 0.9f, 0.25f, 1.0f);
    return Color{v * 0.92f, v * 0.96f, v * 1.0f, 1};
  }));
  return c;
}

Canvas Backdrops::bloodRed(const Canvas& wall) const {
  // Keep the light and dark of the stone, move its colour to a deep red.
  Canvas out(wall.width(), wall.height(), wall.density());
  const float d = wall.density();
  out.fill(Shape::rect(0, 0, wall.width(), wall.height()), Paint([&wall, d](float x, float y) {
             // Canvas units times density give pixels, and min keeps the last column and row in
             // range.
             const Color s = wall.pixel(std::min(wall.pixelWidth() - 1, static_cast<int>(x * d)),
                                        std::min(wall.pixelHeight() - 1, static_cast<int>(y * d)));
             const float l = std::clamp((s.r * 0.3f + s.g * 0.5f + s.b * 0.2f) * 3.0f, 0.0f, 1.0f);
             const Color dark = Color::hex(0x1A0204), mid = Color::hex(0x8E0E16), light = Color::hex(0xFF6A50);
             // Both halves give mid at l = 0.55, so the two ramps meet without a seam. A grey of
             // 0.1 gives l = 0.3, a little over halfway from dark to mid.
             return l < 0.55f ? dark.mix(mid, l / 0.55f) : mid.mix(light, (l - 0.55f) / 0.45f);
           }));
  return out;
}

Canvas Backdrops::splash(const PictureRecipe& pic, const Canvas& wall, const Canvas& sponsor) const {
  const Palette& p = kit_.palette();
  const float w = pic.width, h = pic.height;
  Canvas c(w, h, wall.density());
  c.draw(wall, 0, 0);
  // Warm torchlight around the name.
  const float cy = 190;
  c.fill(c.mask(Shape::ellipse(w / 2, cy, w * 0.42f, 150), 110), Color::hex(0xFFB050, 0.18f));
  // This dark patch lies over the glow and under the label, so the order of these calls matters.
  c.fill(c.mask(Shape::ellipse(w / 2, cy, w * 0.36f, 90), 40), Color::hex(0x000000, 0.45f));
  kit_.goldLabel(c, pic.get("title", "Marrowdeep"), w / 2, cy, 118, Align::Center, w - 120, 4, 1);
  kit_.label(c, pic.get("subtitle", "an idle dungeon crawl"), w / 2, cy + 78, 24, Align::Center, Paint(p.ivory),
             w - 200, 1.6f, 1.5f);
  const float sx = (w - sponsor.width()) / 2, sy = 345;
  kit_.label(c, pic.get("presented", "presented by"), w / 2, sy - 12, 13, Align::Center,
             Paint(p.ivory.withAlpha(0.85f)), w, 1.0f, 0.8f);
  c.draw(sponsor, sx, sy);
  return c;
}

}  // namespace uiart
