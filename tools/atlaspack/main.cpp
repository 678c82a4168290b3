// atlaspack: builds the game's one texture atlas and its description.
//
//   atlaspack --manifest art/manifest.tsv --sheets /usr/share/crawl/dat/tiles
//             --png gen/atlas/atlas.png --xml gen/atlas/atlas.xml
//             [--list pictures.txt]... [--optional pictures.txt]... [--depfile atlas.d]
//             [--max-size 4096]
//   atlaspack --hash FILE     prints the sha256 of FILE (for the manifest header)
#include <cstdio>
#include <cstring>
#include <string>

#include "AtlasBuilder.h"
#include "Sha256.h"
#include "TextTable.h"

namespace {

// Returns the exit status for a wrong command line, 2, so that main can end with `return usage()`.
// Failures of the work itself give 1.
int usage() {
  std::fprintf(stderr,
               "usage: atlaspack --manifest FILE --sheets DIR --png OUT.png --xml OUT.xml\n"
               "                 [--list FILE]... [--optional FILE]... [--depfile FILE] [--max-size N]\n"
               "       atlaspack --hash FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  atlaspack::AtlasBuilder::Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Every option takes a value, so arguments are read in pairs and a last one without a partner,
    // such as a lone --help, ends in the usage text.
    if (i + 1 >= argc) return usage();
    std::string value = argv[++i];
    // This ends the program at once, whatever options came before it, and needs none of the
    // required paths. Only the digest goes to standard output, so a script can capture it.
    if (arg == "--hash") {
      auto digest = atlaspack::Sha256::ofFile(value);
      if (!digest) {
        std::fprintf(stderr, "atlaspack: cannot read %s\n", value.c_str());
        return 1;
      }
      std::printf("%s\n", digest->c_str());
      return 0;
    } else if (arg == "--manifest") {
      options.manifestPath = value;
    } else if (arg == "--sheets") {
      options.sheetsDir = value;
    } else if (arg == "--png") {
      options.pngPath = value;
    } else if (arg == "--xml") {
      options.xmlPath = value;
    } else if (arg == "--depfile") {
      options.depfilePath = value;
    } else if (arg == "--list") {
      // Both kinds of list go into one vector, which keeps their order on the command line; the
      // flag marks the optional ones.
      options.lists.push_back({value, false});
    } else if (arg == "--optional") {
      options.lists.push_back({value, true});
    } else if (arg == "--max-size") {
      auto n = atlaspack::TextTable::parseCount(value);
      // parseCount gives nothing for signs, fractions or more than nine digits, and those end in
      // the usage text like a size below 64.
      if (!n || *n < 64) return usage();
      options.maxSize = *n;
    } else {
      return usage();
    }
  }
  // The depfile, the lists and the maximum size may be left out; these four may not.
  if (options.manifestPath.empty() || options.sheetsDir.empty() || options.pngPath.empty() || options.xmlPath.empty()) {
    return usage();
  }
  atlaspack::AtlasBuilder::Result result;
  std::string error;
  // `result` is printed only after run succeeds; on failure `error` holds the reason.
  if (!atlaspack::AtlasBuilder::run(options, result, error)) {
    std::fprintf(stderr, "atlaspack: error: %s\n", error.c_str());
    return 1;
  }
  std::printf("atlaspack: %d pictures (%d distinct) in a %dx%d atlas\n", result.pictures, result.distinct, result.width,
              result.height);
  return 0;
}
