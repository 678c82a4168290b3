#pragma once
#include <cstdint>
#include <string_view>

#include "Canvas.h"
#include "Palette.h"
#include "TextRenderer.h"

namespace uiart {

// The building blocks of the interface look, shared by every picture: stone
// slabs, brass frames, recessed wells, studs, embossed emblems and lettering.
class UiKit {
 public:
  UiKit(const Palette& palette, const TextRenderer& text) : palette_(palette), text_(text) {}

  const Palette& palette() const { return palette_; }
  const TextRenderer& text() const { return text_; }

  // Stone texture: blue-grey (or `base` when given) with soft mottling and
  // fine grit; `tone` scales its brightness.
  Paint stonePaint(uint32_t seed, float tone = 1, Color base = {0, 0, 0, 0}) const;
  // Polished brass from top (light) to bottom (dark) between y0 and y1.
  Paint goldPaint(float y0, float y1) const;

  // A stone slab with bevelled edges and a dark rim.
  void stone(Canvas& c, const Shape& shape, uint32_t seed, float tone = 1) const;
  // A brass band `thickness` wide just inside `outer`, with a dark rim both sides.
  void goldFrame(Canvas& c, const Shape& outer, float thickness) const;
  // A framed stone panel: drop shadow, brass frame and stone inside.
  void panel(Canvas& c, float x, float y, float w, float h, float radius, float frame, uint32_t seed, float tone = 1,
             Color base = {0, 0, 0, 0}) const;
  // A dark recess sunk into the surface.
  void well(Canvas& c, const Shape& shape, float depth = 2.5f, Color base = {0, 0, 0, 0}) const;
  // A round brass stud.
  void stud(Canvas& c, float cx, float cy, float r) const;
  // Studs in the four corners of a rectangle, `inset` from its edges.
  void cornerStuds(Canvas& c, float x, float y, float w, float h, float inset, float r) const;
  // A raised emblem: soft shadow, dark outline, fill and bevel.
  void emblem(Canvas& c, const Shape& shape, const Paint& fill, float outline = 1.2f) const;

  // Lettering with a dark outline and a soft shadow. `cy` is the middle of the
  // capital letters; the size shrinks when the text is wider than `maxWidth`.
  void label(Canvas& c, std::string_view text, float x, float cy, float size, Align align, const Paint& fill,
             float maxWidth = 1e9f, float outline = 1.2f, float tracking = 0) const;
  // Lettering in brass with a bevel, for titles and headings.
  void goldLabel(Canvas& c, std::string_view text, float x, float cy, float size, Align align, float maxWidth = 1e9f,
                 float outline = 1.6f, float tracking = 0) const;

 private:
  const Palette& palette_;
  const TextRenderer& text_;
};

}  // namespace uiart
