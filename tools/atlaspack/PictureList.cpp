/*
 * Reads the list of ready-made PNG pictures into Picture records that have a pngPath and no
 * layers. load finds the list's folder and passes it with the text to parse, which checks each row
 * and gives up at the first bad one. The PNG files themselves are not opened here.
 */
#include "PictureList.h"

#include <filesystem>

#include "TextTable.h"

namespace atlaspack {

std::optional<std::vector<Picture>> PictureList::load(const std::string& path, std::string& error) {
  auto text = TextTable::readFile(path);
  if (!text) {
    error = "cannot read the picture list " + path;
    return std::nullopt;
  }
  // A bare file name has no parent, so the folder is empty and parse then leaves relative paths as
  // written.
  std::string baseDir = std::filesystem::path(path).parent_path().string();
  return parse(*text, path, baseDir, error);
}

std::optional<std::vector<Picture>> PictureList::parse(const std::string& text, const std::string& fileName,
                                                       const std::string& baseDir, std::string& error) {
  std::vector<Picture> out;
  auto lines = TextTable::lines(text);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (TextTable::isBlankOrComment(lines[n])) continue;
    std::string where = fileName + ":" + std::to_string(n + 1);
    auto cols = TextTable::splitTabs(lines[n]);
    if (cols.size() < 3 || cols.size() > 4) {
      error = where + ": expected atlas-name<TAB>png-path<TAB>scale[<TAB>notrim]";
      return std::nullopt;
    }
    if (cols[0].empty() || cols[1].empty()) {
      error = where + ": empty picture name or path";
      return std::nullopt;
    }
    auto scale = TextTable::parseScale(cols[2]);
    if (!scale) {
      error = where + ": scale must be a positive number such as 1 or 1.6, not '" + cols[2] + "'";
      return std::nullopt;
    }
    // Any other word is an error, so that further down the number of columns alone decides `trim`.
    if (cols.size() == 4 && cols[3] != "notrim") {
      error = where + ": the fourth column may only be 'notrim', not '" + cols[3] + "'";
      return std::nullopt;
    }
    Picture p;
    p.name = cols[0];
    std::filesystem::path png(cols[1]);
    // In a list at gen/ui/list.txt the path hp.png becomes gen/ui/hp.png; an absolute path is
    // kept.
    p.pngPath =
        (png.is_relative() && !baseDir.empty()) ? (std::filesystem::path(baseDir) / png).string() : png.string();
    p.scale = *scale;
    p.trim = cols.size() == 3;
    p.where = where;
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace atlaspack
