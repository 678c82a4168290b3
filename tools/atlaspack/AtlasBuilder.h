#pragma once
#include <string>
#include <vector>

namespace atlaspack {

// Builds the one texture atlas of the game: cuts the manifest's pictures from
// the tile sheets, adds the pictures of the extra lists, trims and packs them
// all into one PNG and writes its description XML.
class AtlasBuilder {
 public:
  struct ListFile {
    std::string path;
    bool optional = false;  // a missing optional list is skipped
  };

  struct Options {
    std::string manifestPath;
    std::string sheetsDir;
    std::string pngPath;
    std::string xmlPath;
    std::string depfilePath;  // optional: every file read, for the build system
    std::vector<ListFile> lists;
    int maxSize = 4096;
  };

  struct Result {
    int pictures = 0;
    int distinct = 0;
    int width = 0;
    int height = 0;
  };

  // False with a message in `error` when anything is wrong; no output is
  // written then.
  static bool run(const Options& options, Result& result, std::string& error);
};

}  // namespace atlaspack
