// The fonts the build baked: descriptions that match their glyph pages.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PngFile.h"

namespace {

namespace fs = std::filesystem;

// The key=value fields of one description line; quotes are dropped.
std::map<std::string, std::string> fields(const std::string& line) {
  std::map<std::string, std::string> out;
  std::istringstream in(line);
  std::string word;
  in >> word;
  // The first word, the line's kind, is read above and left out. Words are cut at white space, so
  // a quoted value holding a space would lose its tail.
  while (in >> word) {
    const size_t eq = word.find('=');
    if (eq == std::string::npos) continue;
    std::string value = word.substr(eq + 1);
    if (!value.empty() && value.front() == '"') value = value.substr(1, value.size() - 2);
    out[word.substr(0, eq)] = value;
  }
  return out;
}

// A missing key gives a value far out of range, so an absent x, y or xadvance fails its check
// below; std::stoi throws on text that is no number.
int num(const std::map<std::string, std::string>& f, const std::string& key) {
  auto it = f.find(key);
  return it == f.end() ? -99999 : std::stoi(it->second);
}

// Parses each .fnt into maps first and checks counts, metrics, bounds and pixels afterwards. The
// fonts must already be baked into MD_GEN_DIR.
TEST(FontOutputs, DescriptionsMatchTheirPages) {
  const fs::path dir = fs::path(MD_GEN_DIR) / "fonts";
  const std::map<std::string, int> fonts = {
      {"AlwaysTogether16", 16}, {"AlwaysTogether24", 24}, {"AlwaysTogether50", 50}};
  for (const auto& [name, size] : fonts) {
    SCOPED_TRACE(name);
    int pw = 0, ph = 0;
    std::vector<uint8_t> page;
    ASSERT_TRUE(fontbake::PngFile::read((dir / (name + ".png")).string(), pw, ph, page));
    std::ifstream in(dir / (name + ".fnt"));
    ASSERT_TRUE(in);
    std::string line;
    // -1 makes a missing count line fail, as no container size equals it.
    int declared = -1, lineHeight = 0, base = 0, kerningsDeclared = -1;
    std::map<int, std::map<std::string, std::string>> chars;
    std::vector<std::map<std::string, std::string>> kernings;
    while (std::getline(in, line)) {
      const auto f = fields(line);
      // The space in each prefix matters: without it "char" would also match "chars" lines.
      if (line.rfind("info ", 0) == 0) {
        EXPECT_EQ(f.at("face"), name);
        EXPECT_EQ(num(f, "size"), size);
      } else if (line.rfind("common ", 0) == 0) {
        lineHeight = num(f, "lineHeight");
        base = num(f, "base");
        EXPECT_EQ(num(f, "scaleW"), pw);
        EXPECT_EQ(num(f, "scaleH"), ph);
        EXPECT_EQ(num(f, "pages"), 1);
      } else if (line.rfind("page ", 0) == 0) {
        EXPECT_EQ(f.at("file"), "fonts/" + name);
      } else if (line.rfind("chars ", 0) == 0) {
        declared = num(f, "count");
      } else if (line.rfind("char ", 0) == 0) {
        // Keyed by id, so a repeated id shrinks the map and the declared count no longer fits.
        chars[num(f, "id")] = f;
      } else if (line.rfind("kernings ", 0) == 0) {
        kerningsDeclared = num(f, "count");
      } else if (line.rfind("kerning ", 0) == 0) {
        kernings.push_back(f);
      }
    }
    EXPECT_EQ(declared, static_cast<int>(chars.size()));
    EXPECT_EQ(kerningsDeclared, static_cast<int>(kernings.size()));
    EXPECT_FALSE(kernings.empty());
    // Line metrics follow the size at 1.6 pixels per unit.
    EXPECT_GT(lineHeight, size * 1.6 * 0.9);
    // For size 24 the two bounds are 34.56 and 61.44.
    EXPECT_LT(lineHeight, size * 1.6 * 1.6);
    EXPECT_GT(base, 0);
    EXPECT_LT(base, lineHeight);
    for (int c = 32; c <= 126; ++c) EXPECT_TRUE(chars.count(c)) << "missing char " << c;
    for (int c : {0xE9, 0xF1, 0xA9, 0xD7, 0x2026, 0xB7}) EXPECT_TRUE(chars.count(c)) << "missing char " << c;
    for (const auto& [id, f] : chars) {
      const int x = num(f, "x"), y = num(f, "y"), w = num(f, "width"), h = num(f, "height");
      // Right and bottom edges are exclusive, so x + w may equal the page width.
      EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= pw && y + h <= ph) << "char " << id << " leaves the page";
      EXPECT_GT(num(f, "xadvance"), 0) << "char " << id;
    }
    for (const auto& k : kernings) {
      EXPECT_TRUE(chars.count(num(k, "first")) && chars.count(num(k, "second")));
      // The baker leaves out pairs that round to 0 pixels.
      EXPECT_NE(num(k, "amount"), 0);
    }
    // The 'H' is white inside and has a dark rim.
    const auto& h = chars.at('H');
    bool white = false, dark = false;
    for (int y = 0; y < num(h, "height"); ++y) {
      for (int x = 0; x < num(h, "width"); ++x) {
        // x and y count inside the glyph; adding its page position and multiplying by 4 gives the
        // byte of the pixel's red channel.
        const uint8_t* p = &page[(static_cast<size_t>(num(h, "y") + y) * pw + num(h, "x") + x) * 4];
        white |= p[0] > 245 && p[1] > 245 && p[2] > 245 && p[3] == 255;
        // The default outline colour 18, 12, 16 at alpha 0.85, about 217 of 255, falls within
        // these limits.
        dark |= p[0] < 60 && p[1] < 60 && p[2] < 60 && p[3] > 150;
      }
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(dark);
  }
}

TEST(FontOutputs, AtlasListNamesEveryPageAtItsDensity) {
  std::ifstream in(fs::path(MD_GEN_DIR) / "fonts" / "atlas-list.txt");
  ASSERT_TRUE(in);
  std::set<std::string> names;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string name, path, density;
    // Name and path end at tabs, and the density takes the rest of the row.
    ASSERT_TRUE(std::getline(row, name, '\t') && std::getline(row, path, '\t') && std::getline(row, density));
    EXPECT_TRUE(fs::path(path).is_absolute());
    EXPECT_TRUE(fs::exists(path)) << path;
    // Compared as text: the baker prints the density with %g.
    EXPECT_EQ(density, "1.6");
    names.insert(name);
  }
  // Set equality catches both missing and unexpected fonts.
  EXPECT_EQ(names,
            (std::set<std::string>{"fonts/AlwaysTogether16", "fonts/AlwaysTogether24", "fonts/AlwaysTogether50"}));
}

}  // namespace
