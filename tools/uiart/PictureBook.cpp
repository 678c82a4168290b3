/*
 * Paints the named pictures of the interface atlas, each by its own painter method. A call to draw
 * makes a canvas of the recipe's size, looks the recipe's name up in the painter table and lets
 * that painter fill the canvas. Painters work in units, layer their shapes from back to front, and
 * take panels, wells, emblems and lettering from the shared UiKit. Textures are seeded from the
 * picture's name, so a picture keeps the same stone from run to run. Texts come from the recipe,
 * mostly with a built-in fallback.
 */
#include "PictureBook.h"

#include <cmath>
#include <sstream>

#include "IconShapes.h"
#include "Noise.h"

namespace uiart {

namespace {

// Used for angles in radians. With y growing downwards, a turn by -kPi / 2 swings a shape that
// points right to point up.
constexpr float kPi = 3.14159265358979f;
// An option button's lamp: its radius, and its centre's distance from the button's right end.
constexpr float kLampRadius = 5, kLampFromRight = 15;

// The 32-bit FNV-1a hash of the name, used as a texture seed. It depends on the bytes alone,
// unlike std::hash, whose result may differ between standard libraries. Renaming a picture
// therefore also changes its stone pattern.
uint32_t seedOf(const std::string& name) {
  uint32_t h = 2166136261u;
  // The cast matters where char is signed: a byte above 127 would be sign-extended and flip the
  // upper 24 bits too. The multiplication wraps modulo 2^32, which is well defined for unsigned
  // numbers.
  for (char ch : name) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
  return h;
}

Paint solid(Color c) { return Paint(c); }

}  // namespace

PictureBook::PictureBook(const UiKit& kit) : kit_(kit) {
  // The keys must match the recipe names exactly, as draw looks them up by equality. Two names may
  // share a painter, as lifeBar and lifeBarBig do, because painters read the size from the canvas.
  painters_ = {
      {"tapPowerBg", &PictureBook::tapPowerBg},
      {"autoSell", &PictureBook::autoSell},
      {"soundBtn", &PictureBook::soundBtn},
      {"pauseBtn", &PictureBook::pauseBtn},
      {"moreGames", &PictureBook::moreGames},
      {"autoBtn", &PictureBook::autoBtn},
      {"sponsor", &PictureBook::sponsor},
      {"title", &PictureBook::title},
      {"tap", &PictureBook::tap},
      {"storeAndroid", &PictureBook::storeAndroid},
      {"storeIos", &PictureBook::storeIos},
      {"exit", &PictureBook::exit},
      {"shader", &PictureBook::shader},
      {"screenshake", &PictureBook::screenshake},
      {"inventoryPause", &PictureBook::inventoryPause},
      {"optionLamp", &PictureBook::optionLamp},
      {"delete", &PictureBook::deleteSave},
      {"statsBtn", &PictureBook::statsBtn},
      {"statsPanel", &PictureBook::statsPanel},
      {"confirm", &PictureBook::confirm},
      {"ceiling", &PictureBook::ceiling},
      {"lifeBarBg", &PictureBook::lifeBarBg},
      {"lifeBar", &PictureBook::lifeBar},
      {"lifeBarBig", &PictureBook::lifeBar},
      {"experienceBar", &PictureBook::experienceBar},
      {"emptyItem", &PictureBook::emptyItem},
      {"bgInventory", &PictureBook::bgInventory},
      {"inventoryBtn", &PictureBook::inventoryBtn},
      {"combinatorIcon", &PictureBook::combinatorIcon},
      {"combinator", &PictureBook::combinator},
      {"bgStats", &PictureBook::bgStats},
      {"bgExtendedStats", &PictureBook::bgExtendedStats},
      {"bgInfo", &PictureBook::bgInfo},
      {"tooltipBg", &PictureBook::tooltipBg},
      {"bgWallet", &PictureBook::bgWallet},
      {"glove", &PictureBook::glove},
      {"bullet/snowflake", &PictureBook::snowflake},
      {"bullet/blood", &PictureBook::blood},
      {"bullet/fire", &PictureBook::fire},
  };
}

// Returns the table's keys in the container's own order, so the list follows the table without
// separate upkeep.
std::vector<std::string> PictureBook::names() const {
  std::vector<std::string> out;
  for (const auto& [name, painter] : painters_) out.push_back(name);
  return out;
}

// A name without a painter is not reported: the canvas comes back at the right size with nothing
// painted on it. A caller that needs to tell the two cases apart can compare against names().
Canvas PictureBook::draw(const PictureRecipe& pic, float density) const {
  Canvas c(pic.width, pic.height, density);
  auto it = painters_.find(pic.name);
  // The table holds pointers to member functions, so the call has to be bound to this object with
  // ->*.
  if (it != painters_.end()) (this->*(it->second))(c, pic);
  return c;
}

// ---------------------------------------------------------------------------
// Shared pieces

void PictureBook::button(Canvas& c, float x, float y, float w, float h, float radius, uint32_t seed, float tone,
                         Color base) const {
  // The shadow goes down first so that the panel covers all but its lower edge. It falls 1.2 units
  // and blurs by 1.5, so callers leave free space under the face; most pass a height of h - 2.5
  // from y 0.5, which ends the face at h - 2.
  c.shadow(Shape::roundRect(x, y, w, h, radius), 0, 1.2f, 1.5f, Color::hex(0x000000, 0.5f));
  kit_.panel(c, x, y, w, h, radius, 2.6f, seed, tone, base);
}

// The icon must already be placed in canvas coordinates. Its own bounds set the span of the gold
// gradient, so a small icon gets the same range from light to dark as a large one.
void PictureBook::iconButton(Canvas& c, const PictureRecipe& pic, const Shape& icon) const {
  const float w = c.width(), h = c.height();
  button(c, 1, 0.5f, w - 2, h - 2.5f, 9, seedOf(pic.name));
  kit_.emblem(c, icon, kit_.goldPaint(icon.bounds().y0, icon.bounds().y1));
}

// Layout from the left: a round socket with the icon, the label, and optionally a lamp. The icon
// is not moved here, so callers must centre it on the socket themselves, at x = 5 + 0.34h and y =
// (h - 2) / 2 + 0.5. A change to the socket's place or size has to be repeated in those callers.
void PictureBook::textButton(Canvas& c, const PictureRecipe& pic, const Shape& icon, const Paint& iconFill, bool lamp,
                             Color base) const {
  const float w = c.width(), h = c.height();
  button(c, 1, 0.5f, w - 2, h - 2.5f, 10, seedOf(pic.name), 1, base);
  // Close to the middle of the face rather than of the picture, since the bottom 2 units belong to
  // the shadow: h = 40 gives 19.5.
  const float cy = (h - 2) / 2 + 0.5f;
  const float socket = h * 0.34f;
  kit_.well(c, Shape::circle(5 + socket, cy, socket), 2.2f);
  kit_.emblem(c, icon, iconFill, 1.0f);
  float right = w - 10;
  if (lamp) {
    // The option's lamp, unlit: the game lays the lit one (optionLamp) over it while the option is on.
    const float gx = w - kLampFromRight, r = kLampRadius;
    kit_.well(c, Shape::circle(gx, cy, r + 1.5f), 1.2f);
    // The highlight sits up and to the left of the centre. The geometry has to stay equal to that
    // in optionLamp, or the light would jump when the lit lamp is laid over this one.
    c.fill(Shape::circle(gx, cy, r), Paint::radial(gx - 1.5f, cy - 1.8f, r * 1.7f,
                                                   {{0.0f, Color::hex(0x4A505C)},
                                                    {0.35f, kit_.palette().stoneDark},
                                                    {1.0f, kit_.palette().outline}}));
    // The label ends 7 units before the lamp. With w = 160 the lamp's centre is at 145 and the
    // label's right limit at 133, against 150 without a lamp.
    right = gx - r - 7;
  }
  // The socket ends at 5 + 2 * socket, so this leaves 5 units of air. For h = 40 the socket's
  // radius is 13.6 and the label starts at 37.2; with a lamp and w = 160 it is centred at 85.1 and
  // may be 95.8 wide.
  const float left = 10 + socket * 2;
  lines(c, pic.get("label"), (left + right) / 2, cy, pic.height * 0.34f, Align::Center, solid(kit_.palette().ivory),
        right - left);
}

// The lit lamp of an option that is on, with its glow, in the middle of the picture.
void PictureBook::optionLamp(Canvas& c, const PictureRecipe&) const {
  // Takes its radius from the same constant as the unlit lamp, so the two discs coincide once
  // their centres do. The glow reaches 3 units past the lamp, so the picture needs at least 16
  // units each way to hold it uncut.
  const float gx = c.width() / 2, cy = c.height() / 2, r = kLampRadius;
  c.fill(Shape::circle(gx, cy, r + 3).grown(0), Paint::radial(gx, cy, r + 4,
                                                              {{0.0f, kit_.palette().emerald.withAlpha(0.35f)},
                                                               {1.0f, kit_.palette().emerald.withAlpha(0)}}));
  c.fill(
      Shape::circle(gx, cy, r),
      Paint::radial(gx - 1.5f, cy - 1.8f, r * 1.7f,
                    {{0.0f, Color::hex(0xDFFFE6)}, {0.35f, kit_.palette().emerald}, {1.0f, Color::hex(0x0E4020)}}));
}

void PictureBook::lines(Canvas& c, const std::string& text, float x, float cy, float size, Align align,
                        const Paint& fill, float maxWidth) const {
  // Splits the text at line breaks and centres the block of rows on cy. A blank row in the middle
  // keeps its place, while a line break at the very end adds no row.
  std::vector<std::string> rows;
  std::stringstream in(text);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  // Besides saving work, this guards the arithmetic below: rows.size() - 1 is unsigned and would
  // wrap to a huge number for an empty list.
  if (rows.empty()) return;
  // One size for every row: the largest that lets the widest row fit.
  float s = size;
  for (const std::string& row : rows) s = std::min(s, kit_.text().fit(row, size, maxWidth));
  // Rows are spaced by the fitted size, not the requested one, so shrunken text also closes up.
  // Two rows at size 10 have a pitch of 10.8 and sit at cy - 5.4 and cy + 5.4.
  const float pitch = s * 1.08f;
  const float first = cy - pitch * (rows.size() - 1) / 2;
  for (size_t i = 0; i < rows.size(); ++i) {
    kit_.label(c, rows[i], x, first + pitch * i, s, align, fill, maxWidth, std::max(0.8f, s * 0.08f));
  }
}

void PictureBook::bar(Canvas& c, float w, float h, Color top, Color mid, Color bottom) const {
  // The bar fills the rectangle from edge to edge with square corners and no rim, so its ends stay
  // straight if only a part of its width is shown. The middle colour lies slightly above half
  // height, at 0.45.
  c.fill(Shape::rect(0, 0, w, h), Paint::linear(0, 0, 0, h, {{0.0f, top}, {0.45f, mid}, {1.0f, bottom}}));
  // A thin shine along the top third.
  c.fill(Shape::rect(0, 0, w, std::max(h * 0.25f, 0.7f)), Color::hex(0xFFFFFF, 0.25f));
}

void PictureBook::chestIcon(Canvas& c, float cx, float cy, float s) const {
  const Palette& p = kit_.palette();
  // The chest is laid out on a grid 24 wide, and u is one grid step: s = 24 gives 1, s = 30 gives
  // 1.25. The outer rim and the shadow are in plain units instead, so the rim stays equally thick
  // at any size.
  const float u = s / 24;
  const Shape body = IconShapes::chest(cx, cy, s);
  c.shadow(body.grown(1.2f), 0.6f, 1.4f, 1.4f, Color::hex(0x000000, 0.6f));
  c.fill(body.grown(1.2f), p.outline);
  c.fill(body,
         Paint::linear(0, cy - 10 * u, 0, cy + 10 * u,
                       {{0.0f, Color::hex(0xA8683A)}, {0.5f, Color::hex(0x7A4524)}, {1.0f, Color::hex(0x4E2A14)}}));
  // Wood planks.
  for (int i = -1; i <= 1; i += 2) {
    // The two seams start at 0.2u above and 7.4u below the centre. The upper one is close under
    // the brass strap, which ends at 1u above the centre.
    c.fill(Shape::rect(cx - 11 * u, cy + i * 3.8f * u + 3.6f * u, 22 * u, 0.7f * u), Color::hex(0x2A160A, 0.7f));
  }
  c.fill(Shape::rect(cx - 11 * u, cy - 2.6f * u, 22 * u, 1.6f * u), kit_.goldPaint(cy - 2.6f * u, cy - 1 * u));
  for (int i = -1; i <= 1; i += 2) {
    // Clipped to the body, so the straps follow its outline instead of sticking out where it
    // curves or narrows.
    const Shape band = Shape::rect(cx + i * 7 * u - 1.3f * u, cy - 10 * u, 2.6f * u, 20 * u).intersect(body);
    c.fill(band, kit_.goldPaint(cy - 10 * u, cy + 10 * u));
  }
  const Shape lock = Shape::roundRect(cx - 2.6f * u, cy - 3.5f * u, 5.2f * u, 6 * u, 1 * u);
  c.fill(lock.grown(0.5f * u), p.outline);
  c.fill(lock, kit_.goldPaint(cy - 3.5f * u, cy + 2.5f * u));
  // The keyhole: a round hole joined with a narrow slot that starts at the hole's centre, so no
  // gap shows between them.
  c.fill(
      Shape::circle(cx, cy - 1.2f * u, 0.8f * u).unite(Shape::rect(cx - 0.35f * u, cy - 1.2f * u, 0.7f * u, 2.2f * u)),
      p.outline);
  // Comes last so that the light and shade of the body's edges also fall on the planks and brass,
  // which ties them into one object.
  c.bevel(body, 1.5f, Color::hex(0xFFFFFF, 0.35f), Color::hex(0x000000, 0.3f));
}

// ---------------------------------------------------------------------------
// HUD

void PictureBook::tapPowerBg(Canvas& c, const PictureRecipe& pic) const {
  const float w = c.width(), h = c.height();
  button(c, 0.5f, 0.5f, w - 1, h - 2, 9, seedOf(pic.name));
  // The fist's socket has a fixed x but a radius that follows the height. The text column starts 4
  // units past it: h = 50 gives r = 15 and a left limit of 40.
  const float sx = 21, sy = (h - 1.5f) / 2, r = h * 0.3f;
  kit_.well(c, Shape::circle(sx, sy, r), 2.5f);
  const Shape fist = IconShapes::fist(sx, sy + 0.5f, r * 1.45f);
  kit_.emblem(c, fist, kit_.goldPaint(sy - r, sy + r), 1.0f);
  const float left = sx + r + 4, right = w - 6;
  kit_.label(c, pic.get("label", "TAP POWER"), (left + right) / 2, 10.5f, 8.5f, Align::Center, kit_.goldPaint(6, 15),
             right - left, 0.9f, 0.4f);
  // The price sits in a recessed plate with an up-arrow at its left.
  const float py = h - 21, ph = 14;
  kit_.well(c, Shape::roundRect(left - 1, py, right - left + 2, ph, 4), 2.0f);
  // The arrow shape points right, as combinator uses it, so a quarter turn about its own centre
  // stands it up. The rest of the plate stays empty; this painter writes no price.
  kit_.emblem(c, IconShapes::arrow(left + 6, py + ph / 2, 9).rotated(-kPi / 2, left + 6, py + ph / 2),
              solid(kit_.palette().emerald), 0.7f);
}

void PictureBook::autoSell(Canvas& c, const PictureRecipe& pic) const {
  const float w = c.width(), h = c.height();
  button(c, 0.5f, 0.5f, w - 1, h - 2, 9, seedOf(pic.name));
  kit_.label(c, pic.get("label", "AUTO SELL"), w / 2, 9, 8, Align::Center, kit_.goldPaint(5, 13), w - 20, 0.9f, 0.4f);
  // The signs share the middle line of the field between them, which runs from y 15 to 34 and so
  // also has its centre at 24.5. Moving one means moving the other.
  const float cy = 24.5f, r = 9;
  for (int side = -1; side <= 1; side += 2) {
    const float cx = side < 0 ? 15 : w - 15;
    kit_.well(c, Shape::circle(cx, cy, r + 0.5f), 1.5f);
    const Shape sign = side < 0 ? IconShapes::minus(cx, cy, 10, 3) : IconShapes::plus(cx, cy, 10, 3);
    kit_.emblem(c, sign, solid(side < 0 ? kit_.palette().bloodLight : kit_.palette().emerald), 0.8f);
  }
  // Leaves 29 units free on each side. The sign wells end 24.5 units from the edge, so 4.5 units
  // of stone remain between; the picture has to be wider than 58 for any field to be left.
  kit_.well(c, Shape::roundRect(29, 15, w - 58, 19, 5), 2.0f);
}

void PictureBook::soundBtn(Canvas& c, const PictureRecipe& pic) const {
  // Raised by 0.8 because the face runs from 0.5 to h - 2, so its middle lies about that much
  // above the picture's middle.
  iconButton(c, pic, IconShapes::speaker(c.width() / 2 + 0.5f, c.height() / 2 - 0.8f, c.width() * 0.6f));
}

void PictureBook::pauseBtn(Canvas& c, const PictureRecipe& pic) const {
  iconButton(c, pic, IconShapes::pause(c.width() / 2, c.height() / 2 - 0.8f, c.width() * 0.55f));
}

void PictureBook::autoBtn(Canvas& c, const PictureRecipe& pic) const {
  const float w = c.width(), h = c.height();
  button(c, 1, 0.5f, w - 2, h - 2.5f, 9, seedOf(pic.name));
  // The loop and the sword share one centre at 0.41h, with the sword at 0.36w fitting inside the
  // loop's 0.56w. That leaves the lower part of the face to the label at 0.79h.
  const Shape loop = IconShapes::loop(w / 2, h * 0.41f, w * 0.56f);
  kit_.emblem(c, loop, kit_.goldPaint(h * 0.15f, h * 0.7f));
  kit_.emblem(c, IconShapes::sword(w / 2, h * 0.41f, w * 0.36f), solid(kit_.palette().ivory), 0.8f);
  kit_.label(c, pic.get("label", "AUTO"), w / 2, h * 0.79f, 8, Align::Center, solid(kit_.palette().ivory), w - 12, 0.9f,
             0.5f);
}

void PictureBook::moreGames(Canvas& c, const PictureRecipe& pic) const {
  const float w = c.width(), h = c.height();
  button(c, 1, 0.5f, w - 2, h - 2.5f, 10, seedOf(pic.name));
  const float cy = (h - 2) / 2 + 0.5f;
  // The grid spans x 10 to 32, and the label gets the space from 36 to w - 8: for w = 160 it is
  // centred at 94 and at most 116 wide. Going through lines allows a label of several rows.
  const Shape icon = IconShapes::grid(21, cy, 22);
  kit_.emblem(c, icon, kit_.goldPaint(cy - 11, cy + 11));
  lines(c, pic.get("label", "More games"), (36 + w - 8) / 2, cy, 15, Align::Center, solid(kit_.palette().ivory),
        w - 8 - 36);
}

// ---------------------------------------------------------------------------
// Title and pause screens

void PictureBook::sponsor(Canvas& c, const PictureRecipe& pic) const {
  const Palette& p = kit_.palette();
  const float w = c.width(), h = c.height();
  const Shape plate = Shape::roundRect(2, 2, w - 4, h - 5, h * 0.22f);
  c.shadow(plate, 0, 2, 3, Color::hex(0x000000, 0.6f));
  c.fill(plate, kit_.stonePaint(seedOf(pic.name), 0.75f));
  // The dark colour is passed as the light and the pale one as the shade, so the top-left edges
  // darken and the plate looks sunk into its gold frame.
  c.bevel(plate.grown(-3), 4, Color::hex(0x000000, 0.5f), Color::hex(0xFFFFFF, 0.1f));
  kit_.goldFrame(c, plate, 3);
  // The lantern: a warm glow in a brass cage.
  const float lx = h * 0.55f, ly = h / 2, lu = h / 80;
  c.fill(Shape::circle(lx, ly + 4 * lu, 30 * lu), Paint::radial(lx, ly + 4 * lu, 30 * lu,
                                                                {{0.0f, Color::hex(0xFFD27A, 0.55f)},
                                                                 {0.5f, Color::hex(0xFF9A30, 0.2f)},
                                                                 {1.0f, Color::hex(0xFF9A30, 0)}}));
  const Shape ring = Shape::arc(lx, ly - 24 * lu, 5 * lu, 2.2f * lu, kPi, 2 * kPi);
  const Shape cap = Shape::polygon({{lx - 9 * lu, ly - 15 * lu},
                                    {lx + 9 * lu, ly - 15 * lu},
                                    {lx + 5 * lu, ly - 22 * lu},
                                    {lx - 5 * lu, ly - 22 * lu}});
  const Shape glass = Shape::roundRect(lx - 8 * lu, ly - 15 * lu, 16 * lu, 27 * lu, 4 * lu);
  const Shape base = Shape::roundRect(lx - 11 * lu, ly + 12 * lu, 22 * lu, 5 * lu, 1.5f * lu);
  kit_.emblem(c, ring.unite(cap).unite(base), kit_.goldPaint(ly - 26 * lu, ly + 18 * lu), 1.2f);
  c.fill(glass.grown(1.2f), p.outline);
  c.fill(glass,
         Paint::radial(lx, ly, 16 * lu,
                       {{0.0f, Color::hex(0xFFF6D0)}, {0.4f, Color::hex(0xFFC65A)}, {1.0f, Color::hex(0xC0561A)}}));
  // Drawn after the glass so that the three bars cross in front of it. They sit at -5.3, 0 and 5.3
  // grid steps, inside the glass, which reaches 8 to either side.
  for (int i = -1; i <= 1; ++i) {
    c.fill(Shape::rect(lx + i * 5.3f * lu - 0.8f * lu, ly - 15 * lu, 1.6f * lu, 27 * lu),
           kit_.goldPaint(ly - 15 * lu, ly + 12 * lu));
  }
  // The text column starts 22 grid steps right of the lantern's axis and stops 12 units before the
  // edge. For h = 80 and w = 300 it starts at 66 and is 222 wide.
  const float tx = lx + 22 * lu, tw = w - tx - 12;
  kit_.goldLabel(c, pic.get("name", "GLOOMLIGHT"), tx + tw / 2, h * 0.42f, h * 0.33f, Align::Center, tw, 1.4f, 0.8f);
  kit_.label(c, pic.get("tagline", "GAMES"), tx + tw / 2, h * 0.72f, h * 0.16f, Align::Center, solid(p.ivory), tw, 1.0f,
             h * 0.05f);
}

void PictureBook::title(Canvas& c, const PictureRecipe& pic) const {
  const Palette& p = kit_.palette();
  const float w = c.width(), h = c.height();
  // A dark haze behind the letters keeps them clear of the busy floor.
  c.fill(c.mask(Shape::ellipse(w / 2, h * 0.45f, w * 0.38f, h * 0.3f), 26), Color::hex(0x000000, 0.5f));
  const float cy = h * 0.40f;
  kit_.goldLabel(c, pic.get("title", "Marrowdeep"), w / 2, cy, h * 0.62f, Align::Center, w - 24, 2.6f, 0.5f);
  // Divider with a gem, then the subtitle.
  const float dy = h * 0.75f;
  // Mirrored by the sign of side: each line is 3.2 thick at 12 units from the middle and tapers to
  // a point at 0.3w. The gap in the middle holds the gem, which reaches 7 units out.
  for (int side = -1; side <= 1; side += 2) {
    const Shape line =
        Shape::polygon({{w / 2 + side * 12, dy - 1.6f}, {w / 2 + side * w * 0.3f, dy}, {w / 2 + side * 12, dy + 1.6f}});
    kit_.emblem(c, line, kit_.goldPaint(dy - 2, dy + 2), 0.9f);
  }
  const Shape gem = Shape::polygon({{w / 2, dy - 7}, {w / 2 + 7, dy}, {w / 2, dy + 7}, {w / 2 - 7, dy}});
  c.fill(gem.grown(1.2f), p.outline);
  c.fill(gem, Paint::radial(w / 2 - 2, dy - 2.5f, 9,
                            {{0.0f, Color::hex(0xFFC0C0)}, {0.4f, p.blood}, {1.0f, Color::hex(0x3A0508)}}));
  c.bevel(gem, 2, Color::hex(0xFFFFFF, 0.5f), Color::hex(0x000000, 0.4f));
  kit_.label(c, pic.get("subtitle", "an idle dungeon crawl"), w / 2, h * 0.9f, h * 0.11f, Align::Center, solid(p.ivory),
             w * 0.7f, 1.1f, 0.6f);
}

void PictureBook::tap(Canvas& c, const PictureRecipe& pic) const {
  const Palette& p = kit_.palette();
  const float w = c.width(), h = c.height();
  c.fill(c.mask(Shape::roundRect(w * 0.08f, h * 0.2f, w * 0.84f, h * 0.6f, h * 0.3f), 8), Color::hex(0x000000, 0.45f));
  const std::string text = pic.get("label", "Tap to play");
  const float size = h * 0.62f;
  kit_.label(
      c, text, w / 2, h / 2, size, Align::Center,
      Paint::linear(0, h * 0.25f, 0, h * 0.75f, {{0.0f, Color::hex(0xFFFFFF)}, {1.0f, p.ivory.mix(p.gold, 0.35f)}}),
      w - 60, 1.8f);
  // Repeats the fitting with the same size and limit given to the label, to learn how wide the
  // text came out. If one call changes, the other must too, or the gems drift off the text's ends.
  // As half is at most (w - 60) / 2, a gem's outer corner stays at least 11 units from the edge.
  const float half = std::min(kit_.text().measure(text, kit_.text().fit(text, size, w - 60)), w - 60) / 2;
  for (int side = -1; side <= 1; side += 2) {
    const float gx = w / 2 + side * (half + 14);
    const Shape gem = Shape::polygon({{gx, h / 2 - 6}, {gx + 5, h / 2}, {gx, h / 2 + 6}, {gx - 5, h / 2}});
    kit_.emblem(c, gem, kit_.goldPaint(h / 2 - 6, h / 2 + 6), 1.0f);
  }
}

void PictureBook::storeBadge(Canvas& c, const PictureRecipe& pic, const Shape& mark, const Paint& markPaint,
                             const char* small, const char* big) const {
  const Palette& p = kit_.palette();
  const float w = c.width(), h = c.height();
  // The phone stands at x 22 with the mark on top of it, so callers must centre the mark there as
  // well. The strings passed in are only fallbacks; the recipe's "small" and "big" entries take
  // precedence.
  button(c, 1, 0.5f, w - 2, h - 2.5f, 9, seedOf(pic.name), 0.6f);
  const float cy = (h - 2) / 2 + 0.5f;
  kit_.emblem(c, IconShapes::phone(22, cy, h * 0.62f), solid(p.ivory), 0.9f);
  kit_.emblem(c, mark, markPaint, 0.7f);
  const float left = 38, right = w - 8;
  kit_.label(c, pic.get("small", small), left, cy - h * 0.18f, h * 0.2f, Align::Left, solid(p.ivory), right - left,
             0.8f, 0.5f);
  kit_.label(c, pic.get("big", big), left, cy + h * 0.15f, h * 0.4f, Align::Left, kit_.goldPaint(cy, cy + h * 0.3f),
             right - left, 1.0f);
}

void PictureBook::storeAndroid(Canvas& c, const PictureRecipe& pic) const {
  // Repeats the centre line used in storeBadge, because the mark is built before the badge knows
  // about it.
  const float cy = (c.height() - 2) / 2 + 0.5f;
  storeBadge(c, pic, IconShapes::play(22, cy - 0.5f, c.height() * 0.28f), solid(kit_.palette().emerald), "GET IT ON",
             "Android");
}

void PictureBook::storeIos(Canvas& c, const PictureRecipe& pic) const {
  const float cy = (c.height() - 2) / 2 + 0.5f;
  storeBadge(c, pic, IconShapes::downArrow(22, cy - 0.5f, c.height() * 0.3f), solid(kit_.palette().mana),
             "DOWNLOAD FOR", "iOS");
}

void PictureBook::exit(Canvas& c, const PictureRecipe& pic) const {
  // Repeats textButton's centre line and socket radius so that the door lands in the middle of the
  // socket. At 1.55r it is smaller than the socket's width of 2r.
  const float h = c.height(), cy = (h - 2) / 2 + 0.5f, r = h * 0.34f;
  textButton(c, pic, IconShapes::door(5 + r, cy, r * 1.55f), kit_.goldPaint(cy - r, cy + r), false);
}

void PictureBook::shader(Canvas& c, const PictureRecipe& pic) const {
  const float h = c.height(), cy = (h - 2) / 2 + 0.5f, r = h * 0.34f;
  const Shape icon = IconShapes::screen(5 + r, cy, r * 1.5f).unite(IconShapes::waves(5 + r, cy - r * 0.1f, r * 1.5f));
  textButton(c, pic, icon, kit_.goldPaint(cy - r, cy + r), true);
}

void PictureBook::screenshake(Canvas& c, const PictureRecipe& pic) const {
  const float h = c.height(), cy = (h - 2) / 2 + 0.5f, r = h * 0.34f;
  // Only the screen is tilted, by about 10 degrees; the shake lines join after the rotation and so
  // keep their own direction.
  const Shape icon = IconShapes::screen(5 + r, cy, r * 1.25f)
                         .rotated(-0.18f, 5 + r, cy)
                         .unite(IconShapes::shakeLines(5 + r, cy, r * 1.25f));
  textButton(c, pic, icon, kit_.goldPaint(cy - r, cy + r), true);
}

void PictureBook::inventoryPause(Canvas& c, const PictureRecipe& pic) const {
  const float h = c.height(), cy = (h - 2) / 2 + 0.5f, r = h * 0.34f;
  // The empty shape leaves the socket free. An emblem takes one paint, while the chest needs
  // several, so it is drawn over the finished button.
  textButton(c, pic, Shape(), kit_.goldPaint(cy - r, cy + r), true);
  chestIcon(c, 5 + r, cy + r * 0.08f, r * 1.45f);
  // A pause badge on the chest's corner.
  const float bx = 5 + r * 1.65f, by = cy - r * 0.55f, br = r * 0.42f;
  c.fill(Shape::circle(bx, by, br).grown(0.9f), kit_.palette().outline);
  c.fill(Shape::circle(bx, by, br), kit_.goldPaint(by - br, by + br));
  c.fill(IconShapes::pause(bx, by, br * 1.5f), kit_.palette().goldDeep);
}

void PictureBook::deleteSave(Canvas& c, const PictureRecipe& pic) const {
  const Palette& p = kit_.palette();
  const float h = c.height(), cy = (h - 2) / 2 + 0.5f, r = h * 0.34f;
  textButton(c, pic, IconShapes::trash(5 + r, cy, r * 1.5f),
             Paint::linear(0, cy - r, 0, cy + r, {{0.0f, p.bloodLight}, {1.0f, p.blood}}), false,
             Color::hex(0x4A2630));  // dark red stone: this one destroys the saved game
}

// Three bars of a chart, rising to the right.
void PictureBook::statsBtn(Canvas& c, const PictureRecipe& pic) const {
  const float h = c.height(), cy = (h - 2) / 2 + 0.5f, r = h * 0.34f;
  // Three bars of 0.5r and two gaps of 0.2r take 1.9r of the socket's width of 2r. The bars share
  // the bottom line, and the tallest is 2r high, equal to the socket.
  const float left = 5, bar = r * 0.5f, gap = r * 0.2f, bottom = cy + r;
  Shape icon = Shape::rect(left, bottom - r * 0.9f, bar, r * 0.9f);
  icon = icon.unite(Shape::rect(left + bar + gap, bottom - r * 1.45f, bar, r * 1.45f));
  icon = icon.unite(Shape::rect(left + 2 * (bar + gap), bottom - r * 2, bar, r * 2));
  textButton(c, pic, icon, kit_.goldPaint(cy - r, cy + r), false);
}

// The statistics panel: a title band over two wells, the counts on the left
// and the deepest floors on the right.
void PictureBook::statsPanel(Canvas& c, const PictureRecipe& pic) const {
  const float w = c.width(), h = c.height();
  // Must come before the wells, since it paints the stone they are sunk into. They start at y 47,
  // some 6 units below the brass rule.
  titledPanel(c, pic, 12, 0.6f);
  kit_.well(c, Shape::roundRect(8, 47, 412, h - 47 - 8, 6), 3);
  // The left well ends at 420, so 8 units of stone separate the two. Only the right one grows with
  // the picture's width, which has to exceed 436.
  kit_.well(c, Shape::roundRect(428, 47, w - 428 - 8, h - 47 - 8, 6), 3);
}

void PictureBook::confirm(Canvas& c, const PictureRecipe& pic) const {
  const Palette& p = kit_.palette();
  const float w = c.width(), h = c.height();
  c.shadow(Shape::roundRect(1, 1, w - 2, h - 3, 10), 0, 2, 3, Color::hex(0x000000, 0.6f));
  kit_.panel(c, 1, 1, w - 2, h - 3, 10, 3, seedOf(pic.name));
  kit_.well(c, Shape::roundRect(8, 8, w - 16, 45, 6), 2.5f);
  const float by = 58, bh = h - 3 - 6 - by;
  // The panel's inner width less 6 at each side and 6 between the buttons, halved. For w = 206
  // each is 93 wide, from 7 to 100 and from 106 to 199, leaving 7 on both sides.
  const float bw = (w - 2 - 6 * 2 - 6) / 2;
  for (int i = 0; i < 2; ++i) {
    const float bx = 7 + i * (bw + 6);
    // Adding 7 + i to the seed gives each button a stone pattern of its own, different from the
    // panel's.
    button(c, bx, by, bw, bh, 8, seedOf(pic.name) + 7 + i);
    const float cy = by + bh / 2 - 0.5f;
    // The cross for "no" is a plus turned by an eighth of a circle about its own centre.
    const Shape icon = i == 0 ? IconShapes::check(bx + 17, cy, 18)
                              : IconShapes::plus(bx + 17, cy, 17, 4.2f).rotated(kPi / 4, bx + 17, cy);
    kit_.emblem(c, icon, solid(i == 0 ? p.emerald : p.bloodLight), 1.0f);
    kit_.label(c, pic.get(i == 0 ? "yes" : "no", i == 0 ? "Yes" : "No"), bx + 31 + (bw - 36) / 2, cy, 17, Align::Center,
               solid(p.ivory), bw - 36, 1.3f);
  }
}

// ---------------------------------------------------------------------------
// World

void PictureBook::ceiling(Canvas& c, const PictureRecipe& pic) const {
  const float w = c.width(), h = c.height();
  const Noise noise(seedOf(pic.name));
  // A shadow that is darkest along the bottom edge and fades out upwards.
  c.fill(Shape::rect(0, 0, w, h), Paint([=](float x, float y) {
           const float t = std::clamp(y / h, 0.0f, 1.0f);
           // Varies the strength between 0.85 and 1.15 in patches about 3 units across, so the
           // shadow is not a flat gradient. Since t is squared, the alpha is about 0.175 at half
           // height and at most about 0.8 at the bottom.
           const float n = 0.85f + 0.3f * noise.value(x / 3.0f, y / 3.0f);
           return Color::hex(0x05060A, std::clamp(t * t * 0.7f * n, 0.0f, 1.0f));
         }));
}

void PictureBook::lifeBarBg(Canvas& c, const PictureRecipe&) const {
  const float w = c.width(), h = c.height();
  c.fill(Shape::rect(0, 0, w, h), Color::hex(0x07080B, 0.9f));
  // The inset leaves a dark rim of 1 unit all round the red trough. Both fills are slightly
  // translucent.
  c.fill(Shape::rect(1, 1, w - 2, h - 2), Color::hex(0x3A1214, 0.95f));
}

void PictureBook::lifeBar(Canvas& c, const PictureRecipe&) const {
  const Palette& p = kit_.palette();
  // Serves both life bar pictures. The lowest colour is the middle one at 55 percent brightness,
  // so a new palette carries through without another constant.
  bar(c, c.width(), c.height(), p.bloodLight, p.blood, p.blood.scaled(0.55f));
}

void PictureBook::experienceBar(Canvas& c, const PictureRecipe&) const {
  const Palette& p = kit_.palette();
  bar(c, c.width(), c.height(), p.manaLight, p.mana, p.mana.scaled(0.55f));
}

// ---------------------------------------------------------------------------
// Inventory, equipment and combining

void PictureBook::emptyItem(Canvas& c, const PictureRecipe&) const {
  const float w = c.width(), h = c.height();
  const Shape slot = Shape::roundRect(1, 1, w - 2, h - 2, 4);
  // The pale rim grows by 0.8 and so fits in the 1 unit left around the slot. Both fills are
  // translucent and let what lies behind an empty slot show through.
  c.fill(slot.grown(0.8f), Color::hex(0x8C98B8, 0.22f));
  c.fill(slot, Color::hex(0x0C0E14, 0.55f));
  c.bevel(slot, 3, Color::hex(0x000000, 0.7f), Color::hex(0xA0B0D0, 0.18f), true);
}

void PictureBook::bgInventory(Canvas& c, const PictureRecipe& pic) const {
  const Palette& p = kit_.palette();
  const float w = c.width(), h = c.height();
  // The panel is 12 units taller than the room it has, so its lower frame and rounded corners fall
  // off the canvas. It ends at h + 12.5, and corners of radius 10 only begin at h + 2.5, so the
  // sides run straight down to the picture's edge.
  kit_.panel(c, 0.5f, 0.5f, w - 1, h + 12, 10, 3.5f, seedOf(pic.name));
  // Faint lines between the cells' columns and rows, pitch 33 from 7.
  for (int col = 1; col < 23; ++col) {
    c.fill(Shape::rect(7 + col * 33 - 0.75f, 8, 0.5f, 98), Color::hex(0x000000, 0.25f));
  }
  // The sell corner: the last cell of the bottom row and the strip below it.
  const float sx = 7 + 22 * 33, sy = 7 + 2 * 33;
  // The box runs from x 731 to 767 and down to h - 1. Its middle is at 749, which is sx + 16, the
  // axis shared by the coin and its caption.
  c.fill(Shape::roundRect(sx - 2, sy - 2, 36, h - sy + 1, 5), Color::hex(0x000000, 0.35f));
  kit_.goldFrame(c, Shape::roundRect(sx - 2, sy - 2, 36, h - sy + 1, 5), 1.6f);
  const Shape coin = Shape::circle(sx + 16, sy + 15, 11);
  c.fill(coin.grown(1.2f), p.outline);
  c.fill(coin, Paint::radial(sx + 12, sy + 11, 16, {{0.0f, p.goldLight}, {0.5f, p.gold}, {1.0f, p.goldDark}}));
  // A circle with a smaller one cut out leaves a ring 1 unit wide, the engraved edge of the coin.
  c.fill(Shape::circle(sx + 16, sy + 15, 8.5f).subtract(Shape::circle(sx + 16, sy + 15, 7.5f)),
         p.goldDeep.withAlpha(0.6f));
  kit_.label(c, "$", sx + 16, sy + 15, 14, Align::Center, solid(p.goldDeep), 20, 0);
  kit_.label(c, pic.get("sell", "SELL ALL"), sx + 16, sy + 38.5f, 6.5f, Align::Center, kit_.goldPaint(sy + 35, sy + 42),
             32, 0.7f, 0.2f);
}

void PictureBook::inventoryBtn(Canvas& c, const PictureRecipe& pic) const {
  const float w = c.width(), h = c.height();
  button(c, 1, 0.5f, w - 2, h - 2.5f, 10, seedOf(pic.name));
  chestIcon(c, w / 2, h / 2 - 0.5f, w * 0.7f);
}

void PictureBook::combinatorIcon(Canvas& c, const PictureRecipe& pic) const {
  const Palette& p = kit_.palette();
  const float w = c.width(), h = c.height(), cx = w / 2, cy = h / 2 - 0.5f;
  // Moved up half a unit and kept small enough that a square picture has 2 units free below for
  // the shadow and 1 above.
  const Shape disc = Shape::circle(cx, cy, w / 2 - 1.5f);
  c.shadow(disc, 0, 1.2f, 1.5f, Color::hex(0x000000, 0.5f));
  // The stone is smaller by 2.6 units, the width of the gold frame, so it fills just the inside of
  // the ring. The bevel has its dark and pale colours exchanged to make the disc look hollow.
  c.fill(disc.grown(-2.6f), kit_.stonePaint(seedOf(pic.name)));
  c.bevel(disc.grown(-2.6f), 4, Color::hex(0x000000, 0.55f), Color::hex(0xFFFFFF, 0.1f));
  kit_.goldFrame(c, disc, 2.6f);
  const Shape anvil = IconShapes::anvil(cx, cy + 4, w * 0.55f);
  kit_.emblem(
      c, anvil,
      Paint::linear(0, cy - 4, 0, cy + 14,
                    {{0.0f, Color::hex(0xC8D2E6)}, {0.5f, Color::hex(0x7A869E)}, {1.0f, Color::hex(0x3A4254)}}));
  kit_.emblem(c, IconShapes::hammer(cx + 1, cy - 4, w * 0.48f), kit_.goldPaint(cy - 16, cy + 4), 1.0f);
  c.fill(IconShapes::star(cx - 9, cy - 9, 4.5f, 1.3f, 4), p.goldLight);
}

void PictureBook::combinator(Canvas& c, const PictureRecipe& pic) const {
  const Palette& p = kit_.palette();
  const float w = c.width(), h = c.height();
  c.shadow(Shape::roundRect(1, 1, w - 2, h - 3, 9), 0, 2, 3, Color::hex(0x000000, 0.6f));
  kit_.panel(c, 1, 1, w - 2, h - 3, 9, 3, seedOf(pic.name));
  kit_.goldLabel(c, pic.get("label", "COMBINE"), w / 2, 15, 11, Align::Center, w - 30, 1.0f, 1.0f);
  // Wells under the three slots at (24, 32), (59, 32) and (123, 32).
  for (float x : {24.0f, 59.0f, 123.0f}) kit_.well(c, Shape::roundRect(x - 1.5f, 30.5f, 35, 35, 5), 2.5f);
  kit_.goldFrame(c, Shape::roundRect(123 - 3.5f, 28.5f, 39, 39, 6.5f), 2);
  // "+" badge on the seam between main and add, arrow towards the result.
  const float by = 48;
  c.fill(Shape::circle(57.5f, by, 6.5f).grown(0.8f), p.outline);
  c.fill(Shape::circle(57.5f, by, 6.5f), kit_.goldPaint(by - 6.5f, by + 6.5f));
  c.fill(IconShapes::plus(57.5f, by, 8, 2.4f), p.goldDeep);
  kit_.emblem(c, IconShapes::arrow(107, by, 22), kit_.goldPaint(by - 8, by + 8), 1.0f);
  // The price row is the buy button.
  const float ry = 69, rh = h - 3 - 4 - ry;
  button(c, 7, ry, w - 14, rh, 8, seedOf(pic.name) + 3, 0.9f);
  // An empty well from x 12 to 104, with the hammer and the caption to its right. The caption is
  // centred at 147 and limited to 34, so it stays between 130 and 164.
  kit_.well(c, Shape::roundRect(12, ry + 4.5f, 92, rh - 9, 5), 2);
  kit_.emblem(c, IconShapes::hammer(119, ry + rh / 2, 17), kit_.goldPaint(ry + 4, ry + rh - 4), 0.9f);
  kit_.label(c, pic.get("buy", "FORGE"), 147, ry + rh / 2, 10.5f, Align::Center, solid(p.ivory), 34, 0.9f, 0.3f);
}

void PictureBook::bgStats(Canvas& c, const PictureRecipe& pic) const {
  const float w = c.width(), h = c.height();
  // Taller than the picture, as in bgInventory, so the bottom frame is cut off and the panel looks
  // open downwards.
  kit_.panel(c, 0.5f, 0.5f, w - 1, h + 12, 10, 3, seedOf(pic.name));
  // Header band with the bars' trough; the slots begin at y 27.
  c.fill(Shape::rect(3.5f, 3.5f, w - 7, 22.5f), Color::hex(0x000000, 0.25f));
  kit_.well(c, Shape::roundRect(5, 18.5f, w - 10, 8, 2), 1.4f);
  // Takes one colour out of the gold gradient by evaluating it at a point, because only a Color
  // can be given an alpha, not a Paint.
  c.fill(Shape::rect(3.5f, 26.2f, w - 7, 0.8f), kit_.goldPaint(26, 27).operator()(0, 26).withAlpha(0.7f));
}

void PictureBook::bgExtendedStats(Canvas& c, const PictureRecipe& pic) const {
  const Palette& p = kit_.palette();
  const float w = c.width(), h = c.height();
  kit_.panel(c, 0.5f, 0.5f, w - 1, h + 12, 10, 3, seedOf(pic.name), 0.9f);
  // The order of these keys, of the fallbacks and of the icon cases below is one and the same;
  // inserting or moving a stat means changing them together.
  const char* keys[6] = {"damage", "attackSpeed", "critical", "critDamage", "lifeSteal", "moveSpeed"};
  const char* fallback[6] = {"DMG", "SPEED", "CRIT", "C.DMG", "STEAL", "MOVE"};
  const float fieldX[2] = {38, 128};
  for (int i = 0; i < 6; ++i) {
    // Fills row by row, two fields to a row. For i = 3 this gives column 1 and row 1, so y = 64
    // and the field's well starts at (126, 65).
    const int col = i % 2, row = i / 2;
    const float y = 28 + row * 36.0f, fx = fieldX[col];
    kit_.well(c, Shape::roundRect(fx - 2, y + 1, 54, 28, 5), 2);
    // The icon and caption share this axis, 21 left of the field. A caption of at most 34 reaches
    // 17 to either side, from 90 to 124 in the second column, and so fits between the first well's
    // end at 90 and the second's start at 126.
    const float lx = fx - 21;
    Shape icon;
    switch (i) {
      case 0:
        icon = IconShapes::sword(lx, y + 10, 15);
        break;
      case 1:
        icon = IconShapes::star(lx, y + 10, 7, 2.6f, 5).unite(Shape::arc(lx, y + 10, 6.5f, 1.4f, -kPi, 0));
        break;
      case 2:
        // A crosshair: a full ring, a dot, and two bars 16 long that cross at the ring's centre.
        icon = Shape::arc(lx, y + 10, 5.5f, 1.8f, 0, 2 * kPi)
                   .unite(Shape::circle(lx, y + 10, 1.8f))
                   .unite(Shape::rect(lx - 0.8f, y + 2, 1.6f, 16))
                   .unite(Shape::rect(lx - 8, y + 9.2f, 16, 1.6f));
        break;
      case 3:
        icon = IconShapes::star(lx, y + 10, 8, 3.5f, 8);
        break;
      case 4:
        icon = IconShapes::drop(lx, y + 10, 15);
        break;
      default:
        // The outline of a boot with its toe to the right, slightly thickened by the growth.
        icon = Shape::polygon({{lx - 4, y + 3},
                               {lx + 1, y + 3},
                               {lx + 1, y + 11},
                               {lx + 7, y + 13},
                               {lx + 7, y + 17},
                               {lx - 5, y + 17}})
                   .grown(0.5f);
        break;
    }
    const Paint fill = i == 4   ? solid(p.bloodLight)
                       : i == 3 ? solid(Color::hex(0xFFB347))
                                : kit_.goldPaint(y + 2, y + 18);
    kit_.emblem(c, icon, fill, 0.8f);
    kit_.label(c, pic.get(keys[i], fallback[i]), lx, y + 24, 6.2f, Align::Center, solid(p.ivory), 34, 0.7f, 0.2f);
  }
}

// A framed panel with its shadow and a title band (3-40) over a brass rule at y 40.5.
void PictureBook::titledPanel(Canvas& c, const PictureRecipe& pic, float radius, float shadowAlpha) const {
  const float w = c.width(), h = c.height();
  // The layers go from back to front: shadow, stone panel, darkened title band, brass rule.
  // Callers add their wells afterwards, as the panel would cover anything drawn earlier.
  c.shadow(Shape::roundRect(1, 1, w - 2, h - 2, radius), 0, 2, 3, Color::hex(0x000000, shadowAlpha));
  kit_.panel(c, 0.5f, 0.5f, w - 1, h - 1, radius, 3, seedOf(pic.name));
  c.fill(Shape::rect(3.5f, 3.5f, w - 7, 37), Color::hex(0x000000, 0.22f));
  c.fill(Shape::rect(6, 40.5f, w - 12, 0.9f), kit_.goldPaint(40, 41)(0, 40).withAlpha(0.7f));
}

void PictureBook::bgInfo(Canvas& c, const PictureRecipe& pic) const {
  const float w = c.width(), h = c.height();
  // Title band, then the details well under it.
  titledPanel(c, pic, 10, 0.55f);
  kit_.well(c, Shape::roundRect(5, 47, w - 10, h - 47 - 5, 6), 3);
  // The socket for the shown thing's picture at (2, 3).
  kit_.goldFrame(c, Shape::roundRect(0.5f, 1.5f, 36, 36, 6), 2);
  kit_.well(c, Shape::roundRect(2.5f, 3.5f, 32, 32, 4.5f), 2.5f);
}

void PictureBook::tooltipBg(Canvas& c, const PictureRecipe&) const {
  const float w = c.width(), h = c.height();
  // Body above, the tail's tip (with its rim) at (w / 2, h - 2): the
  // picture's pivot sits there.
  const float bodyH = h - 12;
  // The tail starts inside the body so that the union has no seam. For h = 60 the body ends at
  // 49.5 and the tail runs from 46 to its tip at 57. Shadow, fill and frame use the joined shape,
  // so the rim follows the tail too.
  const Shape body = Shape::roundRect(1.5f, 1.5f, w - 3, bodyH, 13)
                         .unite(Shape::polygon({{w / 2 - 9, bodyH - 2}, {w / 2 + 9, bodyH - 2}, {w / 2, h - 3}}));
  c.shadow(body, 0, 1.5f, 2, Color::hex(0x000000, 0.5f));
  c.fill(body,
         Paint::linear(0, 0, 0, bodyH, {{0.0f, Color::hex(0x2C3446, 0.94f)}, {1.0f, Color::hex(0x181C26, 0.94f)}}));
  kit_.goldFrame(c, body, 1.7f);
}

void PictureBook::bgWallet(Canvas& c, const PictureRecipe& pic) const {
  const float w = c.width(), h = c.height();
  c.shadow(Shape::roundRect(1, 1, w - 2, h - 3, 12), 0, 2, 3, Color::hex(0x000000, 0.55f));
  kit_.panel(c, 1, 1, w - 2, h - 3, 12, 3, seedOf(pic.name));
  // Leaves an even border of 6 units: the panel runs from 1 to w - 1 and down to h - 2, the well
  // from 7 to w - 7 and down to h - 8.
  kit_.well(c, Shape::roundRect(7, 7, w - 14, h - 3 - 12, 8), 3, Color::hex(0x141821));
  kit_.cornerStuds(c, 1, 1, w - 2, h - 3, 4.2f, 1.8f);
}

// ---------------------------------------------------------------------------
// Pointer and particles

void PictureBook::glove(Canvas& c, const PictureRecipe&) const {
  const Palette& p = kit_.palette();
  // Drawn pointing straight up with the fingertip at (15, 0.8), then tilted a
  // little to the left about the fingertip, which is the pointer's hot spot.
  const float tx = 15, ty = 0.8f, tilt = -0.22f;
  // A rotation leaves its own centre in place, so the fingertip stays at (15, 0.8) whatever the
  // tilt. Each part and seam defined in upright coordinates has to pass through this once, or it
  // would not line up with the rest.
  auto turn = [&](const Shape& s) { return s.rotated(tilt, tx, ty); };
  const Shape finger = turn(Shape::roundRect(tx - 3.3f, ty, 6.6f, 19, 3.3f));
  Shape knuckles;
  for (int i = 0; i < 3; ++i) {
    // The pieces are 4.8 wide at a step of 4.1, so neighbours overlap by 0.7 and join without
    // gaps. Each starts 0.9 lower than the one before, which slopes the row away from the pointing
    // finger.
    knuckles = knuckles.unite(Shape::roundRect(tx + 2.6f + i * 4.1f, 12.8f + i * 0.9f, 4.8f, 9.5f, 2.4f));
  }
  knuckles = turn(knuckles);
  const Shape thumb = turn(Shape::segment({tx - 8, 18}, {tx - 2.5f, 24}, 5.6f));
  const Shape palm = turn(Shape::roundRect(tx - 6.5f, 15.5f, 19, 16, 5));
  const Shape cuff =
      turn(Shape::polygon({{tx - 7.5f, 30}, {tx + 13.5f, 30}, {tx + 15.5f, 40}, {tx - 9.5f, 40}}).grown(0.6f));
  const Shape hand = finger.unite(knuckles).unite(thumb).unite(palm);
  const Shape all = hand.unite(cuff);
  c.shadow(all.grown(1.3f), 1.2f, 1.6f, 1.2f, Color::hex(0x000000, 0.45f));
  // Outlining the joined shape puts the dark rim around the whole glove only, with no line where
  // the parts overlap.
  c.fill(all.grown(1.3f), p.outline);
  const Paint steel = Paint::linear(
      4, 0, 26, 34, {{0.0f, Color::hex(0xF2F5FA)}, {0.45f, Color::hex(0xAEB9CC)}, {1.0f, Color::hex(0x5B6680)}});
  c.fill(hand, steel);
  // Plate seams on the finger, the knuckles and the thumb.
  for (int i = 1; i < 3; ++i)
    c.fill(turn(Shape::rect(tx - 3.3f, ty + i * 5.2f, 6.6f, 0.7f)), Color::hex(0x2A3040, 0.85f));
  c.fill(knuckles.subtract(knuckles.grown(-0.8f)).intersect(palm.grown(1)), Color::hex(0x2A3040, 0.7f));
  c.fill(thumb.subtract(thumb.grown(-0.8f)).intersect(palm.grown(0.5f)), Color::hex(0x2A3040, 0.7f));
  c.bevel(hand, 2.2f, Color::hex(0xFFFFFF, 0.7f), Color::hex(0x101420, 0.45f));
  c.fill(cuff, kit_.goldPaint(29, 41));
  c.bevel(cuff, 1.8f, p.goldLight.withAlpha(0.8f), p.goldDeep.withAlpha(0.7f));
  c.fill(turn(Shape::rect(tx - 9, 34.6f, 25, 0.8f)), p.goldDeep.withAlpha(0.7f));
}

void PictureBook::snowflake(Canvas& c, const PictureRecipe&) const {
  const float w = c.width(), h = c.height(), cx = w / 2, cy = h / 2, r = std::min(w, h) / 2;
  // The glow reaches full transparency at the disc's own edge, so no border shows.
  c.fill(Shape::circle(cx, cy, r), Paint::radial(cx, cy, r,
                                                 {{0.0f, Color::hex(0xFFFFFF, 0.85f)},
                                                  {0.35f, Color::hex(0xFFFFFF, 0.35f)},
                                                  {1.0f, Color::hex(0xFFFFFF, 0)}}));
  Shape arms;
  for (int i = 0; i < 3; ++i) {
    // Three lines through the centre, 60 degrees apart, make the six arms, so half a turn is
    // enough.
    const float a = i * kPi / 3;
    arms = arms.unite(Shape::segment({cx - std::cos(a) * r * 0.8f, cy - std::sin(a) * r * 0.8f},
                                     {cx + std::cos(a) * r * 0.8f, cy + std::sin(a) * r * 0.8f}, r * 0.16f));
  }
  c.fill(arms, Color::hex(0xFFFFFF, 0.95f));
  c.fill(Shape::circle(cx, cy, r * 0.22f), Color::hex(0xFFFFFF));
}

void PictureBook::blood(Canvas& c, const PictureRecipe&) const {
  const Palette& p = kit_.palette();
  const float w = c.width(), h = c.height();
  // The smaller of the two limits decides: a picture of 10 by 16 allows 12 by width and 15.2 by
  // height, and the drop gets 12.
  const Shape drop = IconShapes::drop(w / 2, h / 2 + h * 0.04f, std::min(w * 1.2f, h * 0.95f));
  c.fill(drop, Paint::radial(w * 0.4f, h * 0.55f, w * 0.8f,
                             {{0.0f, p.bloodLight}, {0.5f, p.blood}, {1.0f, Color::hex(0x4A060C)}}));
  c.fill(Shape::ellipse(w * 0.38f, h * 0.58f, w * 0.1f, h * 0.1f), Color::hex(0xFFD0D0, 0.7f));
}

void PictureBook::fire(Canvas& c, const PictureRecipe&) const {
  const float w = c.width(), h = c.height(), cx = w / 2, cy = h * 0.58f, r = std::min(w, h) * 0.4f;
  // A circle with a triangle on top whose base lies inside it, so the two merge into one flame
  // with its tip 2.1r above the circle's centre.
  const Shape flame = Shape::circle(cx, cy, r).unite(
      Shape::polygon({{cx, cy - r * 2.1f}, {cx + r * 0.92f, cy - r * 0.35f}, {cx - r * 0.92f, cy - r * 0.35f}}));
  // The feathered mask softens the outline, and the colour fades as well: it is fully transparent
  // at 1.9r from a point just below the centre. The tip lies 2.3r from there, so the flame
  // dissolves before its point.
  c.fill(c.mask(flame, r * 0.45f), Paint::radial(cx, cy + r * 0.2f, r * 1.9f,
                                                 {{0.0f, Color::hex(0xFFFBE0)},
                                                  {0.25f, Color::hex(0xFFD24A)},
                                                  {0.6f, Color::hex(0xFF7A1A, 0.9f)},
                                                  {1.0f, Color::hex(0xC02808, 0.0f)}}));
}

}  // namespace uiart
