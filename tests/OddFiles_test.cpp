// Every file the game reads or writes, with something else in its place: a
// pipe, a device, a folder, a link, a file far larger than it could be. The
// real game neither waits for ever nor crashes on any of them; it says what it
// found in one line and leaves what is not its own as it was.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "GameProcess.h"

namespace {

namespace fs = std::filesystem;

enum class Odd { Pipe, Device, Folder, LinkToPipe, LinkToFile, Outsized };

// Puts the odd thing at path. A device given as an argument is /dev/zero itself;
// one inside the data folder is a link to it. Returns the path to give.
std::string place(Odd odd, const fs::path& path, bool argument) {
  switch (odd) {
    case Odd::Pipe:
      ::mkfifo(path.c_str(), 0600);
      break;
    case Odd::Device:
      if (argument) return "/dev/zero";
      fs::create_symlink("/dev/zero", path);
      break;
    case Odd::Folder:
      fs::create_directory(path);
      break;
    case Odd::LinkToPipe:
      ::mkfifo((path.string() + ".real").c_str(), 0600);
      fs::create_symlink(path.filename().string() + ".real", path);
      break;
    case Odd::LinkToFile:
      writeFile(path.string() + ".real", "");
      fs::create_symlink(path.filename().string() + ".real", path);
      break;
    case Odd::Outsized: {
      // A sound start, then more than any of these files may hold (16 MB).
      std::ofstream out(path, std::ios::binary);
      out << "{\"game\": {\"gold\": 9}}" << std::string((16u << 20) + 1, ' ');
      break;
    }
  }
  return path.string();
}

}  // namespace

TEST(OddFiles, NothingInAFilesPlaceHangsOrCrashesTheGame) {
  enum class Role { Save, PreviousSave, ExportSource, ExportTarget, ImportSource, DataFile, UsageLog, Script };
  struct Case {
    Role role;
    Odd odd;
    int exitCode;
    std::string says;  // in the one line on standard error ("" for nothing said)
    bool leftAsItWas;  // the odd thing is still at its name
  };
  const std::string play = " --headless --mute --seed 1 --ticks 5 --progress 0";
  const Case cases[] = {
      {Role::Save, Odd::Pipe, 0, "marrowdeep.json is a pipe, not a regular file; it was not read", true},
      {Role::Save, Odd::Device, 0, "marrowdeep.json is a character device, not a regular file", true},
      {Role::Save, Odd::LinkToPipe, 0, "marrowdeep.json is a pipe, not a regular file", true},
      {Role::Save, Odd::Folder, 0, "Cannot read marrowdeep.json: Is a directory", false},
      {Role::Save, Odd::Outsized, 0, "marrowdeep.json is larger than 16 MB", false},
      {Role::PreviousSave, Odd::Pipe, 0, "marrowdeep.json.bak is a pipe, not a regular file", true},
      {Role::PreviousSave, Odd::Device, 0, "marrowdeep.json.bak is a character device, not a regular file", true},
      {Role::PreviousSave, Odd::Folder, 0, "Cannot read marrowdeep.json.bak: Is a directory", false},
      {Role::ExportSource, Odd::Pipe, 1, "there is no saved game to export (The save file marrowdeep.json is a pipe",
       true},
      {Role::ExportSource, Odd::Device, 1, "marrowdeep.json is a character device", true},
      {Role::ExportTarget, Odd::Pipe, 1, "is not a regular file", true},
      {Role::ExportTarget, Odd::Device, 1, "is not a regular file", true},
      {Role::ExportTarget, Odd::Folder, 1, "is a folder", true},
      {Role::ImportSource, Odd::Pipe, 1, "is not a file that can be read (it is a pipe, not a regular file)", true},
      {Role::ImportSource, Odd::Device, 1, "(it is a character device, not a regular file)", true},
      {Role::ImportSource, Odd::Folder, 1, "(it is a folder)", true},
      {Role::ImportSource, Odd::Outsized, 1, "is too large for a saved game", true},
      {Role::DataFile, Odd::Pipe, 1, "it is a pipe, not a regular file", true},
      {Role::DataFile, Odd::Device, 1, "'/dev/zero': it is a character device, not a regular file", true},
      {Role::DataFile, Odd::Folder, 1, "it is a folder", true},
      {Role::DataFile, Odd::Outsized, 1, "it is larger than 16 MB", true},
      {Role::UsageLog, Odd::Pipe, 1, "cannot write the usage log", true},
      {Role::UsageLog, Odd::Device, 1, "it is a character device, not a regular file", true},
      {Role::UsageLog, Odd::Folder, 1, "it is a folder", true},
      {Role::UsageLog, Odd::LinkToFile, 1, "it is a symbolic link, not a regular file", true},
      {Role::Script, Odd::Device, 2, "it is not a file (a character device)", true},
      {Role::Script, Odd::Folder, 2, "it is a folder", true},
      {Role::Script, Odd::Outsized, 2, "it is larger than 16 MB", true},
      // A script may be a pipe (a shell's <(...)); one that nobody writes to is an empty script.
      {Role::Script, Odd::Pipe, 0, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("role " + std::to_string(static_cast<int>(c.role)) + ", odd " +
                 std::to_string(static_cast<int>(c.odd)));
    TempDir dir;
    const fs::path data = dir.path / "data", arg = dir.path / "file";
    fs::create_directories(data);
    const std::string dataDir = " --data-dir '" + data.string() + "'";
    fs::path odd = arg;
    std::string args;
    switch (c.role) {
      case Role::Save:
      case Role::ExportSource:
        odd = data / "marrowdeep.json";
        place(c.odd, odd, false);
        args = c.role == Role::Save ? play + dataDir : "--export-save '" + arg.string() + "'" + dataDir;
        break;
      case Role::PreviousSave:
        odd = data / "marrowdeep.json.bak";
        place(c.odd, odd, false);
        args = play + dataDir;
        break;
      case Role::ExportTarget:
        writeFile(data / "marrowdeep.json", R"({"game": {"gold": 5}})");
        args = "--export-save '" + place(c.odd, arg, false) + "'" + dataDir;
        break;
      case Role::ImportSource:
        args = "--import-save '" + place(c.odd, arg, true) + "'" + dataDir;
        break;
      case Role::DataFile:
        args = "--check-data '" + place(c.odd, arg, true) + "'";
        break;
      case Role::UsageLog:
        args = "--usage-log '" + place(c.odd, arg, true) + "'" + play + dataDir;
        break;
      case Role::Script:
        args = "--script '" + place(c.odd, arg, true) + "'" + play + dataDir;
        break;
    }
    const bool argIsDevice = c.odd == Odd::Device && c.role != Role::Save && c.role != Role::PreviousSave &&
                             c.role != Role::ExportSource && c.role != Role::ExportTarget;
    const fs::file_type before = argIsDevice ? fs::file_type::character : fs::symlink_status(odd).type();

    // A run that waits on a pipe is killed after 20 s and fails with 137.
    const GameRun r = runGame(args, "timeout -s KILL 20 ");
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output.substr(0, 400);
    if (c.says.empty()) {
      EXPECT_EQ(r.output, "");
    } else {
      EXPECT_EQ(r.output.rfind("marrowdeep: ", 0), 0u) << r.output.substr(0, 400);
      EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << "not one line: " << r.output.substr(0, 400);
      EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output.substr(0, 400);
    }
    if (c.leftAsItWas && !argIsDevice) EXPECT_EQ(fs::symlink_status(odd).type(), before);
    if (c.leftAsItWas && (c.role == Role::Save || c.role == Role::PreviousSave)) {
      for (const auto& e : fs::directory_iterator(data))
        EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
    }
  }
}
