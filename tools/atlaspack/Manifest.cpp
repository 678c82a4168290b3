/*
 * Turns the tab-separated manifest text into sheets and pictures, stopping at the first fault with
 * a "file:line" message in `error`. load only reads the file; parse does the checking. Lines
 * starting with @ fill the header data, and other rows become layers, gathered by picture name
 * through an index into pictures_. Sheet names are looked up after the last line, so an @sheet
 * line may stand below the rows that use it.
 */
#include "Manifest.h"

#include <map>

#include "TextTable.h"

namespace atlaspack {

namespace {

// Upper-case digits are refused, so an accepted checksum has the same form as the output of
// Sha256::hexDigest.
bool isHexDigest(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

std::optional<Manifest> Manifest::load(const std::string& path, std::string& error) {
  auto text = TextTable::readFile(path);
  if (!text) {
    error = "cannot read the art manifest " + path;
    return std::nullopt;
  }
  return parse(*text, path, error);
}

std::optional<Manifest> Manifest::parse(const std::string& text, const std::string& fileName, std::string& error) {
  Manifest m;
  std::map<std::string, std::size_t> pictureIndex;
  std::map<std::string, std::string> sheetWhere;
  auto lines = TextTable::lines(text);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (TextTable::isBlankOrComment(line)) continue;
    std::string where = fileName + ":" + std::to_string(n + 1);
    auto cols = TextTable::splitTabs(line);

    if (cols[0] == "@package") {
      if (cols.size() != 3 || cols[1].empty() || cols[2].empty()) {
        error = where + ": expected @package<TAB>name<TAB>version";
        return std::nullopt;
      }
      m.packageName_ = cols[1];
      m.packageVersion_ = cols[2];
      continue;
    }
    if (cols[0] == "@sheet") {
      if (cols.size() != 3 || cols[1].empty() || !isHexDigest(cols[2])) {
        error = where + ": expected @sheet<TAB>name<TAB>sha256 (64 lower-case hex digits)";
        return std::nullopt;
      }
      if (sheetWhere.count(cols[1])) {
        error = where + ": sheet '" + cols[1] + "' is already declared at " + sheetWhere[cols[1]];
        return std::nullopt;
      }
      sheetWhere[cols[1]] = where;
      m.sheets_.push_back({cols[1], cols[2], where});
      continue;
    }
    // A picture name can't begin with @. Without this test a mistyped header such as @sheets would
    // be reported as a row with the wrong number of columns.
    if (cols[0].starts_with("@")) {
      error = where + ": unknown header line '" + cols[0] + "'";
      return std::nullopt;
    }

    if (cols.size() != 10 && cols.size() != 11) {
      error = where + ": expected 10 or 11 tab-separated columns (name sheet x y w h ox oy cw ch [source]), found " +
              std::to_string(cols.size());
      return std::nullopt;
    }
    if (cols[0].empty()) {
      error = where + ": empty picture name";
      return std::nullopt;
    }
    // The names, cols[2] to cols[9] and v[0] to v[7] share one order: i = 4 reads cols[6], is
    // called "ox" in messages and ends up in v[4].
    static const char* kColumn[] = {"x", "y", "w", "h", "ox", "oy", "cw", "ch"};
    int v[8];
    for (int i = 0; i < 8; ++i) {
      auto value = TextTable::parseCount(cols[2 + i]);
      if (!value) {
        error = where + ": column " + kColumn[i] + " must be a whole number, not '" + cols[2 + i] + "'";
        return std::nullopt;
      }
      v[i] = *value;
    }
    Layer layer{cols[1], v[0], v[1], v[2], v[3], v[4], v[5], cols.size() == 11 ? cols[10] : "", where};
    int cw = v[6], ch = v[7];
    if (layer.w == 0 || layer.h == 0) {
      error = where + ": the rectangle of '" + cols[0] + "' is empty";
      return std::nullopt;
    }
    // parseCount takes at most nine digits, so neither sum can overflow an int. Touching the
    // canvas edge is allowed: ox 4 with w 28 fits a canvas 32 wide, while ox 5 gives 33 and fails.
    if (layer.ox + layer.w > cw || layer.oy + layer.h > ch) {
      error = where + ": the rectangle of '" + cols[0] + "' does not fit its " + std::to_string(cw) + "x" +
              std::to_string(ch) + " canvas at (" + std::to_string(layer.ox) + ", " + std::to_string(layer.oy) + ")";
      return std::nullopt;
    }

    auto found = pictureIndex.find(cols[0]);
    if (found == pictureIndex.end()) {
      Picture p;
      p.name = cols[0];
      p.canvasW = cw;
      p.canvasH = ch;
      p.where = where;
      p.layers.push_back(layer);
      // The size before push_back is the position the new picture will get. A position stays valid
      // when the vector grows, which a pointer would not, and p.name must be read before p is
      // moved away.
      pictureIndex[p.name] = m.pictures_.size();
      m.pictures_.push_back(std::move(p));
    } else {
      Picture& p = m.pictures_[found->second];
      // Each row repeats the canvas size, and the first row of a picture sets the size the later
      // ones must match.
      if (p.canvasW != cw || p.canvasH != ch) {
        error = where + ": a layer of '" + p.name + "' has a " + std::to_string(cw) + "x" + std::to_string(ch) +
                " canvas, but its first row at " + p.where + " has " + std::to_string(p.canvasW) + "x" +
                std::to_string(p.canvasH);
        return std::nullopt;
      }
      // Appending keeps the layers in file order, which is their drawing order.
      p.layers.push_back(layer);
    }
  }

  for (const Picture& p : m.pictures_) {
    for (const Layer& l : p.layers) {
      if (!sheetWhere.count(l.sheet)) {
        error = l.where + ": sheet '" + l.sheet + "' is not declared with an @sheet line";
        return std::nullopt;
      }
    }
  }
  return m;
}

}  // namespace atlaspack
