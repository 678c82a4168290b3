#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Application;
}
class Game;

// Every verb a script may use, in one table: its name, the kind of each of its
// arguments, when in the tick it acts and what it does. The script parser
// checks lines against the table and the run loop runs commands through it.
class ScriptVerbs {
 public:
  // What one argument must look like. Numbers are read by ScriptNumber.
  enum class Arg {
    Coordinate,  // a number from -100000 to 100000: stage units
    Cell,        // a whole number from 0 to 29: a world cell
    Dungeon,     // a whole number from 0 to 7: a dungeon's index
    Key,         // a key name or code (ScriptRunner::keyCode)
    File,        // a file the game may write (OutputFile): a new name or a regular file
    Switch,      // on or off
    Level,       // a whole number from 1 to kMaxLevel: a hero level
    Control,     // the name of a control the press verb can tap (controlNames)
    Frames,      // a whole number from 1 to kMaxFrames: how many frames a touch lasts
    Column,      // a whole number from 0 to 22: an inventory column
    Row,         // a whole number from 0 to 2: an inventory row
    Hero,        // a whole number from 0 to 3: a hero's place in the party
    Slot,        // an equipment slot's name: weapon, chest, head, shield, boots, ring1 ... ring5
  };
  // The longest touch a drag verb makes.
  static constexpr int kMaxFrames = 600;
  // The highest level the party verb raises heroes to.
  static constexpr int kMaxLevel = 999;
  // Input acts before the tick's update; what records or ends the run, after it.
  enum class When { BeforeUpdate, AfterUpdate };

  // What the verbs act on while the game runs.
  struct Context {
    platform::Application& app;
    Game& game;
    std::function<void(const std::filesystem::path&)> screenshot;
    std::function<void(const std::filesystem::path&)> dump;
    // Runs another verb that many ticks from now (a drag's moves and its end).
    std::function<void(uint64_t ticks, std::string_view verb, std::vector<std::string> args)> later;
  };
  using Handler = void (*)(Context&, const std::vector<std::string>& args);

  struct Verb {
    std::string_view name;
    std::vector<Arg> args;
    When when;
    Handler run;
    // How many of the last arguments may be left out.
    size_t optional = 0;
  };

  // The verb of that name, or null.
  static const Verb* find(std::string_view name);
  // Checks a command's arguments against its verb, in order: an empty text
  // when they fit, otherwise the message for the script's error line.
  static std::string check(const Verb& verb, const std::vector<std::string>& args);
  static const std::vector<Verb>& all();
  // Every name the press verb knows. A control takes one of these as its
  // display object's name; press taps the middle of the shown object of that
  // name, as a player would.
  static const std::vector<std::string_view>& controlNames();
};
