#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The command line of the game. Its options are one table in Options.cpp
// (name, value, help line, handler): the parser, --help and so the manual
// page (tools/release/manpage.py reads --help) all come from it.
struct Options {
  bool headless = false;
  std::optional<uint64_t> ticks;          // stop after this many ticks
  std::optional<std::string> script;      // input script
  std::optional<uint64_t> seed;           // repeatable run
  std::optional<std::string> dataDir;     // where saves go
  std::optional<std::string> usageLog;    // usage events as JSON lines
  std::optional<std::string> exportSave;  // write the saved game to this file and exit
  std::optional<std::string> importSave;  // replace the saved game with this file and exit
  bool mobile = false;                    // the phone setting
  bool desktop = false;                   // force the desktop setting
  bool mute = false;
  bool fullscreen = false;
  int width = 1280, height = 720;
  bool windowGiven = false;  // --window was given: that size, in a window, over the remembered one
  int progressEvery = 600;   // headless progress line period in ticks
  std::optional<uint64_t> away;  // play this many seconds away at the start, whatever the save says
  bool showcase = false;     // show the art preview scene instead of the game
  bool checkData = false;
  std::optional<std::string> checkDataFile;
  bool help = false;
  bool version = false;

  // Parses argv; on failure returns false with a one-line message in `error`.
  static bool parse(const std::vector<std::string>& args, Options& out, std::string& error);
  static std::string usage();
};
