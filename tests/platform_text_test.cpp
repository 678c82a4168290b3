/*
 * Checks a bitmap font from its description text through to the quads a text field draws, without
 * a window. The fixture builds a small atlas and font and registers the font by name, and text
 * fields then find it through that name. Drawing goes into captured render batches, whose vertices
 * are turned back into glyph names, positions and sizes. Expected numbers therefore follow by hand
 * from the atlas and font text at the top. The font registry outlives a single test, so names
 * registered here are cleared again.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "WhiteTexture.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureAtlas.h"

namespace {

using platform::BitmapFont;
using platform::HAlign;
using platform::Matrix;
using platform::RenderBatch;
using platform::RenderContext;
using platform::TextField;
using platform::Texture;
using platform::TextureAtlas;
using platform::VAlign;
using platform::Vertex;

// A 64 x 32 atlas: a panel picture on the left, the glyph page on the right,
// and the same page again marked as drawn for twice the density.
constexpr const char* kAtlasXml = R"(<TextureAtlas>
  <SubTexture name="panel" x="0" y="0" width="16" height="16"/>
  <SubTexture name="fonts/tiny" x="32" y="0" width="32" height="32"/>
  <SubTexture name="fonts/tiny@2x" x="32" y="0" width="32" height="32" scale="2"/>
</TextureAtlas>)";

// Nominal size 10, every glyph 10 pixels wide in advance, lines 12 apart.
// A is drawn one pixel in from its origin; A followed by B kerns by -2.
constexpr const char* kFontBody = R"(common lineHeight=12 base=10 scaleW=32 scaleH=32 pages=1
chars count=6
char id=65   x=0  y=0  width=8 height=10 xoffset=1 yoffset=0 xadvance=10 page=0 chnl=15
char id=66   x=8  y=0  width=8 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15
char id=32   x=0  y=0  width=0 height=0  xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15
char id=63   x=16 y=0  width=8 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15
char id=233  x=0  y=10 width=8 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15
char id=8364 x=8  y=10 width=8 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15
kernings count=1
kerning first=65 second=66 amount=-2
)";

// Joins an info line, the shared body and a page line into one font description. The page file and
// size are parameters so that a test can point at another atlas region, or write the size as
// "-10", while the glyph metrics stay the same.
std::string fontText(const std::string& pageFile, const char* size = "10") {
  return std::string("info face=\"Tiny Sans\" size=") + size + " bold=0 italic=0 charset=\"\" unicode=1\n" + kFontBody +
         "page id=0 file=\"" + pageFile + "\"\n";
}

// One drawn glyph, measured from its corner vertices. The whole first vertex is kept as well,
// because the colour tests read the tint from it.
struct Quad {
  float x, y, w, h;  // object units
  std::string glyph;
  Vertex topLeft;
};

// Draws `tf` and names each glyph quad after the page pixels it samples.
std::vector<Quad> drawn(TextField& tf) {
  // The keys are the x and y of each visible glyph in kFontBody. The space has the same origin as
  // A, so a quad wrongly drawn for a space would show up as an extra "A" and break the expected
  // strings.
  static const std::map<std::pair<int, int>, std::string> byPagePixel = {
      {{0, 0}, "A"}, {{8, 0}, "B"}, {{16, 0}, "?"}, {{0, 10}, "é"}, {{8, 10}, "€"}};
  std::vector<RenderBatch> out;
  RenderContext ctx;
  // No back end is attached to this context. The batches land in `out` between beginCapture and
  // endCapture, so `out` is declared first and read after the capture has ended.
  ctx.beginCapture(&out);
  tf.render(ctx, Matrix{}, 1);
  ctx.endCapture();
  std::vector<Quad> quads;
  for (const auto& b : out) {
    // Each quad is four vertices, with the top-left corner first and the bottom-right corner last.
    // Writing the test as i + 3 < size also holds for an empty batch, where size - 3 would wrap
    // round.
    for (size_t i = 0; i + 3 < b.vertices.size(); i += 4) {
      const Vertex& v0 = b.vertices[i];
      const Vertex& v3 = b.vertices[i + 3];
      // The page starts at x 32 of the 64 x 32 texture.
      auto key =
          std::make_pair(static_cast<int>(std::lround(v0.u * 64 - 32)), static_cast<int>(std::lround(v0.v * 32)));
      // B starts at page x 8, which is texture x 40, so its u is 40/64 = 0.625 and 0.625 * 64 - 32
      // gives 8 again. Rounding absorbs float error. A corner that matches no glyph is kept as
      // "#", so a wrong quad is visible in a comparison and not silently dropped.
      auto it = byPagePixel.find(key);
      quads.push_back({v0.x, v0.y, v3.x - v0.x, v3.y - v0.y, it == byPagePixel.end() ? "#" : it->second, v0});
    }
  }
  return quads;
}

// The drawn glyphs, one string per line (lines told apart by their top).
std::vector<std::string> drawnLines(TextField& tf) {
  // This relies on the font giving the glyphs a yoffset of 0, so that one line shares one top. A
  // line without glyphs leaves no entry: "A\n\nA" yields two strings although the field counts
  // three lines.
  std::vector<std::string> lines;
  // The far-off start value makes the first quad open a line, so lines.back() below has something
  // to refer to.
  float lastY = -1e9f;
  for (const Quad& q : drawn(tf)) {
    if (std::abs(q.y - lastY) > 0.01f) lines.emplace_back();
    lastY = q.y;
    lines.back() += q.glyph;
  }
  return lines;
}

// Gives each test its own atlas and font, with the font reachable as "Tiny". TearDown registers
// null under that name so that the font does not stay behind for the next test.
class BitmapText : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running on a font that did not load, and
    // prints the loader's own reason.
    ASSERT_TRUE(atlas.ok()) << atlas.error();
    font = std::make_shared<BitmapFont>(fontText("fonts/tiny"), atlas);
    ASSERT_TRUE(font->ok()) << font->error();
    BitmapFont::registerFont("Tiny", font);
  }
  void TearDown() override { BitmapFont::registerFont("Tiny", nullptr); }

  // Left and top aligned, so positions read directly.
  std::shared_ptr<TextField> field(const std::string& text, float w = 100, float h = 40, float size = 10) {
    auto tf = TextField::create(w, h, text, "Tiny", size);
    tf->setHAlign(HAlign::Left);
    tf->setVAlign(VAlign::Top);
    return tf;
  }

  // Declared before the font, so it is built first and destroyed last.
  TextureAtlas atlas{makeTexture(64, 32), kAtlasXml};
  std::shared_ptr<BitmapFont> font;
};

TEST_F(BitmapText, FontReadsMetricsGlyphsKerningAndItsPage) {
  EXPECT_EQ(font->face(), "Tiny Sans");
  EXPECT_FLOAT_EQ(font->nominalSize(), 10);
  EXPECT_FLOAT_EQ(font->lineHeight(), 12);
  EXPECT_FLOAT_EQ(font->base(), 10);
  EXPECT_EQ(font->page().name, "fonts/tiny");
  // The page is a region of the atlas and uses the atlas's own texture. The shared draw call
  // tested at the end of these tests depends on that.
  EXPECT_EQ(font->page().texture, atlas.texture());

  const BitmapFont::Glyph* a = font->glyph('A');
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->x, 0);
  EXPECT_FLOAT_EQ(a->width, 8);
  EXPECT_FLOAT_EQ(a->height, 10);
  EXPECT_FLOAT_EQ(a->xOffset, 1);
  EXPECT_FLOAT_EQ(a->xAdvance, 10);
  // Glyphs are looked up by Unicode code point, here the euro sign, and not by UTF-8 byte.
  ASSERT_NE(font->glyph(8364), nullptr);
  EXPECT_FLOAT_EQ(font->glyph(8364)->y, 10);
  // The font itself reports an absent character as null. The question mark that stands in for it
  // appears when a text field lays the text out.
  EXPECT_EQ(font->glyph('Z'), nullptr);
  EXPECT_FLOAT_EQ(font->kerning('A', 'B'), -2);
  // Kerning belongs to an ordered pair, so the reversed pair has none.
  EXPECT_FLOAT_EQ(font->kerning('B', 'A'), 0);

  EXPECT_EQ(BitmapFont::find("Tiny"), font);
  EXPECT_EQ(BitmapFont::find("NoSuchFont"), nullptr);

  // Windows line ends and a negative size (the tool's "match character height") are fine.
  std::string crlf;
  // A carriage return left on the page line would end up next to the file name, which is why the
  // page name is checked again below.
  for (char c : fontText("fonts/tiny", "-10")) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  BitmapFont other(crlf, atlas);
  ASSERT_TRUE(other.ok()) << other.error();
  EXPECT_FLOAT_EQ(other.nominalSize(), 10);
  EXPECT_EQ(other.page().name, "fonts/tiny");
  EXPECT_NE(other.glyph(233), nullptr);
}

TEST_F(BitmapText, FontRejectsIncompleteDescriptions) {
  // Drops the lines that begin with `prefix`. The trailing space in the prefixes matters: "char "
  // removes the glyph lines but leaves "chars count=6" in place.
  auto without = [](std::string text, const std::string& prefix) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t nl = text.find('\n', pos);
      // A last line without a newline is taken up to the end of the text; pos then becomes size +
      // 1 and the loop stops.
      if (nl == std::string::npos) nl = text.size();
      std::string line = text.substr(pos, nl - pos);
      // Searching backwards from position 0 can match at the very start and nowhere else, so this
      // is a starts-with test.
      if (line.rfind(prefix, 0) != 0) out += line + "\n";
      pos = nl + 1;
    }
    return out;
  };
  const std::string good = fontText("fonts/tiny");
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"page not in the atlas", fontText("fonts/missing")},
      {"no page line", without(good, "page ")},
      {"no common line", without(good, "common ")},
      {"no glyphs", without(good, "char ")},
      {"not a font at all", "<TextureAtlas/>"},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    // A bad description does not throw. The font object exists, answers false to ok() and carries
    // the reason in error().
    BitmapFont bad(text, atlas);
    EXPECT_FALSE(bad.ok());
    EXPECT_FALSE(bad.error().empty());
  }
  EXPECT_NE(BitmapFont(fontText("fonts/missing"), atlas).error().find("fonts/missing"), std::string::npos);
}

// The expected corner is that of the laid-out text, measured in advances and line height. It is
// not the corner of the visible pixels, which start one unit further right for an A.
struct AlignCase {
  HAlign h;
  VAlign v;
  float x, y;  // top-left of the text
};

TEST_F(BitmapText, AlignsTheTextInItsBox) {
  // "AA" is 20 x 12 units in a 100 x 40 box.
  const AlignCase cases[] = {
      {HAlign::Left, VAlign::Top, 0, 0},
      {HAlign::Center, VAlign::Center, 40, 14},
      {HAlign::Right, VAlign::Bottom, 80, 28},
      {HAlign::Right, VAlign::Top, 80, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "h " << int(c.h) << " v " << int(c.v));
    auto tf = field("AA");
    tf->setHAlign(c.h);
    tf->setVAlign(c.v);
    // The width is two advances of 10 and the height one line of 12. Centring gives (100 - 20) / 2
    // = 40 and (40 - 12) / 2 = 14; right and bottom give 100 - 20 = 80 and 40 - 12 = 28.
    auto b = tf->textBounds();
    EXPECT_FLOAT_EQ(b.x, c.x);
    EXPECT_FLOAT_EQ(b.y, c.y);
    EXPECT_FLOAT_EQ(b.width, 20);
    EXPECT_FLOAT_EQ(b.height, 12);
    auto quads = drawn(*tf);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].x, c.x + 1);  // A's own offset
    // The second A sits one advance of 10 further on, plus its own offset of 1.
    EXPECT_FLOAT_EQ(quads[1].x, c.x + 11);
    EXPECT_FLOAT_EQ(quads[0].y, c.y);
  }
  // The default is centred both ways.
  auto centred = TextField::create(100, 40, "AA", "Tiny", 10);
  EXPECT_FLOAT_EQ(centred->textBounds().x, 40);
  EXPECT_FLOAT_EQ(centred->textBounds().y, 14);
}

TEST_F(BitmapText, SizeScalesTheFontAndKerningMovesTheNextGlyph) {
  // Size 20 on a nominal size of 10 doubles advances, offsets, glyph sizes and line height alike.
  // The second A therefore starts at (10 + 1) * 2 = 22.
  auto big = field("AA", 100, 40, 20);
  EXPECT_FLOAT_EQ(big->textBounds().width, 40);
  EXPECT_FLOAT_EQ(big->textBounds().height, 24);
  auto quads = drawn(*big);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_FLOAT_EQ(quads[0].w, 16);
  EXPECT_FLOAT_EQ(quads[0].h, 20);
  EXPECT_FLOAT_EQ(quads[1].x, 22);

  auto kerned = field("AB");
  // The pair's -2 is taken off before B is placed: B starts at 10 - 2 = 8 and the line is 8 + 10 =
  // 18 wide.
  EXPECT_FLOAT_EQ(kerned->textBounds().width, 18);
  quads = drawn(*kerned);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[1].glyph, "B");
  EXPECT_FLOAT_EQ(quads[1].x, 8);

  // A page drawn for twice the density shows at half the size.
  BitmapFont::registerFont("Tiny2x", std::make_shared<BitmapFont>(fontText("fonts/tiny@2x"), atlas));
  auto dense = field("AA");
  dense->setFontName("Tiny2x");
  // The advances add up to 20 page pixels, and the region's scale of 2 halves that to 10. The
  // 8-pixel glyph becomes 4 units wide in the same way.
  EXPECT_FLOAT_EQ(dense->textBounds().width, 10);
  quads = drawn(*dense);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_FLOAT_EQ(quads[0].w, 4);
  EXPECT_EQ(quads[0].glyph, "A");
  // TearDown clears "Tiny" alone, so this extra name is cleared here.
  BitmapFont::registerFont("Tiny2x", nullptr);
}

// lineCount counts laid-out lines, including empty ones, while `lines` lists those that draw
// something. The two differ for "A\n\nA".
struct WrapCase {
  const char* text;
  float boxWidth;
  bool wrap;
  int lineCount;
  std::vector<std::string> lines;  // drawn glyphs per line
};

TEST_F(BitmapText, BreaksLinesAtNewlinesAndWrapsAtSpaces) {
  // AB is 18 wide because of its kerning, so "AB AB" needs 18 + 10 + 18 = 46 and just misses a box
  // of 45. Two As fill a box of 20 exactly and stay together. Of five As in a box of 35, three
  // take 30 and a fourth would need 40, so the word is split after the third.
  const WrapCase cases[] = {
      {"AB AB AB", 45, true, 3, {"AB", "AB", "AB"}},
      {"AB AB AB", 45, false, 1, {"ABABAB"}},
      {"AA AA", 200, true, 1, {"AAAA"}},
      {"AA AA", 25, true, 2, {"AA", "AA"}},  // the space itself is what overflows
      {"AA AA", 20, true, 2, {"AA", "AA"}},
      {"AAAAA", 35, true, 2, {"AAA", "AA"}},  // no space: break inside the word
      {"A\nAB", 200, true, 2, {"A", "AB"}},
      {"AA\nAA AA", 45, false, 2, {"AA", "AAAA"}},
      {"A\n\nA", 200, true, 3, {"A", "A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" in " << c.boxWidth << (c.wrap ? " wrapped" : ""));
    auto tf = field(c.text, c.boxWidth, 100);
    tf->setWordWrap(c.wrap);
    EXPECT_EQ(tf->lineCount(), c.lineCount);
    EXPECT_EQ(drawnLines(*tf), c.lines);
    EXPECT_FLOAT_EQ(tf->textBounds().height, 12.0f * c.lineCount);
  }

  // Lines are placed 12 apart and each one is aligned on its own.
  auto tf = field("A\nAB");
  tf->setHAlign(HAlign::Center);
  auto quads = drawn(*tf);
  ASSERT_EQ(quads.size(), 3u);
  // A alone is 10 wide and starts at (100 - 10) / 2 = 45; AB is 18 wide and starts at 41. The
  // extra 1 is A's offset. The bounds below enclose both lines, so they take the left edge and
  // width of the wider one.
  EXPECT_FLOAT_EQ(quads[0].x, 45 + 1);
  EXPECT_FLOAT_EQ(quads[1].x, 41 + 1);
  EXPECT_FLOAT_EQ(quads[1].y, 12);
  EXPECT_FLOAT_EQ(tf->textBounds().x, 41);
  EXPECT_FLOAT_EQ(tf->textBounds().width, 18);

  // Changing the box lays the text out again.
  auto narrow = field("AB AB AB", 200);
  // Asking for the count first makes the field lay out the old box, so the later answer shows that
  // setBoxSize discards that result. Wrapping is never switched on here, which shows that it is
  // the default.
  EXPECT_EQ(narrow->lineCount(), 1);
  narrow->setBoxSize(45, 100);
  EXPECT_EQ(narrow->lineCount(), 3);
}

TEST_F(BitmapText, DecodesUtf8AndShowsUnknownCharactersAsQuestionMarks) {
  // Bad input costs one question mark per undecodable byte and decoding goes on after it: the two
  // bytes of a cut-off sequence give two. The "\x80" and "A" literals are kept apart because A is
  // a hex digit and would be read as part of the escape.
  const std::pair<const char*, const char*> cases[] = {
      {"é€A", "é€A"},
      {"Ω", "?"},                 // not in the font
      {"\xF0\x9F\x98\x80", "?"},  // four bytes, one character
      {"A\xE2\x82", "A??"},       // cut short at the end
      {"\x80"
       "A",
       "?A"},  // a stray continuation byte
  };
  for (const auto& [text, shown] : cases) {
    SCOPED_TRACE(text);
    // The box is wide enough that none of the texts wraps, so a single line is expected.
    auto tf = field(text, 1000);
    std::vector<std::string> lines = drawnLines(*tf);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], shown);
  }
}

TEST_F(BitmapText, MissingFontDrawsNothing) {
  // An unknown font name is no error when the field is created. The field lays out zero lines and
  // has empty bounds.
  auto tf = TextField::create(100, 40, "Gold: 12", "NoSuchFont", 24);
  EXPECT_TRUE(drawn(*tf).empty());
  EXPECT_EQ(tf->lineCount(), 0);
  EXPECT_TRUE(tf->textBounds().empty());

  // A font that failed to load behaves the same.
  BitmapFont::registerFont("Broken", std::make_shared<BitmapFont>("", atlas));
  tf->setFontName("Broken");
  EXPECT_TRUE(drawn(*tf).empty());
  BitmapFont::registerFont("Broken", nullptr);

  // The same field recovers once it names a loaded font, so the earlier empty layout must not be
  // kept.
  tf->setFontName("Tiny");
  tf->setText("AA");
  EXPECT_EQ(drawn(*tf).size(), 2u);
}

TEST_F(BitmapText, BoldDrawsTwiceAndTheTintColoursTheGlyphs) {
  auto tf = field("AB");
  tf->color = 0x00FF00;
  tf->setBold(true);
  auto quads = drawn(*tf);
  ASSERT_EQ(quads.size(), 4u);
  // The second pass follows the complete first one: the order is A, B, A, B, so quads 0 and 2 are
  // the same letter, the later one shifted right by 0.6.
  EXPECT_EQ(quads[2].glyph, "A");
  EXPECT_NEAR(quads[2].x - quads[0].x, 0.6f, 1e-4f);
  EXPECT_EQ(quads[0].topLeft.r, 0);
  EXPECT_EQ(quads[0].topLeft.g, 255);
  tf->setBold(false);
  EXPECT_EQ(drawn(*tf).size(), 2u);
}

TEST_F(BitmapText, OutlineDrawsTintedCopiesAroundTheGlyphsFirst) {
  auto tf = field("A");
  tf->color = 0xFFFFFF;
  tf->setOutline(0x102030, 1.5f);
  auto quads = drawn(*tf);
  // The order matters because later quads cover earlier ones, so the real glyph has to come last
  // to lie on top of its outline.
  ASSERT_EQ(quads.size(), 9u) << "eight directions, then the glyph";
  const Quad& glyph = quads.back();
  EXPECT_EQ(glyph.topLeft.r, 255);
  // Equal distances alone would also accept a ring turned by some angle. Reaching the full 1.5 in
  // x and in y shows that one copy lies straight to the right and one straight below.
  float reachX = 0, reachY = 0;
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(quads[i].glyph, "A");
    EXPECT_EQ(quads[i].topLeft.r, 0x10);
    EXPECT_EQ(quads[i].topLeft.g, 0x20);
    EXPECT_EQ(quads[i].topLeft.b, 0x30);
    const float dx = quads[i].x - glyph.x, dy = quads[i].y - glyph.y;
    EXPECT_NEAR(std::hypot(dx, dy), 1.5f, 1e-4f) << i;
    reachX = std::max(reachX, dx), reachY = std::max(reachY, dy);
  }
  EXPECT_NEAR(reachX, 1.5f, 1e-4f);
  EXPECT_NEAR(reachY, 1.5f, 1e-4f);
  // A width of 0 switches the outline off and leaves the glyph alone.
  tf->setOutline(0, 0);
  EXPECT_EQ(drawn(*tf).size(), 1u);
}

TEST_F(BitmapText, TextAndPicturesOfOneAtlasShareADrawCall) {
  auto stage = std::make_shared<platform::Stage>();
  stage->addChild(platform::Image::create(atlas.region("panel")));
  stage->addChild(field("AB AB"));
  stage->addChild(platform::Image::create(atlas.region("panel")));
  platform::NullRenderBackend backend;
  RenderContext ctx(&backend);
  stage->render(ctx);
  // The two panels and four glyphs sample one texture, so nothing forces the batch to be split
  // between them. The space adds no quad, which makes 1 + 4 + 1 = 6.
  EXPECT_EQ(ctx.drawCalls(), 1);
  EXPECT_EQ(ctx.quads(), 6);
}

}  // namespace
