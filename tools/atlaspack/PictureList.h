#pragma once
#include <optional>
#include <string>
#include <vector>

#include "Picture.h"

namespace atlaspack {

// A list of ready-made PNG pictures written by another asset builder:
//
//   atlas-name <TAB> png-path <TAB> scale [<TAB> notrim]
//
// A relative png-path is taken from the list file's folder. `scale` is the
// picture's pixel density (1 for pixel art, e.g. 1.6 for a picture baked at
// screen resolution). `notrim` keeps the picture's transparent margin.
class PictureList {
 public:
  static std::optional<std::vector<Picture>> load(const std::string& path, std::string& error);
  static std::optional<std::vector<Picture>> parse(const std::string& text, const std::string& fileName,
                                                   const std::string& baseDir, std::string& error);
};

}  // namespace atlaspack
