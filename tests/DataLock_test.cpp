// One game per data folder: a second game, or an import, on a folder that a
// game holds is refused with exit code 2 and one line, and changes nothing in
// it; reading the save and other folders stay open to it.
#include "platform/system/DataLock.h"

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BackgroundGame.h"
#include "GameProcess.h"
#include "platform/system/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using platform::DataLock;

TEST(EndToEnd, ASecondGameOnAFolderInUseIsRefusedAndChangesNothing) {
  TempDir dir, elsewhere;
  const fs::path data = dir.path / "data", exported = dir.path / "exported.json", script = dir.path / "s.txt";
  writeFinishedTutorialSave(data);
  writeFile(script, "at 5 enter 0\nat 40 screenshot " + (dir.path / "ready.png").string() + "\n");
  BackgroundGame first({}, {"--headless", "--mute", "--seed", "1", "--data-dir", data.string(), "--script",
                            script.string()});
  ASSERT_TRUE(first.waitFor("screenshot ", 60)) << first.output;
  const std::string in = " --data-dir '" + data.string() + "'";

  struct Case {
    std::string name, args;
    int code;
    std::string line;  // a part of what it prints
    bool changesFolder;
  };
  const Case cases[] = {
      {"a second game", "--headless --mute --progress 0 --ticks 30" + in, 2,
       "marrowdeep: the game is already running on the data folder " + data.string() + " (process ", false},
      {"a second game with a window asked for", "--mute --progress 0 --ticks 30 --script '" + script.string() + "'" + in, 2,
       "already running", false},
      {"an import", "--import-save '" + (data / "marrowdeep.json").string() + "'" + in, 2,
       "marrowdeep: cannot import while the game is already running", false},
      {"an export, which only reads", "--export-save '" + exported.string() + "'" + in, 0, "exported", false},
      {"a game on another folder", "--headless --mute --progress 0 --ticks 30 --data-dir '" +
                                       elsewhere.path.string() + "'",
       0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first game holds still while the folder is compared, its lock held.
    ASSERT_TRUE(first.stop());
    const auto before = folderContents(data);
    const GameRun r = runGame(c.args);
    const auto after = folderContents(data);
    ASSERT_TRUE(first.signal(SIGCONT));
    EXPECT_EQ(r.exitCode, c.code) << r.output;
    EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
    if (c.code == 2) EXPECT_NE(r.output.find(std::to_string(first.pid())), std::string::npos) << r.output;
    EXPECT_EQ(before, after);
  }
  EXPECT_TRUE(fs::is_regular_file(exported));

  // A game that is gone, even killed, leaves the folder free for the next.
  ASSERT_TRUE(first.signal(SIGKILL));
  first.finish(10);
  const GameRun next = runGame("--headless --mute --progress 0 --ticks 30" + in);
  EXPECT_EQ(next.exitCode, 0) << next.output;
}

// Within one process the lock is shared (the game and its store both take
// it); another process gets the holder's name and nothing else.
TEST(DataLockTest, IsSharedWithinAProcessAndRefusedToAnother) {
  TempDir dir;
  DataLock::Result first = DataLock::take(dir.path);
  ASSERT_EQ(first.outcome, DataLock::Outcome::Taken) << first.message;
  DataLock::Result again = DataLock::take(dir.path);
  EXPECT_EQ(again.lock, first.lock);
  EXPECT_EQ(DataLock::holder(dir.path), ::getpid());
  // A store opened beside the lock shares it too.
  EXPECT_NE(platform::KeyValueStore::open("marrowdeep", dir.path), nullptr);

  // Another process (not a fork, which shares the parent's lock) is refused and named the holder.
  const std::string args = "--headless --mute --progress 0 --ticks 5 --data-dir '" + dir.path.string() + "'";
  GameRun r = runGame(args);
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos) << r.output;
  first = {};
  again = {};
  r = runGame(args);
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

// A lock file that is not a file cannot be used: the reason is told, nothing
// is removed.
TEST(DataLockTest, ALockFileThatIsNotAFileIsToldAndKept) {
  for (const bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "a folder" : "a pipe");
    TempDir dir;
    const fs::path path = dir.path / DataLock::kFileName;
    if (folder) {
      fs::create_directory(path);
      writeFile(path / "inside", "kept");
    } else {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }
    DataLock::Result r = DataLock::take(dir.path);
    EXPECT_EQ(r.outcome, DataLock::Outcome::Failed);
    EXPECT_EQ(r.lock, nullptr);
    EXPECT_NE(r.message.find("marrowdeep.lock"), std::string::npos) << r.message;
    if (folder) EXPECT_TRUE(fs::exists(path / "inside"));
    if (!folder) EXPECT_TRUE(fs::is_fifo(fs::symlink_status(path)));
  }
}

}  // namespace
