// Files the game writes on request: screenshots and state dumps go only onto
// a regular file or a new name, and leave no temporary file behind.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "GameProcess.h"
#include "platform/render/ImageCodec.h"
#include "platform/system/OutputFile.h"

namespace {

namespace fs = std::filesystem;
using platform::OutputFile;
using Mode = platform::OutputFile::Mode;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::set<std::string> names(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

// The things a target name may already be, made in dir; false when this
// machine cannot make it (a device node needs root).
struct Target {
  std::string name;                           // what the test calls it
  std::function<bool(const fs::path&)> make;  // makes it at the path
  fs::file_type type;                         // what it must still be afterwards
};

std::vector<Target> foreignTargets() {
  return {
      {"folder", [](const fs::path& p) { return fs::create_directory(p); }, fs::file_type::directory},
      {"pipe", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, fs::file_type::fifo},
      {"device", [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
       fs::file_type::character},
      {"link to a device",
       [](const fs::path& p) {
         fs::create_symlink("/dev/null", p);
         return true;
       },
       fs::file_type::symlink},
      {"link to a file",
       [](const fs::path& p) {
         writeFile(p.parent_path() / "kept.txt", "kept");
         fs::create_symlink(p.parent_path() / "kept.txt", p);
         return true;
       },
       fs::file_type::symlink},
      {"dangling link",
       [](const fs::path& p) {
         fs::create_symlink(p.parent_path() / "nowhere", p);
         return true;
       },
       fs::file_type::symlink},
  };
}

}  // namespace

TEST(OutputFile, WritesNewNamesAndRegularFilesOnly) {
  struct Case {
    std::string existing;  // the old contents of a regular file, or none
    Mode mode;
    bool written;
  };
  for (const Case& c : {Case{"", Mode::Replace, true}, Case{"", Mode::NewOnly, true}, Case{"old", Mode::Replace, true},
                        Case{"old", Mode::NewOnly, false}}) {
    TempDir dir;
    const fs::path path = dir.path / "shot.png";
    if (!c.existing.empty()) writeFile(path, c.existing);
    std::string error;
    EXPECT_EQ(OutputFile::write(path, "new bytes", c.mode, &error), c.written) << error;
    EXPECT_EQ(readAll(path), c.written ? "new bytes" : c.existing);
    if (!c.written) {
      EXPECT_NE(error.find("already exists"), std::string::npos) << error;
    }
    EXPECT_EQ(names(dir.path), std::set<std::string>{"shot.png"}) << "a temporary file was left";
  }
}

TEST(OutputFile, RefusesFoldersPipesDevicesAndLinks) {
  for (const Target& t : foreignTargets()) {
    for (Mode mode : {Mode::Replace, Mode::NewOnly}) {
      TempDir dir;
      const fs::path path = dir.path / "target";
      if (!t.make(path)) continue;  // no device nodes without root
      const std::set<std::string> before = names(dir.path);
      std::string error;
      EXPECT_FALSE(OutputFile::write(path, "bytes", mode, &error)) << t.name;
      EXPECT_NE(error.find("'" + path.string() + "'"), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos);
      EXPECT_EQ(fs::symlink_status(path).type(), t.type) << t.name;
      EXPECT_EQ(names(dir.path), before) << t.name;
      if (t.name == "link to a file") {
        EXPECT_EQ(readAll(dir.path / "kept.txt"), "kept");
      }
    }
  }
  std::string error;
  EXPECT_FALSE(OutputFile::write("/no/such/folder/x.png", "bytes", Mode::Replace, &error));
  EXPECT_EQ(error, "the folder of '/no/such/folder/x.png' does not exist");
}

// A write that fails half-way (here: the file size limit) takes its temporary
// file with it and leaves the old file as it was.
TEST(OutputFile, AFailedWriteLeavesNoTemporaryFile) {
  TempDir dir;
  const fs::path path = dir.path / "dump.json";
  writeFile(path, "old");
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{16, 16};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(OutputFile::write(path, std::string(1000, 'x'), Mode::Replace, nullptr) ? 0 : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(readAll(path), "old");
  EXPECT_EQ(names(dir.path), std::set<std::string>{"dump.json"});
}

// The script verbs that write files, aimed at things that are not the game's
// files: refused before the game starts, and the thing is left as it was.
TEST(EndToEnd, ScriptsNeverWriteOverFoldersPipesDevicesOrLinks) {
  for (const char* verb : {"screenshot", "dump"}) {
    for (const Target& t : foreignTargets()) {
      TempDir dir;
      const fs::path target = dir.path / "target";
      if (!t.make(target)) continue;
      writeFile(dir.path / "s.txt", std::string("at 5 ") + verb + " " + target.string() + "\nat 6 quit\n");
      const std::set<std::string> before = names(dir.path);
      // Bounded: writing into a pipe that nobody reads would wait for ever.
      GameRun r = runGame("--headless --mute --data-dir '" + dir.path.string() + "/data' --script '" +
                              (dir.path / "s.txt").string() + "'",
                          "timeout 20 ");
      EXPECT_EQ(r.exitCode, 2) << verb << " " << t.name << ": " << r.output;
      EXPECT_NE(r.output.find("s.txt:1: '" + target.string() + "'"), std::string::npos) << r.output;
      EXPECT_EQ(fs::symlink_status(target).type(), t.type) << verb << " " << t.name;
      std::set<std::string> after = names(dir.path);
      after.erase("data");
      EXPECT_EQ(after, before) << verb << " " << t.name;
    }
  }
}

// F12 names pictures by the second; pressed again within it, it takes the
// next free name instead of writing over the first picture.
TEST(EndToEnd, F12SeveralTimesASecondKeepsEveryPicture) {
  TempDir dir;
  std::string script;
  for (int tick = 1; tick <= 5; ++tick) script += "at " + std::to_string(tick) + " key 123\n";
  writeFile(dir.path / "s.txt", script + "at 6 quit\n");
  GameRun r = runGame("--headless --mute --data-dir '" + dir.path.string() + "' --script '" +
                      (dir.path / "s.txt").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::set<std::string> shots = names(dir.path / "screenshots");
  EXPECT_EQ(shots.size(), 5u) << r.output;
  for (const std::string& name : shots) {
    const std::string bytes = readAll(dir.path / "screenshots" / name);
    EXPECT_TRUE(platform::ImageCodec::decode({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}))
        << name;
  }
}
