/*
 * Turns a manifest and extra picture lists into one packed PNG, an XML description and, if asked,
 * a dependency file. Pictures are gathered by name, rendered and trimmed, and equal pixel results
 * are stored once as a Block, which the Entry of each picture refers to by index. The blocks are
 * then packed at several widths and the smallest atlas is kept. Name-ordered maps and a full sort
 * order keep the result independent of the order of the lists. Output files are written last, each
 * through a temporary file and a rename.
 */
#include "AtlasBuilder.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "Image.h"
#include "Manifest.h"
#include "MaxRectsPacker.h"
#include "PictureList.h"
#include "Sha256.h"

namespace atlaspack {

namespace {

namespace fs = std::filesystem;

struct Entry {
  // Points into the pictures vector of run, which must not grow or move while entries are in use.
  const Picture* picture;
  int canvasW, canvasH;   // the picture's full size
  Image::Bounds trimmed;  // the kept area inside the canvas
  int unique;             // index into the distinct pixel blocks
};

// A pixel rectangle stored once in the atlas, however many pictures show it. firstName is the
// first of those pictures in name order and settles ties when sorting.
struct Block {
  Image pixels;
  std::string firstName;
  int x = 0, y = 0;
};

// The outcome of packing at one width. The places cover the pixels alone, without the clear gap
// reserved around them.
struct Layout {
  int width = 0, height = 0;
  std::vector<MaxRectsPacker::Rect> places;  // by block index
};

// Makes text fit for a double-quoted attribute, which is why the apostrophe may stay. Going
// character by character keeps the & of a new entity from being escaped again.
std::string xmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string numberText(double v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

std::string depfileEscape(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

// The temporary file lies beside the target, so the rename stays within one folder and a reader
// finds the old or the new content, not half of it.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Flushing here brings out write errors, such as a full disk, before the rename can replace
    // the old file. The end of this block then closes the stream.
    if (!out.flush()) {
      error = "cannot write " + tmp;
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    error = "cannot move " + tmp + " to " + path + ": " + ec.message();
    return false;
  }
  return true;
}

// Checks every declared sheet against its checksum; all problems are reported
// together, with what to install.
bool checkSheets(const Manifest& manifest, const std::string& sheetsDir, std::string& error) {
  std::string problems;
  for (const auto& sheet : manifest.sheets()) {
    std::string path = (fs::path(sheetsDir) / (sheet.name + ".png")).string();
    auto digest = Sha256::ofFile(path);
    if (!digest) {
      problems += "  " + path + " is missing\n";
    } else if (*digest != sheet.sha256) {
      problems += "  " + path + " differs: sha256 " + *digest + ", the manifest expects " + sheet.sha256 + "\n";
    }
  }
  if (problems.empty()) return true;
  std::string package = manifest.packageName().empty() ? "that provides the tile sheets" : manifest.packageName();
  error = "the tile sheets that the art manifest was made for are not installed:\n" + problems;
  if (!manifest.packageName().empty()) {
    error += "Install the Debian package " + package;
    if (!manifest.packageVersion().empty()) error += " (" + manifest.packageVersion() + ")";
    error += ", e.g. `apt-get install " + package;
    if (!manifest.packageVersion().empty()) error += "=" + manifest.packageVersion();
    error += "`, or point MD_CRAWL_TILES_DIR at a folder holding exactly these sheets.";
  } else {
    error += "Install the package that provides them, or point MD_CRAWL_TILES_DIR at them.";
  }
  return false;
}

// Packs the blocks into one fixed width with the height free up to maxSize, and gives up at the
// first block that finds no room. order decides who is placed first, while places stays indexed by
// block.
std::optional<Layout> packInto(int width, int maxSize, const std::vector<Block>& blocks,
                               const std::vector<int>& order) {
  // Each block takes its size plus one pixel to the right and below; the whole
  // bin starts one pixel in, so every picture has a transparent pixel all round.
  MaxRectsPacker packer(width - 1, maxSize - 1);
  Layout layout;
  layout.width = width;
  layout.places.resize(blocks.size());
  for (int i : order) {
    auto place = packer.insert(blocks[i].pixels.width() + 1, blocks[i].pixels.height() + 1);
    if (!place) return std::nullopt;
    // A 30x40 block reserves 31x41. Placed at 0,0 by the packer it covers atlas columns 1 to 30; a
    // neighbour at packer x 31 starts at 32, so column 31 stays clear.
    layout.places[i] = {place->x + 1, place->y + 1, blocks[i].pixels.width(), blocks[i].pixels.height()};
  }
  // The reserved sizes already hold the gap below each block; the added 1 is the clear row at the
  // top.
  layout.height = packer.usedHeight() + 1;
  return layout;
}

}  // namespace

bool AtlasBuilder::run(const Options& options, Result& result, std::string& error) {
  // Gathers the files that are read, for the dependency file. An optional list that is absent is
  // not entered.
  std::vector<std::string> inputs{options.manifestPath};

  auto manifest = Manifest::load(options.manifestPath, error);
  if (!manifest) return false;
  // Comes before any sheet is decoded, so a wrong sheet set is answered with install advice and
  // not with a later error about some layer.
  if (!checkSheets(*manifest, options.sheetsDir, error)) return false;

  std::map<std::string, Image> sheets;
  for (const auto& sheet : manifest->sheets()) {
    std::string path = (fs::path(options.sheetsDir) / (sheet.name + ".png")).string();
    inputs.push_back(path);
    if (!sheets[sheet.name].loadPng(path, error)) return false;
  }

  // All pictures by name: the manifest's first, then each list's in turn.
  std::vector<Picture> pictures = manifest->pictures();
  for (const auto& list : options.lists) {
    if (list.optional && !fs::exists(list.path)) continue;
    auto more = PictureList::load(list.path, error);
    if (!more) return false;
    inputs.push_back(list.path);
    for (auto& p : *more) pictures.push_back(std::move(p));
  }
  std::map<std::string, const Picture*> byName;
  // The map keeps pointers into pictures, so this loop may start only once all lists have been
  // appended; growing the vector later would leave them dangling.
  for (const Picture& p : pictures) {
    auto [it, added] = byName.emplace(p.name, &p);
    if (!added) {
      error = p.where + ": the picture name '" + p.name + "' is already used at " + it->second->where;
      return false;
    }
  }

  std::vector<Entry> entries;
  std::vector<Block> blocks;
  std::map<std::string, int> blockByPixels;
  // Walking the map in name order fixes the numbering of the blocks and the order of the XML
  // elements.
  for (const auto& [name, picture] : byName) {
    Image canvas;
    if (!picture->pngPath.empty()) {
      std::string pngError;
      if (!canvas.loadPng(picture->pngPath, pngError)) {
        error = picture->where + ": " + pngError;
        return false;
      }
      inputs.push_back(picture->pngPath);
    } else {
      canvas = Image(picture->canvasW, picture->canvasH);
      for (const Layer& layer : picture->layers) {
        const Image& sheet = sheets.at(layer.sheet);
        if (layer.x + layer.w > sheet.width() || layer.y + layer.h > sheet.height()) {
          error = layer.where + ": the rectangle of '" + name + "' reaches outside the " +
                  std::to_string(sheet.width()) + "x" + std::to_string(sheet.height()) + " sheet '" + layer.sheet + "'";
          return false;
        }
        canvas.drawOver(sheet, layer.x, layer.y, layer.w, layer.h, layer.ox, layer.oy);
      }
    }
    Image::Bounds keep{0, 0, canvas.width(), canvas.height()};
    if (picture->trim) {
      // Any alpha above zero counts as opaque here, so faint edges survive the trim.
      keep = canvas.opaqueBounds();
      if (keep.w == 0) keep = {0, 0, 1, 1};  // nothing opaque: one clear pixel stands for it
    }
    // The 2 is the clear pixel on either side: with maxSize 4096 the longest side allowed is 4094.
    if (keep.w > options.maxSize - 2 || keep.h > options.maxSize - 2) {
      error = picture->where + ": '" + name + "' is too large for a " + std::to_string(options.maxSize) + " atlas";
      return false;
    }
    Image pixels = canvas.crop(keep);
    // The size must be part of the key, since a 2x8 and a 4x4 picture both have 64 bytes and could
    // hold the same ones. The full pixels follow, not a hash, so different pictures cannot be
    // merged.
    std::string key = std::to_string(keep.w) + "x" + std::to_string(keep.h) + ":";
    key.append(reinterpret_cast<const char*>(pixels.bytes().data()), pixels.bytes().size());
    // emplace leaves an existing key alone, so it->second is the index of the first block with
    // these pixels, whether or not this picture added it.
    auto [it, added] = blockByPixels.emplace(std::move(key), int(blocks.size()));
    if (added) blocks.push_back({std::move(pixels), name});
    entries.push_back({picture, canvas.width(), canvas.height(), keep, it->second});
  }

  // Tallest first, then widest, then by name: a fixed order gives a fixed atlas.
  std::vector<int> order(blocks.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    const Image& pa = blocks[a].pixels;
    const Image& pb = blocks[b].pixels;
    if (pa.height() != pb.height()) return pa.height() > pb.height();
    if (pa.width() != pb.width()) return pa.width() > pb.width();
    // Each name belongs to one block, so no two blocks compare equal and the unstable std::sort
    // cannot vary the order.
    return blocks[a].firstName < blocks[b].firstName;
  });
  int widest = 0;
  for (const Block& b : blocks) widest = std::max(widest, b.pixels.width());

  std::optional<Layout> best;
  for (int width = 64; width <= options.maxSize; width *= 2) {
    // The widest block needs a clear column on both sides: 62 fits a width of 64, 63 needs 128.
    if (width < widest + 2) continue;
    auto layout = packInto(width, options.maxSize, blocks, order);
    if (!layout) continue;
    // Smaller area wins, then the shorter longest side: 64x256 and 128x128 have equal area, and
    // 128x128 is taken. On a full tie the earlier, narrower layout stays.
    auto better = [](const Layout& a, const Layout& b) {
      long areaA = long(a.width) * a.height, areaB = long(b.width) * b.height;
      if (areaA != areaB) return areaA < areaB;
      return std::max(a.width, a.height) < std::max(b.width, b.height);
    };
    if (!best || better(*layout, *best)) best = std::move(layout);
  }
  if (!best) {
    error = "the " + std::to_string(blocks.size()) + " pictures do not fit into a " + std::to_string(options.maxSize) +
            "x" + std::to_string(options.maxSize) + " atlas";
    return false;
  }

  // The new image is all clear, so whatever the blocks do not cover, gaps included, stays
  // transparent.
  Image atlas(best->width, best->height);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const auto& place = best->places[i];
    atlas.blit(blocks[i].pixels, 0, 0, place.w, place.h, place.x, place.y);
  }

  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml << "<TextureAtlas imagePath=\"" << xmlEscape(fs::path(options.pngPath).filename().string()) << "\" width=\""
      << atlas.width() << "\" height=\"" << atlas.height() << "\">\n";
  for (const Entry& e : entries) {
    const auto& place = best->places[e.unique];
    const Picture& p = *e.picture;
    int fullW = e.canvasW, fullH = e.canvasH;
    xml << "  <SubTexture name=\"" << xmlEscape(p.name) << "\" x=\"" << place.x << "\" y=\"" << place.y << "\" width=\""
        << e.trimmed.w << "\" height=\"" << e.trimmed.h << "\"";
    // Written only when trimming removed something. A 32x32 canvas whose kept area is 20x25 at 4,6
    // gets frameX 4, frameY 6 and frame size 32x32; the offsets stay positive.
    bool framed = e.trimmed.x != 0 || e.trimmed.y != 0 || e.trimmed.w != fullW || e.trimmed.h != fullH;
    if (framed) {
      xml << " frameX=\"" << e.trimmed.x << "\" frameY=\"" << e.trimmed.y << "\" frameWidth=\"" << fullW
          << "\" frameHeight=\"" << fullH << "\"";
    }
    if (p.scale != 1.0) xml << " scale=\"" << numberText(p.scale) << "\"";
    xml << "/>\n";
  }
  xml << "</TextureAtlas>\n";

  std::string pngTmp = options.pngPath + ".tmp";
  // Saving under a temporary name keeps the previous atlas intact if the PNG cannot be written in
  // full.
  if (!atlas.savePng(pngTmp, error)) return false;
  std::error_code ec;
  fs::rename(pngTmp, options.pngPath, ec);
  if (ec) {
    error = "cannot move " + pngTmp + " to " + options.pngPath + ": " + ec.message();
    return false;
  }
  if (!writeFileAtomically(options.xmlPath, xml.str(), error)) return false;

  if (!options.depfilePath.empty()) {
    // std::unique drops only neighbouring repeats, so sorting must come first. A PNG used by
    // several pictures is then listed once.
    std::sort(inputs.begin(), inputs.end());
    inputs.erase(std::unique(inputs.begin(), inputs.end()), inputs.end());
    // The PNG is the only target of the rule. Absolute paths keep it independent of the folder the
    // build runs in.
    std::string dep = depfileEscape(fs::absolute(options.pngPath).string()) + ":";
    for (const auto& in : inputs) dep += " \\\n  " + depfileEscape(fs::absolute(in).string());
    dep += "\n";
    if (!writeFileAtomically(options.depfilePath, dep, error)) return false;
  }

  result.pictures = int(entries.size());
  result.distinct = int(blocks.size());
  result.width = atlas.width();
  result.height = atlas.height();
  return true;
}

}  // namespace atlaspack
