/*
 * Builds each icon as one Shape by joining, cutting and turning simple outlines. Most are laid out
 * on a grid of 24 steps across the side s, with u as one step, so they scale as a whole and
 * offsets read as grid positions from the centre (cx, cy). The y axis points down, so negative
 * offsets are above the centre. Parts that belong together overlap a little to join without a
 * seam, and the order of unite and subtract matters, as a part added after a cut stays whole.
 */
#include "IconShapes.h"

#include <cmath>

namespace uiart {

namespace {
constexpr float kPi = 3.14159265358979f;
}

// With s = 48, u is 2 and the body starts 20 units left of the centre. The cone starts 1u inside
// the body's right edge, so the two join. Both waves share a centre on the cone's mouth, and their
// angles run evenly to both sides of 0, so they bulge to the right.
Shape IconShapes::speaker(float cx, float cy, float s) {
  const float u = s / 24;
  Shape body = Shape::roundRect(cx - 10 * u, cy - 4 * u, 6 * u, 8 * u, 1 * u);
  Shape cone =
      Shape::polygon(
          {{cx - 5 * u, cy - 4 * u}, {cx + 1 * u, cy - 10 * u}, {cx + 1 * u, cy + 10 * u}, {cx - 5 * u, cy + 4 * u}})
          .grown(0.5f * u);
  Shape wave1 = Shape::arc(cx + 1 * u, cy, 5 * u, 2.4f * u, -0.9f, 0.9f);
  Shape wave2 = Shape::arc(cx + 1 * u, cy, 9.5f * u, 2.4f * u, -0.95f, 0.95f);
  return body.unite(cone).unite(wave1).unite(wave2);
}

// The bars run from -8u to -2u and from 2u to 8u, which leaves a gap of 4u around the centre.
Shape IconShapes::pause(float cx, float cy, float s) {
  const float u = s / 24;
  return Shape::roundRect(cx - 8 * u, cy - 9 * u, 6 * u, 18 * u, 1.5f * u)
      .unite(Shape::roundRect(cx + 2 * u, cy - 9 * u, 6 * u, 18 * u, 1.5f * u));
}

Shape IconShapes::grid(float cx, float cy, float s) {
  const float u = s / 24, k = 8.5f * u, g = 1.5f * u;
  Shape out;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      out = out.unite(Shape::roundRect(cx - k - g + i * (k + 2 * g), cy - k - g + j * (k + 2 * g), k, k, 2 * u));
    }
  }
  return out;
}

Shape IconShapes::loop(float cx, float cy, float s) {
  const float u = s / 24, r = 8 * u, t = 3 * u;
  // The second arc is the first moved by half a turn. Each spans 0.8 pi, which leaves two gaps of
  // 0.2 pi, about 5u along the circle, for the arrow heads.
  Shape a = Shape::arc(cx, cy, r, t, kPi * 1.05f, kPi * 1.85f + kPi * 0.0f);
  Shape b = Shape::arc(cx, cy, r, t, kPi * 0.05f, kPi * 0.85f);
  // Arrow heads at the ends of both arcs, pointing along the turn.
  auto head = [&](float ang) {
    // The middle of the head's base sits on the arc's end; the tip lies 5.5u further along the
    // tangent and the base reaches 5u to either side of the arc.
    const float hx = cx + std::cos(ang) * r, hy = cy + std::sin(ang) * r;
    const float tx = -std::sin(ang), ty = std::cos(ang);  // clockwise tangent
    const float nx = std::cos(ang), ny = std::sin(ang);
    const float len = 5.5f * u, wid = 5 * u;
    return Shape::polygon(
        {{hx + tx * len, hy + ty * len}, {hx + nx * wid, hy + ny * wid}, {hx - nx * wid, hy - ny * wid}});
  };
  return a.unite(b).unite(head(kPi * 1.85f)).unite(head(kPi * 0.85f));
}

Shape IconShapes::fist(float cx, float cy, float s) {
  const float u = s / 24;
  Shape palm = Shape::roundRect(cx - 8 * u, cy - 3 * u, 15 * u, 12 * u, 3 * u);
  Shape fingers;
  for (int i = 0; i < 4; ++i) {
    // The fingers are 3.9u apart but 3.6u wide, so a slit of 0.3u shows between them above the
    // palm. They reach down to the centre line, 3u into the palm, so that their rounded lower ends
    // are hidden.
    fingers = fingers.unite(Shape::roundRect(cx - 8 * u + i * 3.9f * u, cy - 9 * u, 3.6f * u, 9 * u, 1.8f * u));
  }
  // Only the left end shows in the outline, since it starts 1u outside the palm's left edge; the
  // rest merges with the palm.
  Shape thumb = Shape::segment({cx - 9 * u, cy + 1 * u}, {cx + 1 * u, cy - 1.5f * u}, 4 * u);
  Shape wrist = Shape::roundRect(cx - 6 * u, cy + 7 * u, 11 * u, 5 * u, 1 * u);
  return palm.unite(fingers).unite(thumb).unite(wrist);
}

// The waist starts 1u above the bottom of the top part, and the foot 1u above the bottom of the
// waist, so the three form one outline. Growing comes after the union, so it thickens that outline
// as a whole.
Shape IconShapes::anvil(float cx, float cy, float s) {
  const float u = s / 24;
  Shape top = Shape::polygon({{cx - 12 * u, cy - 6 * u},
                              {cx + 11 * u, cy - 6 * u},
                              {cx + 11 * u, cy - 1 * u},
                              {cx + 5 * u, cy + 1 * u},
                              {cx - 4 * u, cy + 1 * u},
                              {cx - 8 * u, cy - 2 * u},
                              {cx - 12 * u, cy - 3 * u}});
  Shape waist = Shape::polygon(
      {{cx - 3 * u, cy + 0 * u}, {cx + 4 * u, cy + 0 * u}, {cx + 3 * u, cy + 5 * u}, {cx - 2 * u, cy + 5 * u}});
  Shape foot = Shape::polygon(
      {{cx - 7 * u, cy + 9 * u}, {cx - 3 * u, cy + 4 * u}, {cx + 4 * u, cy + 4 * u}, {cx + 8 * u, cy + 9 * u}});
  return top.unite(waist).unite(foot).grown(0.4f * u);
}

Shape IconShapes::hammer(float cx, float cy, float s) {
  const float u = s / 24;
  Shape head = Shape::roundRect(cx - 8 * u, cy - 10 * u, 12 * u, 6 * u, 1 * u);
  Shape handle = Shape::segment({cx - 2 * u, cy - 5 * u}, {cx + 6 * u, cy + 9 * u}, 3 * u);
  // The pivot is the centre of the head's own rectangle, so the head tilts in place and still
  // covers the upper end of the handle.
  return head.rotated(0.5f, cx - 2 * u, cy - 7 * u).unite(handle);
}

// Here s is the length of the bars and t their thickness, both in units. The horizontal bar is the
// same as in minus(), so the two signs line up when drawn with the same values.
Shape IconShapes::plus(float cx, float cy, float s, float t) {
  return Shape::roundRect(cx - s / 2, cy - t / 2, s, t, t / 3)
      .unite(Shape::roundRect(cx - t / 2, cy - s / 2, t, s, t / 3));
}

Shape IconShapes::minus(float cx, float cy, float s, float t) {
  return Shape::roundRect(cx - s / 2, cy - t / 2, s, t, t / 3);
}

// The shaft is 6u high and the head 16u, with the tip at 10u before the outline grows by 0.5u. The
// outline is symmetric about cy, and downArrow() reuses it.
Shape IconShapes::arrow(float cx, float cy, float s) {
  const float u = s / 24;
  return Shape::polygon({{cx - 10 * u, cy - 3 * u},
                         {cx + 1 * u, cy - 3 * u},
                         {cx + 1 * u, cy - 8 * u},
                         {cx + 10 * u, cy},
                         {cx + 1 * u, cy + 8 * u},
                         {cx + 1 * u, cy + 3 * u},
                         {cx - 10 * u, cy + 3 * u}})
      .grown(0.5f * u);
}

Shape IconShapes::door(float cx, float cy, float s) {
  const float u = s / 24;
  // The frame is a box with a half circle on top: the rectangle keeps only the part of the circle
  // above its centre at -3u, and the box starts at -6u to overlap it. The leaf repeats this with
  // radius 5.5u instead of 8u, so the sides and arch of the frame are 2.5u thick.
  Shape frame =
      Shape::roundRect(cx - 8 * u, cy - 6 * u, 16 * u, 17 * u, 0.5f * u)
          .unite(Shape::circle(cx, cy - 3 * u, 8 * u).intersect(Shape::rect(cx - 8 * u, cy - 12 * u, 16 * u, 9 * u)));
  Shape leaf =
      Shape::roundRect(cx - 5.5f * u, cy - 3 * u, 11 * u, 12 * u, 0.5f * u)
          .unite(Shape::circle(cx, cy - 3 * u, 5.5f * u).intersect(Shape::rect(cx - 6 * u, cy - 9 * u, 12 * u, 6 * u)));
  // The knob lies inside the opening, so it must be added after the leaf is cut out.
  return frame.subtract(leaf).unite(Shape::circle(cx + 3 * u, cy + 3 * u, 1.3f * u));
}

Shape IconShapes::trash(float cx, float cy, float s) {
  const float u = s / 24;
  // The bin starts at -5u and the lid ends at -6u, so a gap of 1u keeps them apart.
  Shape bin = Shape::polygon(
      {{cx - 7 * u, cy - 5 * u}, {cx + 7 * u, cy - 5 * u}, {cx + 5.5f * u, cy + 11 * u}, {cx - 5.5f * u, cy + 11 * u}});
  Shape lid = Shape::roundRect(cx - 9 * u, cy - 9 * u, 18 * u, 3 * u, 1 * u);
  Shape knob = Shape::roundRect(cx - 3 * u, cy - 11.5f * u, 6 * u, 3 * u, 1 * u);
  Shape slots;
  for (int i = -1; i <= 1; ++i) {
    // The slots are 3.2u apart at the top and 2.6u at the bottom, following the bin's narrowing
    // sides.
    slots = slots.unite(Shape::segment({cx + i * 3.2f * u, cy - 2 * u}, {cx + i * 2.6f * u, cy + 8 * u}, 1.4f * u));
  }
  return bin.subtract(slots).unite(lid).unite(knob);
}

Shape IconShapes::screen(float cx, float cy, float s) {
  const float u = s / 24;
  // The inner rectangle is 2.5u inside the outer one on all four sides, which gives an even frame.
  // The stand begins at the frame's lower edge.
  Shape outer = Shape::roundRect(cx - 11 * u, cy - 8 * u, 22 * u, 14 * u, 2 * u);
  Shape inner = Shape::roundRect(cx - 8.5f * u, cy - 5.5f * u, 17 * u, 9 * u, 1 * u);
  Shape stand =
      Shape::polygon(
          {{cx - 2 * u, cy + 6 * u}, {cx + 2 * u, cy + 6 * u}, {cx + 3 * u, cy + 9 * u}, {cx - 3 * u, cy + 9 * u}})
          .unite(Shape::roundRect(cx - 6 * u, cy + 8.5f * u, 12 * u, 2 * u, 1 * u));
  return outer.subtract(inner).unite(stand);
}

Shape IconShapes::waves(float cx, float cy, float s) {
  const float u = s / 24;
  Shape out;
  for (int row = -1; row <= 1; row += 2) {
    std::vector<Point> pts;
    const float y = cy + row * 2.2f * u;
    for (int i = 0; i <= 12; ++i) {
      const float x = cx - 6.5f * u + i * (13 * u / 12);
      // Thirteen points make twelve short strokes across 13u. The sine runs through 10.8 radians,
      // about 1.7 waves, and adding row to its phase keeps the two lines from being copies of each
      // other.
      pts.push_back({x, y + std::sin(i * 0.9f + row) * 1.3f * u});
    }
    for (size_t i = 1; i < pts.size(); ++i) out = out.unite(Shape::segment(pts[i - 1], pts[i], 1.5f * u));
  }
  return out;
}

Shape IconShapes::shakeLines(float cx, float cy, float s) {
  const float u = s / 24;
  Shape out;
  for (int side = -1; side <= 1; side += 2) {
    for (int i = 0; i < 2; ++i) {
      // The lines stand 13.5u and 17u from the centre, outside the square of side s that ends at
      // 12u, which leaves the square free for another icon. The outer ones are shorter, 4u against
      // 6u.
      const float x = cx + side * (13.5f + i * 3.5f) * u;
      const float h = (6 - i * 2) * u;
      out = out.unite(Shape::segment({x, cy - 1 * u - h / 2}, {x, cy - 1 * u + h / 2}, 1.8f * u));
    }
  }
  return out;
}

Shape IconShapes::phone(float cx, float cy, float s) {
  const float u = s / 24;
  Shape body = Shape::roundRect(cx - 7 * u, cy - 11 * u, 14 * u, 22 * u, 2.5f * u);
  // The cut leaves a rim of 2u at the sides, 3u at the top and 4u at the bottom.
  Shape glass = Shape::roundRect(cx - 5 * u, cy - 8 * u, 10 * u, 15 * u, 0.8f * u);
  return body.subtract(glass).unite(Shape::circle(cx, cy + 9 * u, 0.9f * u));
}

Shape IconShapes::play(float cx, float cy, float s) {
  const float u = s / 24;
  return Shape::polygon({{cx - 6 * u, cy - 8 * u}, {cx + 8 * u, cy}, {cx - 6 * u, cy + 8 * u}}).grown(1 * u);
}

// With y pointing down a positive angle turns clockwise, so a quarter turn takes the tip from
// right to bottom.
Shape IconShapes::downArrow(float cx, float cy, float s) { return arrow(cx, cy, s).rotated(kPi / 2, cx, cy); }

Shape IconShapes::check(float cx, float cy, float s) {
  const float u = s / 24;
  // Both strokes use the point (-2u, 6u), which closes the corner of the tick.
  return Shape::segment({cx - 8 * u, cy}, {cx - 2 * u, cy + 6 * u}, 4 * u)
      .unite(Shape::segment({cx - 2 * u, cy + 6 * u}, {cx + 9 * u, cy - 7 * u}, 4 * u));
}

// Vertices alternate between the outer and inner radius, starting straight up and moved clockwise
// by turn, in radians. With 5 points there are 10 vertices, pi / 5 or 36 degrees apart.
Shape IconShapes::star(float cx, float cy, float outer, float inner, int points, float turn) {
  std::vector<Point> pts;
  for (int i = 0; i < points * 2; ++i) {
    const float a = turn - kPi / 2 + i * kPi / points;
    const float r = i % 2 == 0 ? outer : inner;
    pts.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
  }
  return Shape::polygon(std::move(pts));
}

Shape IconShapes::drop(float cx, float cy, float s) {
  const float u = s / 24;
  const float r = 7 * u;
  Shape ball = Shape::circle(cx, cy + 4 * u, r);
  // The base corners lie on the ball: at 2.5u above its centre a circle of radius 7u is about
  // 6.54u wide to each side, close to 0.93 * 7u = 6.51u. Moving the base or changing r alone would
  // leave a step at the join.
  Shape tip = Shape::polygon({{cx, cy - 11 * u}, {cx + r * 0.93f, cy + 1.5f * u}, {cx - r * 0.93f, cy + 1.5f * u}});
  return ball.unite(tip);
}

Shape IconShapes::chest(float cx, float cy, float s) {
  const float u = s / 24;
  Shape body = Shape::roundRect(cx - 11 * u, cy - 2 * u, 22 * u, 12 * u, 1.5f * u);
  // The rectangle ends at -2u, the centre of the ellipse and the top of the body, so only the
  // upper half of the ellipse is kept.
  Shape lid =
      Shape::ellipse(cx, cy - 2 * u, 11 * u, 7 * u).intersect(Shape::rect(cx - 11 * u, cy - 10 * u, 22 * u, 8 * u));
  return body.unite(lid);
}

Shape IconShapes::skull(float cx, float cy, float s) {
  const float u = s / 24;
  Shape head =
      Shape::circle(cx, cy - 2 * u, 9 * u).unite(Shape::roundRect(cx - 5.5f * u, cy + 2 * u, 11 * u, 8 * u, 2 * u));
  Shape eyes =
      Shape::circle(cx - 3.6f * u, cy - 1 * u, 2.6f * u).unite(Shape::circle(cx + 3.6f * u, cy - 1 * u, 2.6f * u));
  Shape nose = Shape::polygon({{cx, cy + 2 * u}, {cx + 1.5f * u, cy + 4.5f * u}, {cx - 1.5f * u, cy + 4.5f * u}});
  // These are the gaps: three slots, 1u wide, that run to the jaw's lower edge at 10u and leave
  // four teeth between and beside them.
  Shape teeth;
  for (int i = -1; i <= 1; ++i)
    teeth = teeth.unite(Shape::rect(cx + i * 2.6f * u - 0.5f * u, cy + 6.5f * u, 1 * u, 3.5f * u));
  return head.subtract(eyes).subtract(nose).subtract(teeth);
}

Shape IconShapes::sword(float cx, float cy, float s) {
  const float u = s / 24;
  Shape blade = Shape::polygon({{cx - 1.6f * u, cy + 3 * u},
                                {cx - 1.6f * u, cy - 8 * u},
                                {cx, cy - 11 * u},
                                {cx + 1.6f * u, cy - 8 * u},
                                {cx + 1.6f * u, cy + 3 * u}});
  Shape guard = Shape::roundRect(cx - 6 * u, cy + 3 * u, 12 * u, 2.4f * u, 1 * u);
  Shape grip = Shape::rect(cx - 1.1f * u, cy + 5 * u, 2.2f * u, 4.5f * u);
  Shape pommel = Shape::circle(cx, cy + 10.5f * u, 1.8f * u);
  // The sword is laid out upright with its tip at the top, so the parts need only simple offsets.
  // Turning the joined shape last swings the tip to the top right and keeps the parts aligned.
  return blade.unite(guard).unite(grip).unite(pommel).rotated(kPi / 4, cx, cy);
}

}  // namespace uiart
