// A real game whose folder is upset while it runs: a folder put where the
// previous save goes is moved aside and the game goes on saving; a final save
// that cannot be written ends the run with exit code 3 and a line that says so.
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BackgroundGame.h"
#include "GameProcess.h"
#include "platform/system/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

// Into a raid with a party of four, then a screenshot that says the game runs.
std::string raidScript(const fs::path& dir) {
  return "at 2 party 6\nat 3 gear\nat 4 stock\nat 5 enter 0\nat 40 screenshot " + (dir / "ready.png").string() + "\n";
}

TEST(EndToEnd, AFolderWhereThePreviousSaveGoesIsMovedAsideWhileTheGamePlays) {
  TempDir dir;
  const fs::path data = dir.path / "data";
  fs::create_directories(data);
  writeFile(dir.path / "s.txt", raidScript(dir.path));
  BackgroundGame game({}, {"--headless", "--mute", "--seed", "1", "--progress", "0", "--data-dir", data.string(),
                           "--script", (dir.path / "s.txt").string()});
  ASSERT_TRUE(game.waitFor("screenshot ", 60)) << game.output;
  ASSERT_TRUE(game.signal(SIGSTOP));
  const fs::path backup = data / "marrowdeep.json.bak";
  fs::remove(backup);
  fs::create_directories(backup / "photos");
  writeFile(backup / "photos" / "a.txt", "the player's");
  ASSERT_TRUE(game.signal(SIGCONT));
  // The next autosave meets the folder.
  ASSERT_TRUE(game.waitFor("was in the way of the save", 60)) << game.output;
  ASSERT_TRUE(game.signal(SIGTERM));
  EXPECT_EQ(game.finish(60), 128 + SIGTERM) << game.output;
  EXPECT_EQ(game.output.find("could not be saved"), std::string::npos) << game.output;

  std::vector<fs::path> kept;
  for (const auto& e : fs::directory_iterator(data)) {
    if (e.path().filename().string().rfind("marrowdeep.json.bak.stray-", 0) == 0) kept.push_back(e.path());
  }
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(folderContents(kept[0]), (std::map<std::string, std::string>{{"photos", "<folder>"},
                                                                         {"photos/a.txt", "the player's"}}));
  EXPECT_TRUE(fs::is_regular_file(backup));
  auto store = platform::KeyValueStore::open("marrowdeep", data);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->get("game").value()["heroes"], 4);
}

TEST(EndToEnd, AFinalSaveThatFailsEndsWithExitCode3) {
  struct Case {
    std::string name;
    int signal;  // 0: the script quits
  };
  for (const Case& c : {Case{"script quit", 0}, Case{"SIGTERM", SIGTERM}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFile(dir.path / "s.txt", raidScript(dir.path) + (c.signal ? "" : "at 60 quit\n"));
    // Files are limited to 1 KiB: no save of a party of four fits, and the write fails (EFBIG).
    BackgroundGame game({"sh", "-c", "trap '' XFSZ; ulimit -f 1; exec \"$@\"", "sh"},
                        {"--headless", "--mute", "--seed", "1", "--progress", "0", "--data-dir", dir.path.string(),
                         "--script", (dir.path / "s.txt").string()});
    ASSERT_TRUE(game.waitFor("screenshot ", 60)) << game.output;
    if (c.signal) ASSERT_TRUE(game.signal(c.signal));
    EXPECT_EQ(game.finish(60), 3) << game.output;
    EXPECT_NE(game.output.find("marrowdeep: the game could not be saved before quitting"), std::string::npos)
        << game.output;
    EXPECT_NE(game.output.find("File too large"), std::string::npos) << game.output;
  }
}

}  // namespace
