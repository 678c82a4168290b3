// The atlas packer (tools/atlaspack) run on small hand-made sheets, and the
// invariants of the atlas it built for the game.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "GameProcess.h"
#include "platform/app/Resources.h"

namespace {

namespace fs = std::filesystem;

using Rgba = std::array<int, 4>;

// An RGBA picture read with SDL_image, pixels as R, G, B, A bytes.
struct Picture {
  // Both sizes stay 0 when loading fails, so the tests compare them with the description before
  // they read pixels.
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  Rgba at(int x, int y) const {
    // Rows follow each other without padding, four bytes a pixel: in a picture 8 wide, (5, 5)
    // starts at byte (5 * 8 + 5) * 4 = 180. The cast makes the product size_t before it can
    // overflow an int. There is no range check, so callers must keep x and y inside the picture.
    const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// Takes ownership of the surface and frees it on every path, so callers can pass the result of a
// load call straight in. A null surface, as a failed load returns, gives an empty picture.
Picture fromSurface(SDL_Surface* loaded) {
  Picture pic;
  if (!loaded) return pic;
  // SDL_image may return a palette or another channel order. After the conversion the bytes in
  // memory are R, G, B, A on any byte order, which Picture::at relies on.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return pic;
  pic.width = s->w;
  pic.height = s->h;
  pic.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
  // Copied row by row because a surface's pitch may be larger than width * 4, while the vector
  // holds no padding.
  for (int y = 0; y < s->h; ++y) {
    std::memcpy(&pic.rgba[static_cast<size_t>(y) * s->w * 4], static_cast<unsigned char*>(s->pixels) + y * s->pitch,
                static_cast<size_t>(s->w) * 4);
  }
  SDL_FreeSurface(s);
  return pic;
}

Picture loadPng(const fs::path& path) { return fromSurface(IMG_Load(path.c_str())); }

// Writes a w x h PNG whose pixels are all transparent except the given blocks.
struct Block {
  // Covers x to x + w - 1 and y to y + h - 1. writePng does not clip, so the block has to lie
  // inside the sheet.
  int x, y, w, h;
  Rgba color;
};
// Returns void because the ASSERT macros need it; a failed one leaves only this function, not the
// calling test. Where blocks overlap, the later one replaces the earlier pixels without blending.
void writePng(const fs::path& path, int w, int h, const std::vector<Block>& blocks) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  std::memset(s->pixels, 0, static_cast<size_t>(s->pitch) * h);
  for (const Block& b : blocks) {
    for (int y = b.y; y < b.y + b.h; ++y) {
      for (int x = b.x; x < b.x + b.w; ++x) {
        auto* p = static_cast<unsigned char*>(s->pixels) + y * s->pitch + x * 4;
        for (int c = 0; c < 4; ++c) p[c] = static_cast<unsigned char>(b.color[c]);
      }
    }
  }
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

// Reads in binary so that PNG bytes can be compared exactly. A file that cannot be opened gives an
// empty string, not an error.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct RunResult {
  int status = -1;
  std::string output;
};

// The packer is looked up relative to the test executable, so the result does not depend on the
// working directory.
fs::path packerPath() { return fs::path(MD_TEST_EXE).parent_path() / "tools" / "atlaspack" / "atlaspack"; }

RunResult runPacker(const std::string& args) {
  // The quotes keep a path with spaces in one piece. `args` is passed on as it is, so callers
  // quote their own paths.
  GameRun run = runCommand("'" + packerPath().string() + "' " + args);
  return {run.exitCode, run.output};
}

// One SubTexture entry. x, y, w, h is the stored rectangle in the atlas; fw x fh is the canvas
// before trimming, and (fx, fy) is where the stored pixels sit on that canvas.
struct Sub {
  int x = 0, y = 0, w = 0, h = 0;
  bool framed = false;
  int fx = 0, fy = 0, fw = 0, fh = 0;
  double scale = 1;
};

struct Description {
  int width = 0, height = 0;
  // Keeps the names as they stand in the XML; the map below sorts its keys and would hide a wrong
  // order.
  std::vector<std::string> order;
  std::map<std::string, Sub> subs;
};

Description parseDescription(const std::string& xml) {
  Description d;
  pugi::xml_document doc;
  // XML that does not parse gives a description of size 0 x 0 without pictures, which the tests
  // notice when they compare sizes.
  if (!doc.load_string(xml.c_str())) return d;
  auto root = doc.child("TextureAtlas");
  d.width = root.attribute("width").as_int();
  d.height = root.attribute("height").as_int();
  for (auto s : root.children("SubTexture")) {
    Sub sub;
    sub.x = s.attribute("x").as_int();
    sub.y = s.attribute("y").as_int();
    sub.w = s.attribute("width").as_int();
    sub.h = s.attribute("height").as_int();
    // Records that the attribute is present, not its value: a missing frameX also reads as 0, so
    // fx alone could not tell a trimmed picture from an untrimmed one.
    sub.framed = bool(s.attribute("frameX"));
    sub.fx = s.attribute("frameX").as_int();
    sub.fy = s.attribute("frameY").as_int();
    // Without a frame the canvas is the rectangle itself, so checks on fw and fh work for
    // untrimmed pictures too.
    sub.fw = s.attribute("frameWidth").as_int(sub.w);
    sub.fh = s.attribute("frameHeight").as_int(sub.h);
    sub.scale = s.attribute("scale").as_double(1);
    d.order.push_back(s.attribute("name").value());
    d.subs[d.order.back()] = sub;
  }
  return d;
}

// Every rectangle lies inside the atlas and has a clear pixel between it and
// any other rectangle; pictures with the same pixels may share one.
void expectSeparatedRects(const Description& d) {
  std::vector<std::pair<std::string, Sub>> rects(d.subs.begin(), d.subs.end());
  for (size_t i = 0; i < rects.size(); ++i) {
    const Sub& a = rects[i].second;
    // The left and top need a free pixel, but a rectangle may end exactly at the right or bottom
    // edge: in an atlas 64 wide, x = 62 with w = 2 gives 64 < 65 and passes.
    EXPECT_TRUE(a.x >= 1 && a.y >= 1 && a.x + a.w < d.width + 1 && a.y + a.h < d.height + 1) << rects[i].first;
    for (size_t j = i + 1; j < rects.size(); ++j) {
      const Sub& b = rects[j].second;
      // Only an identical rectangle counts as shared; a partial overlap still goes on to the check
      // below.
      if (a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h) continue;
      // The strict comparison is what demands the gap. A rectangle at x = 1 with w = 2 covers
      // columns 1 and 2; a neighbour at 3 fails (3 < 3), one at 4 leaves column 3 clear and
      // passes. A gap along one axis is enough.
      bool apart = a.x + a.w < b.x || b.x + b.w < a.x || a.y + a.h < b.y || b.y + b.h < a.y;
      EXPECT_TRUE(apart) << rects[i].first << " touches " << rects[j].first;
    }
  }
}

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 200, 0, 255};
constexpr Rgba kHalfBlue{0, 0, 255, 128};
constexpr Rgba kClear{0, 0, 0, 0};

// A folder with one 8 x 8 sheet "tiles" and a manifest that cuts it.
class PackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(packerPath())) << packerPath();
    // mkdtemp replaces the six X characters in place, so the pattern has to be a mutable string
    // and is only a usable path after the call. Each test gets a folder of its own.
    std::string pattern = (fs::temp_directory_path() / "md-atlaspack-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    fs::create_directories(dir / "sheets");
    fs::create_directories(dir / "ui");
    // Red 2 x 3 at (1, 1), green 4 x 1 at (4, 0), half-transparent blue 2 x 2 at (5, 5).
    writePng(dir / "sheets" / "tiles.png", 8, 8, {{1, 1, 2, 3, kRed}, {4, 0, 4, 1, kGreen}, {5, 5, 2, 2, kHalfBlue}});
    // A 6 x 4 interface picture with a 4 x 2 opaque middle.
    writePng(dir / "ui" / "panel.png", 6, 4, {{1, 1, 4, 2, kGreen}});
    // The digest is taken from the file just written, because the PNG's bytes depend on the
    // encoder and cannot be a constant here. The first 64 characters are the hex digits; a newline
    // follows them.
    auto hash = runPacker("--hash '" + (dir / "sheets" / "tiles.png").string() + "'");
    ASSERT_EQ(hash.status, 0) << hash.output;
    sheetHash = hash.output.substr(0, 64);
  }
  void TearDown() override {
    // With an error code remove_all reports a failure instead of throwing out of the clean-up.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  std::string header(const std::string& hash) const {
    return "# fixture\n@package\tcrawl-tiles-data\t2:0.28.0-1.1\n@sheet\ttiles\t" + hash + "\n";
  }
  // The columns are name, sheet, source x, y, width, height, position on the canvas, canvas width
  // and height, and an optional remark. Two rows with the same name are layers of one picture,
  // drawn in the order of the rows.
  std::string rows() const {
    return "tile/solid\ttiles\t1\t1\t2\t3\t0\t0\t2\t3\tred block\n"
           "actor/red\ttiles\t0\t0\t4\t4\t2\t3\t8\t8\tred block with margin\n"
           "layered\ttiles\t1\t1\t2\t2\t0\t0\t2\t2\n"
           "layered\ttiles\t5\t5\t2\t2\t0\t0\t2\t2\n"
           "bar\ttiles\t4\t0\t4\t1\t0\t0\t4\t1\n"
           "empty\ttiles\t0\t6\t3\t2\t1\t1\t5\t5\n";
  }
  // The temporary stream closes at the end of the statement, so the whole text is on disk before
  // the packer starts.
  void writeManifest(const std::string& text) { std::ofstream(dir / "manifest.tsv") << text; }
  void writeList(const std::string& text) { std::ofstream(dir / "ui" / "list.txt") << text; }
  std::string args(const std::string& extra = "") const {
    auto q = [](const fs::path& p) { return "'" + p.string() + "'"; };
    return "--manifest " + q(dir / "manifest.tsv") + " --sheets " + q(dir / "sheets") + " --png " +
           q(dir / "atlas.png") + " --xml " + q(dir / "atlas.xml") + " --depfile " + q(dir / "atlas.d") + " " + extra;
  }

  fs::path dir;
  std::string sheetHash;
};

TEST(PackerHash, Sha256OfKnownMessages) {
  struct Case {
    std::string message;
    const char* digest;
  };
  // The million bytes fill exactly 15625 blocks of 64, so the padding needs a block of its own,
  // while the first two messages fit one block together with their padding.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the length no longer fits the first block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // The process id keeps test processes that run at the same time from writing the same file.
  fs::path file = fs::temp_directory_path() / ("md-sha-" + std::to_string(getpid()));
  for (const Case& c : cases) {
    // Opening for output empties the file, so a shorter message leaves nothing behind from the one
    // before.
    std::ofstream(file, std::ios::binary) << c.message;
    auto r = runPacker("--hash '" + file.string() + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, std::string(c.digest) + "\n") << c.message.size() << " bytes";
  }
  fs::remove(file);
}

TEST_F(PackerTest, CutsTrimsLayersAndPacksPictures) {
  writeManifest(header(sheetHash) + rows());
  // The same picture is listed twice, once trimmed with a density of 1.6 and once with "notrim",
  // to compare both treatments.
  writeList("# interface pictures\nui/panel\tpanel.png\t1.6\nui/keep\tpanel.png\t1\tnotrim\n");
  auto r = runPacker(args("--list '" + (dir / "ui" / "list.txt").string() + "'"));
  ASSERT_EQ(r.status, 0) << r.output;

  Description d = parseDescription(readFile(dir / "atlas.xml"));
  // The names come out sorted although the manifest starts with tile/solid, and the two "layered"
  // rows make one entry.
  EXPECT_EQ(d.order,
            (std::vector<std::string>{"actor/red", "bar", "empty", "layered", "tile/solid", "ui/keep", "ui/panel"}));
  Picture atlas = loadPng(dir / "atlas.png");
  ASSERT_EQ(atlas.width, d.width);
  ASSERT_EQ(atlas.height, d.height);
  // A power of two shares no bit with the number below it: 64 & 63 is 0, whereas 48 & 47 is 32.
  EXPECT_EQ(d.width & (d.width - 1), 0) << "width " << d.width << " is not a power of two";
  expectSeparatedRects(d);

  // The red block fills its own canvas: no frame. Cut with a margin and moved
  // to (2, 3) it is trimmed back to 2 x 3 at (3, 4) of its 8 x 8 canvas, and
  // both share the same pixels in the atlas.
  const Sub& solid = d.subs["tile/solid"];
  EXPECT_FALSE(solid.framed);
  EXPECT_EQ(solid.w, 2);
  EXPECT_EQ(solid.h, 3);
  const Sub& actor = d.subs["actor/red"];
  EXPECT_TRUE(actor.framed);
  // The cut starts at (0, 0), so the red block lies at (1, 1) within it; placed at (2, 3) on the
  // canvas, that becomes (3, 4).
  EXPECT_EQ((std::array{actor.fx, actor.fy, actor.w, actor.h, actor.fw, actor.fh}), (std::array{3, 4, 2, 3, 8, 8}));
  EXPECT_EQ(actor.x, solid.x);
  EXPECT_EQ(actor.y, solid.y);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 2; ++x) EXPECT_EQ(atlas.at(solid.x + x, solid.y + y), kRed);
  }

  // Half-transparent blue drawn over red gives an opaque mix.
  const Sub& layered = d.subs["layered"];
  // Blue with alpha 128 covers 128/255 of the red, which leaves 255 - 128 = 127 red and 128 blue.
  // The tolerance of 1 allows for rounding.
  Rgba mix = atlas.at(layered.x, layered.y);
  EXPECT_NEAR(mix[0], 127, 1);
  EXPECT_EQ(mix[1], 0);
  EXPECT_NEAR(mix[2], 128, 1);
  EXPECT_EQ(mix[3], 255);

  const Sub& bar = d.subs["bar"];
  for (int x = 0; x < 4; ++x) EXPECT_EQ(atlas.at(bar.x + x, bar.y), kGreen);

  // Nothing opaque: one clear pixel stands for the whole 5 x 5 canvas.
  const Sub& empty = d.subs["empty"];
  // The 3 x 2 size of the cut is not kept; only the canvas size survives, so the picture still
  // takes up its 5 x 5 space.
  EXPECT_EQ((std::array{empty.w, empty.h, empty.fw, empty.fh}), (std::array{1, 1, 5, 5}));
  EXPECT_EQ(atlas.at(empty.x, empty.y), kClear);

  const Sub& panel = d.subs["ui/panel"];
  EXPECT_EQ((std::array{panel.fx, panel.fy, panel.w, panel.h, panel.fw, panel.fh}), (std::array{1, 1, 4, 2, 6, 4}));
  EXPECT_DOUBLE_EQ(panel.scale, 1.6);
  const Sub& keep = d.subs["ui/keep"];
  EXPECT_FALSE(keep.framed);
  EXPECT_EQ((std::array{keep.w, keep.h}), (std::array{6, 4}));
  EXPECT_DOUBLE_EQ(keep.scale, 1);
  // The corner of the untrimmed picture is still its clear border, and the opaque middle starts
  // one pixel further in.
  EXPECT_EQ(atlas.at(keep.x, keep.y), kClear);
  EXPECT_EQ(atlas.at(keep.x + 1, keep.y + 1), kGreen);

  // The clear ring around every picture.
  for (const auto& [name, s] : d.subs) {
    // Runs one pixel past both ends, so the rows above and below include the corners; the second
    // loop then needs only the sides.
    for (int x = s.x - 1; x <= s.x + s.w; ++x) {
      for (int y : {s.y - 1, s.y + s.h}) {
        // Only the right and bottom need a guard, where a picture may end at the atlas edge. On
        // the left and top, x - 1 and y - 1 are in range as long as the rectangles start at 1,
        // which expectSeparatedRects checks.
        if (x < d.width && y < d.height) {
          EXPECT_EQ(atlas.at(x, y)[3], 0) << name << " at " << x << "," << y;
        }
      }
    }
    for (int y = s.y; y < s.y + s.h; ++y) {
      for (int x : {s.x - 1, s.x + s.w}) {
        if (x < d.width) {
          EXPECT_EQ(atlas.at(x, y)[3], 0) << name << " at " << x << "," << y;
        }
      }
    }
  }

  // The build system learns every file that was read.
  std::string dep = readFile(dir / "atlas.d");
  // Only the file names are searched for, so the test does not depend on how the packer writes the
  // folders or escapes the paths.
  for (const char* input : {"manifest.tsv", "tiles.png", "list.txt", "panel.png"}) {
    EXPECT_NE(dep.find(input), std::string::npos) << input << " missing from\n" << dep;
  }
}

TEST_F(PackerTest, SameInputsGiveTheSameBytes) {
  writeManifest(header(sheetHash) + rows());
  ASSERT_EQ(runPacker(args()).status, 0);
  // The first results are held in memory because the second run writes to the same paths.
  std::string png = readFile(dir / "atlas.png"), xml = readFile(dir / "atlas.xml");
  ASSERT_EQ(runPacker(args()).status, 0);
  EXPECT_EQ(readFile(dir / "atlas.png"), png);
  EXPECT_EQ(readFile(dir / "atlas.xml"), xml);
}

TEST_F(PackerTest, OptionalListMayBeMissingButARequiredOneMayNot) {
  writeManifest(header(sheetHash) + rows());
  // Even the folder does not exist, and both runs get the same path, so only the option decides
  // between success and failure.
  std::string missing = "'" + (dir / "nowhere" / "atlas-list.txt").string() + "'";
  auto optional = runPacker(args("--optional " + missing));
  EXPECT_EQ(optional.status, 0) << optional.output;
  auto required = runPacker(args("--list " + missing));
  EXPECT_EQ(required.status, 1);
  EXPECT_NE(required.output.find("cannot read the picture list"), std::string::npos) << required.output;
}

TEST_F(PackerTest, RefusesBadSheetsAndBadRowsWithoutWritingAnything) {
  struct Case {
    const char* what;
    std::string manifest;
    std::string list;
    std::vector<std::string> expected;  // parts of the message
  };
  std::string good = header(sheetHash);
  // The numbers break one rule each. "outside the sheet" ends at 6 + 4 = 10 on a sheet 8 wide,
  // "larger than its canvas" ends at 1 + 4 = 5 on a canvas 4 wide, and "layers of two sizes" puts
  // a 3 x 3 canvas after a 2 x 2 one under the same name.
  const Case cases[] = {
      {"sheet differs",
       header(std::string(64, '0')) + rows(),
       "",
       {"tiles.png differs", "sha256 " + sheetHash, "crawl-tiles-data (2:0.28.0-1.1)"}},
      {"sheet missing",
       good + "@sheet\tgone\t" + std::string(64, 'a') + "\n" + rows(),
       "",
       {"gone.png is missing", "apt-get install crawl-tiles-data=2:0.28.0-1.1"}},
      {"undeclared sheet",
       good + "x\tother\t0\t0\t1\t1\t0\t0\t1\t1\n",
       "",
       {"manifest.tsv:4", "'other' is not declared"}},
      {"outside the sheet", good + "x\ttiles\t6\t0\t4\t1\t0\t0\t4\t1\n", "", {"manifest.tsv:4", "reaches outside"}},
      {"larger than its canvas", good + "x\ttiles\t0\t0\t4\t4\t1\t0\t4\t4\n", "", {"does not fit its 4x4 canvas"}},
      {"layers of two sizes",
       good + "x\ttiles\t0\t0\t2\t2\t0\t0\t2\t2\nx\ttiles\t0\t0\t2\t2\t0\t0\t3\t3\n",
       "",
       {"manifest.tsv:5", "3x3 canvas"}},
      {"not a number", good + "x\ttiles\t0\tA\t2\t2\t0\t0\t2\t2\n", "", {"column y must be a whole number"}},
      {"name used twice", good + rows(), "tile/solid\tpanel.png\t1\n", {"list.txt:1", "'tile/solid' is already used"}},
      {"bad scale", good + rows(), "ui/panel\tpanel.png\tbig\n", {"scale must be a positive number"}},
  };
  for (const Case& c : cases) {
    writeManifest(c.manifest);
    // The list is written and passed in every case, empty when the fault is in the manifest, so
    // one command line serves them all.
    writeList(c.list);
    // Files from an earlier case must be gone, or the checks at the end of the loop would blame
    // this one.
    fs::remove(dir / "atlas.png");
    fs::remove(dir / "atlas.xml");
    auto r = runPacker(args("--list '" + (dir / "ui" / "list.txt").string() + "'"));
    EXPECT_EQ(r.status, 1) << c.what;
    for (const auto& part : c.expected) {
      EXPECT_NE(r.output.find(part), std::string::npos) << c.what << ": no \"" << part << "\" in\n" << r.output;
    }
    EXPECT_FALSE(fs::exists(dir / "atlas.png")) << c.what;
    EXPECT_FALSE(fs::exists(dir / "atlas.xml")) << c.what;
  }
}

// The atlas built into the game.
TEST(GameAtlas, PicturesAreSeparatedTrimmedAndActorsStandOnFullTiles) {
  auto xml = platform::Resources::text("atlas.xml");
  auto png = platform::Resources::get("atlas.png");
  ASSERT_FALSE(xml.empty());
  ASSERT_FALSE(png.empty());
  Description d = parseDescription(std::string(xml));
  // A lower bound, since the loops below would pass on an empty or badly shortened description
  // without checking much.
  ASSERT_GT(d.subs.size(), 400u);
  // SDL reads the resource bytes in place, so `png` has to stay valid during the call. The final 1
  // lets IMG_Load_RW close the stream, and fromSurface frees the surface.
  Picture atlas = fromSurface(IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1));
  ASSERT_EQ(atlas.width, d.width);
  ASSERT_EQ(atlas.height, d.height);
  EXPECT_LE(d.width, 4096);
  EXPECT_LE(d.height, 4096);
  expectSeparatedRects(d);

  for (const auto& [name, s] : d.subs) {
    // The stored pixels must lie within their canvas. An untrimmed picture meets this with
    // equality, as its offset is 0 and its canvas is its own size.
    EXPECT_TRUE(s.fx >= 0 && s.fy >= 0 && s.fx + s.w <= s.fw && s.fy + s.h <= s.fh) << name;
    // Bodies and the equipment drawn over them share one 32 x 32 canvas.
    bool actor = name.starts_with("enemies/") || name.starts_with("overlayItems/") || name == "warrior" ||
                 name == "healer" || name == "archer" || name == "wizard";
    if (actor) {
      EXPECT_EQ((std::array{s.fw, s.fh}), (std::array{32, 32})) << name;
    }
    if (name.starts_with("floor/") || name.starts_with("wall/")) {
      // Checks the stored size as well as the canvas: a tile that had been trimmed would have a 32
      // x 32 canvas but fewer pixels.
      EXPECT_EQ((std::array{s.w, s.h, s.fw, s.fh}), (std::array{32, 32, 32, 32})) << name;
    }
    // A trimmed picture has an opaque pixel on each of its four edges.
    if (s.framed && s.w > 1) {
      // Width 1 is left out because a fully clear picture is stored as a single clear pixel and
      // has no opaque edge to find.
      bool top = false, bottom = false, left = false, right = false;
      for (int x = 0; x < s.w; ++x) {
        // Any alpha above 0 counts, so a faint edge is enough. An edge without such a pixel means
        // the picture could have been cut tighter.
        top |= atlas.at(s.x + x, s.y)[3] > 0;
        bottom |= atlas.at(s.x + x, s.y + s.h - 1)[3] > 0;
      }
      for (int y = 0; y < s.h; ++y) {
        left |= atlas.at(s.x, s.y + y)[3] > 0;
        right |= atlas.at(s.x + s.w - 1, s.y + y)[3] > 0;
      }
      EXPECT_TRUE(top && bottom && left && right) << name;
    }
  }

  // Every worn item has the picture drawn over its wearer, under the same key.
  for (const auto& [name, s] : d.subs) {
    for (const char* family : {"weapon/", "chest/", "head/", "shield/", "boots/"}) {
      std::string item = std::string("items/") + family, over = std::string("overlayItems/") + family;
      if (name.starts_with(item)) {
        // Swaps the prefix and keeps the rest, so "items/head/x" needs "overlayItems/head/x". The
        // check below does the reverse and finds overlays without an item. count() is used because
        // [] would insert the missing key into the map being walked.
        EXPECT_TRUE(d.subs.count(over + name.substr(item.size()))) << name;
      }
      if (name.starts_with(over)) {
        EXPECT_TRUE(d.subs.count(item + name.substr(over.size()))) << name;
      }
    }
  }
}

}  // namespace
