#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Input fed to the game at given ticks, one command a line:
//   at 120 tap 400 300        a touch that begins and ends at stage coordinates
//   at 130 down 400 300       begin a touch (also: move X Y, up X Y, hover X Y)
//   at 200 key space          press and release a key (space, shift, ctrl, left,
//                             right, up, down, escape, enter, a letter or a code)
//   at 201 keydown shift      hold a key (keyup releases it)
//   at 210 tapcell 6 14       tap the centre of a world cell, wherever the camera shows it
//   at 300 screenshot out.png
//   at 400 dump state.json
//   at 500 quit
// and, to reach any floor quickly when checking the game:
//   at 50 enter 2             start a run in that dungeon (0 to 7)
//   at 60 nextfloor           go one floor down at once
//   at 70 openrooms           open every room of the floor
//   at 75 party 40            all four heroes, raised to that level and healed
// A # at the start of a word begins a comment that runs to the end of the line;
// blank lines are ignored. Ticks must not go down: each command's tick is the
// same as the one before or later. Numbers are read by ScriptNumber. The verbs,
// their arguments and what they do are listed in ScriptVerbs.
class ScriptRunner {
 public:
  struct Command {
    uint64_t tick = 0;
    std::string verb;
    std::vector<std::string> args;
    int line = 0;
  };

  // Parses the script; on error returns false with "FILE:LINE: message".
  bool parse(const std::string& text, const std::string& fileName, std::string& error);
  // Reads and parses a script file (or a pipe); a folder, a device or a file
  // above kMaxBytes is refused.
  bool load(const std::string& path, std::string& error);
  static constexpr size_t kMaxBytes = 16 << 20;

  // Runs every command due at `tick` through `run`, in file order.
  void runDue(uint64_t tick, const std::function<void(const Command&)>& run);
  // Adds a command that a running one schedules: it runs at its tick after
  // every command already due then.
  void later(Command command);
  bool finished() const { return next_ >= commands.size(); }
  uint64_t lastTick() const { return commands.empty() ? 0 : commands.back().tick; }

  // The key code of a key's name (platform::kKeyNames, in any case), or of a code from 1 to 255; 0 when unknown.
  static int keyCode(const std::string& name);
  // Why a word names no key ("unknown key 'x'", "key codes go from 1 to 255"), or an empty text.
  static std::string keyError(const std::string& name);

  std::vector<Command> commands;

 private:
  size_t next_ = 0;
};
