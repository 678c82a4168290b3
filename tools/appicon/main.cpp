// appicon: draws the desktop icons of the game from its art manifest.
//
//   appicon --manifest art/manifest.tsv --sheets /usr/share/crawl/dat/tiles
//           --hero warrior --ground floor/rect_gray0 --sizes 16,32,48 --out gen/icons
//
// writes <out>/<size>x<size>/marrowdeep.png for every size.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "IconPainter.h"
#include "TextTable.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: appicon --manifest FILE --sheets DIR --hero NAME --ground NAME --sizes N[,N...] --out DIR\n");
  return 2;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "appicon: error: %s\n", message.c_str());
  return 1;
}

// Appends the comma-separated numbers to sizes. A bad piece gives false with the earlier ones
// already appended, so the caller gives up at once.
bool parseSizes(const std::string& text, std::vector<int>& sizes) {
  size_t start = 0;
  // The <= also takes in the piece after a trailing comma: for "16," start becomes 3, equal to the
  // length, and an empty piece goes to parseCount.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    auto n = atlaspack::TextTable::parseCount(text.substr(start, comma - start));
    if (!n || *n < 8 || *n > 1024) return false;
    sizes.push_back(*n);
    start = comma + 1;
  }
  return !sizes.empty();
}

}  // namespace

int main(int argc, char** argv) {
  std::string manifestPath, sheetsDir, hero, ground, outDir;
  std::vector<int> sizes;
  // Options come as name and value pairs. A repeated option replaces the earlier value, except
  // --sizes, which adds to the list.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i], value = argv[i + 1];
    if (arg == "--manifest")
      manifestPath = value;
    else if (arg == "--sheets")
      sheetsDir = value;
    else if (arg == "--hero")
      hero = value;
    else if (arg == "--ground")
      ground = value;
    else if (arg == "--out")
      outDir = value;
    else if (arg == "--sizes") {
      if (!parseSizes(value, sizes)) return usage();
    } else
      return usage();
  }
  // argc counts the program name, so full pairs make it odd. An even argc means a last option
  // without a value, which the loop above does not reach.
  if (argc % 2 == 0 || manifestPath.empty() || sheetsDir.empty() || hero.empty() || ground.empty() || outDir.empty() ||
      sizes.empty()) {
    return usage();
  }
  std::string error;
  auto manifest = atlaspack::Manifest::load(manifestPath, error);
  if (!manifest) return fail(error);
  std::vector<std::pair<std::string, atlaspack::Image>> sheets;
  // Sheets are kept under their manifest names, because cut looks them up by the name in the
  // layer.
  for (const auto& sheet : manifest->sheets()) {
    atlaspack::Image image;
    if (!image.loadPng((std::filesystem::path(sheetsDir) / (sheet.name + ".png")).string(), error)) return fail(error);
    sheets.emplace_back(sheet.name, std::move(image));
  }
  atlaspack::Image heroImage, groundImage;
  if (!appicon::IconPainter::cut(*manifest, sheets, hero, heroImage, error) ||
      !appicon::IconPainter::cut(*manifest, sheets, ground, groundImage, error)) {
    return fail(error);
  }
  // Each size is scaled from this icon, not from the size before it, so rounding losses do not add
  // up.
  const atlaspack::Image icon = appicon::IconPainter::compose(groundImage, heroImage);
  for (int size : sizes) {
    const auto dir = std::filesystem::path(outDir) / (std::to_string(size) + "x" + std::to_string(size));
    std::error_code ec;
    // This overload reports through ec instead of throwing. If the folder cannot be made, savePng
    // fails to open its file and gives the error.
    std::filesystem::create_directories(dir, ec);
    if (!appicon::IconPainter::scale(icon, size).savePng((dir / "marrowdeep.png").string(), error)) return fail(error);
  }
  return 0;
}
