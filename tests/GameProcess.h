#pragma once
// Runs the built game as a separate process and collects what it prints.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

struct GameRun {
  int exitCode = -1;
  std::string output;  // standard output and standard error together
};

// Runs a shell command line with its standard error joined to its output.
inline GameRun runCommand(const std::string& commandLine) {
  std::string cmd = commandLine + " 2>&1";
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// `prefix` goes before the executable on the shell line (environment, xvfb-run).
inline GameRun runGame(const std::string& args, const std::string& prefix = "") {
  return runCommand(prefix + "'" + std::string(MD_TEST_EXE) + "' " + args);
}

// A fresh folder under the system's temporary folder, removed with its contents.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    path = std::filesystem::temp_directory_path() /
           ("marrowdeep-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

inline void writeFile(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }

// A JSON file as the game wrote it (a dump, a save); a discarded value when it is none.
inline nlohmann::json readJsonFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  return nlohmann::json::parse(in, nullptr, false);
}

// Every entry under a folder with its bytes ("<folder>" for a folder), to see that nothing changed.
inline std::map<std::string, std::string> folderContents(const std::filesystem::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string name = std::filesystem::relative(e.path(), dir).string();
    if (e.is_directory()) {
      out[name] = "<folder>";
      continue;
    }
    std::ifstream in(e.path(), std::ios::binary);
    out[name] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return out;
}

// A returning player's saved game in the folder: a new game's record, but
// with the tutorial finished, as a player has it after the first floors.
inline void writeFinishedTutorialSave(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path script = folder / "save-once.txt", file = folder / "marrowdeep.json";
  writeFile(script, "at 1 save\nat 2 quit\n");
  runGame("--headless --mute --seed 1 --progress 0 --data-dir '" + folder.string() + "' --script '" + script.string() +
          "'");
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string fresh = "\"tutorialState\":\"Intro\"";
  if (auto at = text.find(fresh); at != std::string::npos)
    text.replace(at, fresh.size(), "\"tutorialState\":\"Ended\"");
  writeFile(file, text);
  std::filesystem::remove(script);
}
inline void writeFinishedTutorialSave(const TempDir& dir) { writeFinishedTutorialSave(dir.path); }
