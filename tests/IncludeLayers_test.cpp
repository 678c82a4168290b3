// The layering checker: which folder may include which, reported by file and
// line, on a small source tree written for the test.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "GameProcess.h"

namespace {

namespace fs = std::filesystem;

// One row is one include line in the tree: `file` is a path below the root, `include` the text
// between the quotes. The failing test uses every row, the passing test only the rows not
// forbidden.
struct IncludeCase {
  const char* file;
  const char* include;
  bool forbidden;
  const char* why;  // the checker's "from -> to" for a forbidden include
};

const IncludeCase kCases[] = {
    {"actors/Hero.cpp", "shell/Game.h", true, "actors -> shell"},
    {"actors/Hero.cpp", "core/MyUtils.h", false, ""},
    {"actors/AIState.h", "core/EnumNames.h", false, ""},
    {"actors/Hero.cpp", "items/Equipment.h", false, ""},
    {"items/Equipment.cpp", "actors/Hero.h", false, ""},
    {"world/Room.cpp", "actors/Enemy.h", false, ""},
    {"world/Room.cpp", "ui/Tooltip.h", true, "world -> ui"},
    {"world/Room.cpp", "flow/Director.h", true, "world -> flow"},
    {"ui/Tooltip.cpp", "world/World.h", false, ""},
    {"ui/Tooltip.cpp", "core/ImagePool.h", false, ""},
    {"ui/Tooltip.cpp", "services/SoundManager.h", true, "ui -> services"},
    {"ui/Wallet.cpp", "Wallet.h", false, ""},
    {"services/Camera.cpp", "ui/Tooltip.h", false, ""},
    {"services/Camera.cpp", "flow/Director.h", true, "services -> flow"},
    {"flow/Director.cpp", "services/Camera.h", false, ""},
    {"flow/Director.cpp", "shell/Game.h", true, "flow -> shell"},
    {"shell/Game.cpp", "flow/Director.h", false, ""},
    {"main.cpp", "shell/Main.h", false, ""},
    {"core/MyUtils.cpp", "platform/display/Container.h", false, ""},
    {"core/MyUtils.cpp", "world/World.h", true, "core -> world"},
    {"core/ImagePool.h", "shell/Game.h", true, "core -> shell"},
    {"core/ImagePool.h", "ui/Tooltip.h", true, "core -> ui"},
    {"platform/app/Application.cpp", "platform/render/Texture.h", false, ""},
    {"platform/app/Application.cpp", "core/MyUtils.h", true, "platform -> core"},
    {"platform/app/Application.cpp", "world/World.h", true, "platform -> world"},
};

struct IncludeLayers : ::testing::Test {
  // The process id keeps test processes running at the same time out of each other's trees.
  fs::path root = fs::temp_directory_path() / ("md-layers-" + std::to_string(::getpid()));

  void TearDown() override { fs::remove_all(root); }

  // Writes each file with its includes, one a line, in the order given.
  void write(const std::map<std::string, std::vector<std::string>>& files) {
    for (const auto& [file, includes] : files) {
      // An ofstream creates no folders, so they must exist first; for main.cpp the parent is the
      // root itself.
      fs::create_directories((root / file).parent_path());
      std::ofstream out(root / file);
      for (const auto& include : includes) out << "#include \"" << include << "\"\n";
    }
  }

  GameRun check() {
    return runCommand("python3 '" + std::string(MD_SOURCE_DIR) + "/tools/check_includes.py' '" + root.string() + "'");
  }

  // Turns output into a set, so the order of the reports does not count. Empty text gives an empty
  // set.
  static std::set<std::string> lines(const std::string& text) {
    std::set<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.insert(line);
    return out;
  }
};

TEST_F(IncludeLayers, ReportsEachForbiddenIncludeByFileAndLine) {
  std::map<std::string, std::vector<std::string>> files;
  std::set<std::string> expected;
  for (const IncludeCase& c : kCases) {
    auto& includes = files[c.file];
    includes.push_back(c.include);
    if (c.forbidden) {
      // The size is read after the push, so it is the include's line number counted from 1, as
      // write() puts nothing above the includes. The second row of core/ImagePool.h gives
      // "src/core/ImagePool.h:2: core -> ui".
      expected.insert("src/" + std::string(c.file) + ":" + std::to_string(includes.size()) + ": " + c.why);
    }
  }
  write(files);
  const GameRun run = check();
  EXPECT_EQ(run.exitCode, 1);
  // Equality also fails on a report against an allowed row or on any extra line of output.
  EXPECT_EQ(lines(run.output), expected);
}

TEST_F(IncludeLayers, PassesATreeThatKeepsTheLayers) {
  std::map<std::string, std::vector<std::string>> files;
  for (const IncludeCase& c : kCases) {
    // The entry is made only for an allowed row, so core/ImagePool.h, whose rows are both
    // forbidden, is not written at all.
    if (!c.forbidden) files[c.file].push_back(c.include);
  }
  write(files);
  const GameRun run = check();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "");
}

}  // namespace
