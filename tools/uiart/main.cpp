// Draws the interface pictures and the full-screen backdrops from the recipe
// in assets/ui, and lists the atlas pictures for the atlas packer.
//
//   uiart --recipe FILE --font FILE --out DIR [--only NAME]...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "Backdrops.h"
#include "PictureBook.h"
#include "TextRenderer.h"
#include "UiConfig.h"
#include "UiKit.h"

using namespace uiart;

namespace {

int usage() {
  std::fprintf(stderr, "usage: uiart --recipe FILE --font FILE --out DIR [--only NAME]...\n");
  return 2;
}

// Linear search where the first match wins. The pointer leads into `list` itself, so it stays
// valid just as long as that vector is neither changed nor destroyed.
const PictureRecipe* findPicture(const std::vector<PictureRecipe>& list, const std::string& name) {
  for (const PictureRecipe& pic : list) {
    if (pic.name == name) return &pic;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  std::string recipe, font, outDir;
  std::set<std::string> only;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option is always followed by its value, so one in last place has nothing to read and ends
    // in the usage text. This check is what lets the branches below use `argv[++i]` without a
    // bounds test of their own.
    if (i + 1 >= argc) return usage();
    if (arg == "--recipe")
      recipe = argv[++i];
    else if (arg == "--font")
      font = argv[++i];
    else if (arg == "--out")
      outDir = argv[++i];
    else if (arg == "--only")
      only.insert(argv[++i]);
    else
      return usage();
  }
  // A bad command line exits with 2, while the failures after this point exit with 1.
  if (recipe.empty() || font.empty() || outDir.empty()) return usage();

  UiConfig config;
  std::string error;
  if (!config.load(recipe, error)) {
    std::fprintf(stderr, "uiart: %s\n", error.c_str());
    return 1;
  }
  const TextRenderer text(font);
  if (!text.ok()) {
    std::fprintf(stderr, "uiart: cannot open font %s\n", font.c_str());
    return 1;
  }
  // The kit keeps references to the palette and the text renderer, so `config` and `text` must be
  // declared before it and outlive it.
  const UiKit kit(config.palette, text);
  const PictureBook book(kit);
  const std::filesystem::path dir = std::filesystem::absolute(outDir);
  auto wanted = [&](const std::string& name) { return only.empty() || only.count(name) != 0; };

  // Recipe and painters must name the same pictures. This half runs before anything is written;
  // the reverse half sits in the drawing loop, so a recipe entry without a painter can stop the
  // run after earlier pictures are already on disk.
  for (const std::string& name : book.names()) {
    if (!findPicture(config.pictures, name)) {
      std::fprintf(stderr, "uiart: the recipe has no entry for the picture %s\n", name.c_str());
      return 1;
    }
  }
  // `%g` prints six significant digits at most and drops trailing zeros, so a density of 1.6 is
  // listed as "1.6" even if it is held as a float.
  char density[32];
  std::snprintf(density, sizeof density, "%g", config.density);
  std::string atlasList;
  for (const PictureRecipe& pic : config.pictures) {
    if (!book.has(pic.name)) {
      std::fprintf(stderr, "uiart: no painter for the picture %s\n", pic.name.c_str());
      return 1;
    }
    const std::filesystem::path file = dir / (pic.name + ".png");
    // The row is added before the `--only` filter, so it covers a picture that is not redrawn.
    atlasList += pic.name + "\t" + file.string() + "\t" + density + "\n";
    if (!wanted(pic.name)) continue;
    // A picture name may contain a slash, as in bullet/fire, so the folder is taken from the
    // finished path and not from `dir`.
    std::filesystem::create_directories(file.parent_path());
    if (!book.draw(pic, config.density).save(file.string())) {
      std::fprintf(stderr, "uiart: cannot write %s\n", file.string().c_str());
      return 1;
    }
  }

  const PictureRecipe* wallPic = findPicture(config.backdrops, "bg");
  const PictureRecipe* splashPic = findPicture(config.backdrops, "splash");
  const PictureRecipe* sponsorPic = findPicture(config.pictures, "sponsor");
  // These entries are required even when `--only` leaves the backdrops out. The bgr entry is just
  // looked up, since that picture is made from the finished wall.
  if (!wallPic || !splashPic || !findPicture(config.backdrops, "bgr") || !sponsorPic) {
    std::fprintf(stderr, "uiart: the recipe needs the backdrops bg, bgr and splash and the picture sponsor\n");
    return 1;
  }
  // The red backdrop and the splash are both built from the wall, so it is drawn if any of the
  // three is wanted and saved just for bg.
  if (wanted("bg") || wanted("bgr") || wanted("splash")) {
    const Backdrops backdrops(kit);
    const Canvas wall = backdrops.stoneWall(*wallPic, config.density);
    std::filesystem::create_directories(dir);
    bool ok = true;
    // `ok &&` comes first, so after one failed save the later backdrops are neither composed nor
    // saved, and a single message covers them.
    if (wanted("bg")) ok = ok && wall.save((dir / "bg.png").string());
    if (wanted("bgr")) ok = ok && backdrops.bloodRed(wall).save((dir / "bgr.png").string());
    if (wanted("splash")) {
      const Canvas logo = book.draw(*sponsorPic, config.density);
      ok = ok && backdrops.splash(*splashPic, wall, logo).save((dir / "splash.png").string());
    }
    if (!ok) {
      std::fprintf(stderr, "uiart: cannot write the backdrops\n");
      return 1;
    }
  }
  // A run with `--only` leaves an existing atlas list as it was.
  if (only.empty()) {
    std::ofstream out(dir / "atlas-list.txt", std::ios::binary);
    out << atlasList;
    if (!out) {
      std::fprintf(stderr, "uiart: cannot write the atlas list\n");
      return 1;
    }
  }
  return 0;
}
