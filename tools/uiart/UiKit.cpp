/*
 * Paints the materials and building blocks of the interface: stone, gold frames, panels, wells,
 * studs, emblems and lettering. Each method layers its work back to front on the caller's canvas,
 * so the order of the fill and bevel calls decides what remains visible. The larger pieces build
 * on the smaller ones, with stonePaint() and goldPaint() giving the colour at each point. The kit
 * itself holds only the palette and the text renderer, and drawing changes neither the palette nor
 * any layout kept between calls.
 */
#include "UiKit.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"

namespace uiart {

Paint UiKit::stonePaint(uint32_t seed, float tone, Color base) const {
  // Alpha is the switch: a base with zero alpha means the palette's three stone colours, otherwise
  // light and dark are derived from the base.
  const bool custom = base.a > 0;
  const Color stone = custom ? base : palette_.stone;
  const Color light = custom ? base.scaled(1.45f) : palette_.stoneLight;
  const Color dark = custom ? base.scaled(0.6f) : palette_.stoneDark;
  // The closure holds copies of the colours and the noise, so the paint does not refer back to the
  // kit. The same seed and position give the same stone.
  return Paint([=, noise = Noise(seed)](float x, float y) {
    const float mottle = noise.fractal(x / 9.0f, y / 9.0f, 4);
    // Grit is constant over squares of 1 / 1.6 = 0.625 units, which is one pixel at a density of
    // 1.6.
    const float grit = noise.hash(static_cast<int>(std::floor(x * 1.6f)), static_cast<int>(std::floor(y * 1.6f)));
    // The further mottle lies from 0.5, the stronger the mix: 0.7 goes 0.18 of the way to light,
    // 0.3 as far to dark.
    Color c = stone.mix(mottle > 0.5f ? light : dark, std::abs(mottle - 0.5f) * 0.9f);
    c = c.scaled((0.94f + grit * 0.12f) * tone);
    return c;
  });
}

Paint UiKit::goldPaint(float y0, float y1) const {
  return Paint::linear(0, y0, 0, y1,
                       {{0.0f, palette_.goldLight},
                        {0.35f, palette_.gold},
                        {0.55f, palette_.goldDark.mix(palette_.gold, 0.4f)},
                        {0.75f, palette_.gold},
                        {1.0f, palette_.goldDark}});
}

void UiKit::stone(Canvas& c, const Shape& shape, uint32_t seed, float tone) const {
  // The grown outline goes down first, and the stone then covers all but a rim of 0.8 units.
  c.fill(shape.grown(0.8f), palette_.outline);
  c.fill(shape, stonePaint(seed, tone));
  c.bevel(shape, 3.5f, Color::hex(0xFFFFFF, 0.22f), Color::hex(0x000000, 0.45f));
}

void UiKit::goldFrame(Canvas& c, const Shape& outer, float thickness) const {
  const Shape inner = outer.grown(-thickness);
  const Shape band = outer.subtract(inner);
  const Shape::Bounds& b = outer.bounds();
  // The dark ring reaches 0.9 units past the gold on both sides. With a thickness of 4 it is 5.8
  // wide, and the gold then covers the middle 4.
  c.fill(outer.grown(0.9f).subtract(inner.grown(-0.9f)), palette_.outline);
  c.fill(band, goldPaint(b.y0, b.y1));
  c.bevel(band, std::max(1.0f, thickness * 0.45f), palette_.goldLight.withAlpha(0.85f),
          palette_.goldDeep.withAlpha(0.75f));
}

void UiKit::panel(Canvas& c, float x, float y, float w, float h, float radius, float frame, uint32_t seed, float tone,
                  Color base) const {
  const Shape outer = Shape::roundRect(x, y, w, h, radius);
  const Shape inner = outer.grown(-frame);
  c.fill(inner, stonePaint(seed, tone, base));
  c.bevel(inner, 4.0f, Color::hex(0x000000, 0.55f), Color::hex(0xFFFFFF, 0.10f), false);
  // The frame comes last so that its inner outline covers the edge of the stone.
  goldFrame(c, outer, frame);
}

void UiKit::well(Canvas& c, const Shape& shape, float depth, Color base) const {
  const Color fill = base.a > 0 ? base : palette_.recess;
  c.fill(shape, fill);
  c.bevel(shape, depth, Color::hex(0x000000, 0.8f), Color::hex(0x8090B0, 0.28f), true);
}

void UiKit::stud(Canvas& c, float cx, float cy, float r) const {
  const Shape s = Shape::circle(cx, cy, r);
  c.fill(s.grown(0.7f), palette_.outline);
  // The highlight sits up and to the left of the centre. The far rim is about 1.53 r away from it,
  // just inside the gradient's 1.6 r, so the stud is darkest at the lower right.
  c.fill(s, Paint::radial(cx - r * 0.35f, cy - r * 0.4f, r * 1.6f,
                          {{0.0f, palette_.goldLight}, {0.45f, palette_.gold}, {1.0f, palette_.goldDeep}}));
}

// inset runs from each edge to a stud's centre, so it must be at least r for the studs to stay
// inside the box.
void UiKit::cornerStuds(Canvas& c, float x, float y, float w, float h, float inset, float r) const {
  stud(c, x + inset, y + inset, r);
  stud(c, x + w - inset, y + inset, r);
  stud(c, x + inset, y + h - inset, r);
  stud(c, x + w - inset, y + h - inset, r);
}

void UiKit::emblem(Canvas& c, const Shape& shape, const Paint& fill, float outline) const {
  // Shadow and outline both use the grown shape, so the shadow starts from the visible edge and
  // not from under the outline.
  c.shadow(shape.grown(outline), 0.6f, 1.2f, 1.2f, Color::hex(0x000000, 0.55f));
  c.fill(shape.grown(outline), palette_.outline);
  c.fill(shape, fill);
  c.bevel(shape, 1.6f, Color::hex(0xFFFFFF, 0.55f), Color::hex(0x000000, 0.35f));
}

void UiKit::label(Canvas& c, std::string_view text, float x, float cy, float size, Align align, const Paint& fill,
                  float maxWidth, float outline, float tracking) const {
  // Fitting comes first because the cap height, and with it the baseline, depends on the final
  // size.
  const float s = text_.fit(text, size, maxWidth, tracking);
  // cy is the middle of the capitals: with cy = 50 and a cap height of 14 the baseline lies at 57.
  // Descenders are not counted.
  const float baseline = cy + text_.capHeight(s) / 2;
  const Mask body = text_.mask(c, text, x, baseline, s, align, tracking);
  // The rim is the whole glyph grown by outline, so the body has to be painted after it. Without
  // an outline the drop shadow is left out too.
  if (outline > 0) {
    // Masks are measured in pixels, hence the factors of density: at 1.6 the shadow moves down by
    // 2 whole pixels.
    const Mask rim = text_.mask(c, text, x, baseline, s, align, tracking, outline);
    c.fill(rim.blurred(1.2f * c.density()).shifted(0, static_cast<int>(std::lround(c.density()))),
           Color::hex(0x000000, 0.5f));
    c.fill(rim, palette_.outline.withAlpha(0.92f));
  }
  c.fill(body, fill);
}

void UiKit::goldLabel(Canvas& c, std::string_view text, float x, float cy, float size, Align align, float maxWidth,
                      float outline, float tracking) const {
  const float s = text_.fit(text, size, maxWidth, tracking);
  const float cap = text_.capHeight(s);
  const float baseline = cy + cap / 2;
  const Mask body = text_.mask(c, text, x, baseline, s, align, tracking);
  const Mask rim = text_.mask(c, text, x, baseline, s, align, tracking, outline);
  c.fill(rim.blurred(1.5f * c.density()).shifted(0, static_cast<int>(std::lround(1.5f * c.density()))),
         Color::hex(0x000000, 0.6f));
  c.fill(rim, palette_.outline);
  // The gradient spans the capitals plus one unit on each side, 42 to 58 for cy = 50 and a cap
  // height of 14, so short and tall text both show the full range of gold.
  c.fill(body, goldPaint(cy - cap / 2 - 1, cy + cap / 2 + 1));
  // The bevel grows with the lettering but not below 1: size 30 at density 1.6 gives 2.4, while
  // size 10 would give 0.8 and is raised to 1.
  c.bevel(body, std::max(1.0f, s * 0.05f * c.density()), palette_.goldLight.withAlpha(0.8f),
          palette_.goldDeep.withAlpha(0.6f));
}

}  // namespace uiart
