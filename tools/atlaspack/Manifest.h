#pragma once
#include <optional>
#include <string>
#include <vector>

#include "Picture.h"

namespace atlaspack {

// The art manifest: which tile sheets the pictures are cut from (with the
// checksum each must have) and one row per layer of every picture.
//
//   # comment
//   @package <TAB> crawl-tiles-data <TAB> 2:0.28.0-1.1
//   @sheet   <TAB> main <TAB> <sha256 of main.png>
//   name <TAB> sheet <TAB> x <TAB> y <TAB> w <TAB> h <TAB> ox <TAB> oy <TAB> cw <TAB> ch [<TAB> source]
//
// Several rows with the same name are layers of one picture, drawn in the
// order of the file onto one canvas of cw x ch.
class Manifest {
 public:
  struct Sheet {
    std::string name;
    std::string sha256;
    std::string where;
  };

  // Reads and checks the manifest; on failure returns nothing and sets `error`.
  static std::optional<Manifest> load(const std::string& path, std::string& error);
  static std::optional<Manifest> parse(const std::string& text, const std::string& fileName, std::string& error);

  const std::string& packageName() const { return packageName_; }
  const std::string& packageVersion() const { return packageVersion_; }
  const std::vector<Sheet>& sheets() const { return sheets_; }
  const std::vector<Picture>& pictures() const { return pictures_; }

 private:
  std::string packageName_;
  std::string packageVersion_;
  std::vector<Sheet> sheets_;
  std::vector<Picture> pictures_;
};

}  // namespace atlaspack
