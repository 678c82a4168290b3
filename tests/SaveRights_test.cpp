// What the game says when the system will not let it read or write its save:
// what really happened, no more. A file it may not read is not damage and is
// not moved; a folder it may not search or write turns saving off, and the
// state dump says the game is not saving.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "GameProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kNobody = 65534;

// Root reads and writes anything, so under root the game runs as nobody, for
// whom the permissions hold; otherwise as the test's own user.
bool runningAsRoot() { return ::geteuid() == 0; }

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Names and contents of the folder's files, as the test's user sees them.
// What the folder holds, but the lock a running game keeps there.
std::vector<std::string> listing(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename() == "marrowdeep.lock") continue;
    out.push_back(e.path().filename().string() + "=" + readAll(e.path()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

void giveToPlayer(const fs::path& root) {
  if (!runningAsRoot()) return;
  ASSERT_EQ(::chown(root.c_str(), kNobody, kNobody), 0);
  for (const auto& e : fs::recursive_directory_iterator(root)) ASSERT_EQ(::lchown(e.path().c_str(), kNobody, kNobody), 0);
}

}  // namespace

TEST(SaveRights, MessagesSayWhatReallyHappened) {
  if (runningAsRoot() && runCommand("setpriv --version").exitCode != 0) GTEST_SKIP() << "no setpriv to drop root";
  const std::string asPlayer = runningAsRoot() ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  // A real saved game, with the gold told apart: 77 in the newest, 55 in the previous one.
  TempDir made;
  writeFile(made.path / "s.txt", "at 1 save\nat 2 quit\n");
  runGame("--headless --mute --seed 1 --progress 0 --data-dir '" + made.path.string() + "' --script '" +
          (made.path / "s.txt").string() + "'");
  json record = json::parse(readAll(made.path / "marrowdeep.json"), nullptr, false);
  ASSERT_TRUE(record.is_object() && record.contains("game"));
  record["game"]["gold"] = 77;
  const std::string good = record.dump();
  record["game"]["gold"] = 55;
  const std::string previous = record.dump();
  enum class Setup { UnreadableSave, UnreadableSaveWithPrevious, UnsearchableFolder, UnwritableFolder };
  struct Case {
    Setup setup;
    std::string says;    // on standard error, in one line
    std::string screen;  // the notice line
    double gold;         // what was loaded
  };
  const Case cases[] = {
      {Setup::UnreadableSave,
       "Cannot read marrowdeep.json: Permission denied; it was left as it is and saving is off so that it is not "
       "written over.",
       "The save cannot be read; a new game starts and saving is off.", 0},
      {Setup::UnreadableSaveWithPrevious, "Cannot read marrowdeep.json: Permission denied; it was left as it is",
       "The newest save cannot be read; the previous one was loaded and saving is off.", 55},
      {Setup::UnsearchableFolder, "cannot be searched (Permission denied), so nothing in it was read or set aside",
       "Saving is off: the data folder cannot be used; nothing was set aside.", 0},
      {Setup::UnwritableFolder, "The save folder cannot be written (Permission denied); saving is off.",
       "Saving is off: the save folder cannot be written.", 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    TempDir dir;
    const fs::path data = dir.path / "data", out = dir.path / "out";
    fs::create_directories(data);
    fs::create_directories(out);
    writeFile(out / "s.txt", "at 3 dump " + (out / "state.json").string() + "\nat 5 save\nat 6 quit\n");
    writeFile(data / "marrowdeep.json", good);
    if (c.setup == Setup::UnreadableSaveWithPrevious) writeFile(data / "marrowdeep.json.bak", previous);
    giveToPlayer(dir.path);
    const std::vector<std::string> before = listing(data);
    const bool unreadable = c.setup == Setup::UnreadableSave || c.setup == Setup::UnreadableSaveWithPrevious;
    fs::permissions(data / "marrowdeep.json", fs::perms::owner_read | fs::perms::owner_write);
    // Another user's file (root's, which only root reads), or the player's own with no rights at all.
    if (unreadable && runningAsRoot()) ASSERT_EQ(::chown((data / "marrowdeep.json").c_str(), 0, 0), 0);
    if (unreadable && !runningAsRoot()) fs::permissions(data / "marrowdeep.json", fs::perms::none);
    if (c.setup == Setup::UnsearchableFolder) fs::permissions(data, fs::perms::owner_read | fs::perms::owner_write);
    if (c.setup == Setup::UnwritableFolder) fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);

    const GameRun r = runGame("--headless --mute --seed 1 --progress 0 --data-dir '" + data.string() + "' --script '" +
                                  (out / "s.txt").string() + "'",
                              "timeout -s KILL 30 " + asPlayer);
    fs::permissions(data, fs::perms::owner_all);
    fs::permissions(data / "marrowdeep.json", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << "not one line: " << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("damaged"), std::string::npos) << r.output;
    // Nothing set aside, renamed or written over.
    EXPECT_EQ(listing(data), before);
    const json state = json::parse(readAll(out / "state.json"), nullptr, false);
    ASSERT_TRUE(state.is_object()) << r.output;
    EXPECT_EQ(state["save"]["persistent"], false);
    EXPECT_EQ(state["save"]["notice"], c.screen);
    EXPECT_EQ(state["gold"], c.gold);
  }
}

// XDG_DATA_HOME set to a relative path is ignored, as the XDG rules say, and
// the game says so and which folder it uses instead, or why it has none.
TEST(SaveRights, ARelativeXdgDataHomeIsSaidToBeIgnored) {
  TempDir dir;
  const std::string game = "--headless --mute --seed 1 --ticks 3 --progress 0";
  GameRun r = runGame(game, "cd '" + dir.path.string() + "' && env -u HOME XDG_DATA_HOME=xdg ");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("XDG_DATA_HOME 'xdg' is ignored because it is not an absolute path, and HOME is not set"),
            std::string::npos)
      << r.output;
  EXPECT_FALSE(fs::exists(dir.path / "xdg"));

  const fs::path home = dir.path / "home";
  r = runGame(game, "cd '" + dir.path.string() + "' && HOME='" + home.string() + "' XDG_DATA_HOME=xdg ");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, "marrowdeep: XDG_DATA_HOME 'xdg' is ignored because it is not an absolute path; the data folder is '" +
                          (home / ".local/share/marrowdeep").string() + "'\n");
  EXPECT_TRUE(fs::exists(home / ".local/share/marrowdeep/marrowdeep.json"));
  EXPECT_FALSE(fs::exists(dir.path / "xdg"));
}
