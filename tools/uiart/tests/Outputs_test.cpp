// The pictures the build drew: sizes from the recipe, the list for the atlas
// packer, the contracts the game relies on, and byte-for-byte repeatability.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PngFile.h"
#include "UiConfig.h"

namespace {

namespace fs = std::filesystem;

// Pixels are rows of four bytes with alpha last. In a picture 10 wide, `alpha(3, 2)` reads byte (2
// * 10 + 3) * 4 + 3 = 95. There is no range check, so callers keep x and y inside the picture.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  int alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

// EXPECT and not ASSERT, because ASSERT returns without a value and works only in void functions.
// A failed read marks the test as failed but still hands back `p`.
Picture load(const fs::path& path) {
  Picture p;
  EXPECT_TRUE(fontbake::PngFile::read(path.string(), p.width, p.height, p.rgba)) << path;
  return p;
}

fs::path outDir() { return fs::path(MD_GEN_DIR) / "uiart"; }

uiart::UiConfig recipe() {
  uiart::UiConfig config;
  std::string error;
  EXPECT_TRUE(config.load(MD_UI_RECIPE, error)) << error;
  return config;
}

// Binary mode keeps newline translation from altering PNG data.
std::string bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(UiartOutputs, EveryPictureHasItsRecipeSizeAndIsListed) {
  const uiart::UiConfig config = recipe();
  std::map<std::string, std::string> listed;
  std::ifstream list(outDir() / "atlas-list.txt");
  ASSERT_TRUE(list);
  for (std::string line; std::getline(list, line);) {
    std::istringstream row(line);
    std::string name, path, density;
    // The first two fields end at a tab, and the last takes the rest of the row.
    ASSERT_TRUE(std::getline(row, name, '\t') && std::getline(row, path, '\t') && std::getline(row, density));
    EXPECT_EQ(density, "1.6");
    EXPECT_TRUE(fs::path(path).is_absolute());
    listed[name] = path;
  }
  // `listed` is keyed by name, so repeated rows collapse into one. Equal sizes, together with the
  // lookup of each recipe name below, show that both hold the same pictures.
  EXPECT_EQ(listed.size(), config.pictures.size());
  for (const uiart::PictureRecipe& pic : config.pictures) {
    SCOPED_TRACE(pic.name);
    ASSERT_TRUE(listed.count(pic.name));
    EXPECT_EQ(fs::path(listed[pic.name]), outDir() / (pic.name + ".png"));
    const Picture p = load(listed[pic.name]);
    // Recipe sizes are in units and the files in pixels: a width of 191 gives 305.6, rounded to
    // 306.
    EXPECT_EQ(p.width, std::lround(pic.width * 1.6));
    EXPECT_EQ(p.height, std::lround(pic.height * 1.6));
    int opaque = 0;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) opaque += p.alpha(x, y) > 0;
    }
    // Any alpha above zero counts, and more than a twentieth of the pixels must have it. A 306 by
    // 178 picture has 54468 pixels, so it needs at least 2724.
    EXPECT_GT(opaque, p.width * p.height / 20) << "nearly empty";
  }
  EXPECT_FALSE(listed.count("bg") || listed.count("bgr") || listed.count("splash"))
      << "backdrops stay out of the atlas";
}

TEST(UiartOutputs, BackdropsCoverTheStageOpaquely) {
  for (const char* name : {"bg.png", "bgr.png", "splash.png"}) {
    SCOPED_TRACE(name);
    const Picture p = load(outDir() / name);
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.height, 1024);
    bool allOpaque = true;
    // Each seventh pixel of each seventh row is sampled, which keeps the check quick.
    for (int y = 0; y < p.height; y += 7) {
      for (int x = 0; x < p.width; x += 7) allOpaque &= p.alpha(x, y) == 255;
    }
    EXPECT_TRUE(allOpaque);
  }
  // The hit overlay is the red one.
  const Picture red = load(outDir() / "bgr.png"), plain = load(outDir() / "bg.png");
  // Signed sums of red minus blue and blue minus red, taken at one pixel in 97. A positive total
  // means the picture leans that way overall; single pixels may differ.
  long long redness = 0, blueness = 0;
  for (size_t i = 0; i < red.rgba.size(); i += 4 * 97) {
    redness += red.rgba[i] - red.rgba[i + 2];
    blueness += plain.rgba[i + 2] - plain.rgba[i];
  }
  EXPECT_GT(redness, 0);
  EXPECT_GT(blueness, 0);
}

// Where the pointer and the speech bubble are anchored in game code.
TEST(UiartOutputs, GloveTipAndBubbleTailSitOnTheirAnchors) {
  // Pixels per unit. Anchors are given in units, so pixel positions are divided by it before
  // comparing.
  const float d = 1.6f;
  const Picture glove = load(outDir() / "glove.png");
  // The fingertip is the topmost part, around x 15 (the pivot is (15, 10)
  // and the game puts it 10 units below the pointer).
  int top = -1, tipX = 0;
  // Scans down from the top and stops at the first row with a pixel more than half opaque; `tipX`
  // is the leftmost such pixel in that row.
  for (int y = 0; y < glove.height && top < 0; ++y) {
    for (int x = 0; x < glove.width; ++x) {
      if (glove.alpha(x, y) > 128) {
        top = y;
        tipX = x;
        break;
      }
    }
  }
  ASSERT_GE(top, 0);
  // 1.5 units allow pixel rows 0 to 2, as row 3 is already at 1.875. The next check accepts
  // columns 20 to 28, which is 12 to 18 units.
  EXPECT_LE(top / d, 1.5f);
  EXPECT_NEAR(tipX / d, 15, 3);
  EXPECT_EQ(glove.alpha(0, 0), 0);

  // The bubble's tail ends at its pivot (62, 60), with nothing beside it.
  const Picture bubble = load(outDir() / "tooltipBg.png");
  // 62 * 1.6 is 99.2, so column 99 is followed down, and the last nearly opaque row in it is taken
  // as the end of the tail.
  const int column = static_cast<int>(62 * d);
  int bottom = -1;
  for (int y = 0; y < bubble.height; ++y) {
    if (bubble.alpha(column, y) > 200) bottom = y;
  }
  EXPECT_NEAR(bottom / d, 60, 1.0);
  // Pixel (80, 93) lies 12 units left of the tail and 2 above its end, so it must be almost clear.
  EXPECT_LT(bubble.alpha(std::lround(50 * d), std::lround(58 * d)), 40);
}

// Runs the tool itself on three pictures and compares them with the build's files. The process id
// in the folder name keeps parallel test runs apart, and bullet/fire also covers a name with a
// subfolder.
TEST(UiartOutputs, DrawingAgainGivesTheSameBytes) {
  const fs::path dir = fs::temp_directory_path() / ("uiart-repeat-" + std::to_string(::getpid()));
  const std::string command = std::string("\"") + MD_UIART_TOOL + "\" --recipe \"" + MD_UI_RECIPE + "\" --font \"" +
                              MD_UI_FONT + "\" --out \"" + dir.string() +
                              "\" --only confirm --only glove --only bullet/fire";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* name : {"confirm.png", "glove.png", "bullet/fire.png"}) {
    EXPECT_EQ(bytes(dir / name), bytes(outDir() / name)) << name;
  }
  fs::remove_all(dir);
}

}  // namespace
