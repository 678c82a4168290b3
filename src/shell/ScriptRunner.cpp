/*
 * Reads an input script into `commands` and hands them out as the ticks pass. `load` fetches the
 * bytes and gives them to `parse`, which checks each line in full before storing it; `runDue` then
 * runs from `next_` on, and `later` adds to what is still to come. Those two rely on one rule:
 * from `next_` on, the commands stand in order of tick.
 */
#include "shell/ScriptRunner.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "platform/display/KeyCode.h"
#include "platform/system/MessageText.h"
#include "platform/system/RegularFile.h"
#include "shell/ScriptNumber.h"
#include "shell/ScriptVerbs.h"

namespace {

constexpr ScriptNumber::Kind kTick{"tick number", "ticks", 0, std::numeric_limits<int64_t>::max()};
constexpr ScriptNumber::Kind kKeyCode{"number", "key codes", 1, 255};

// The words of a line up to a comment.
std::vector<std::string> words(const std::string& line) {
  // A # inside a word is kept: "a#b.png" stays whole.
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s && s[0] != '#';) w.push_back(std::move(s));
  return w;
}

}  // namespace

int ScriptRunner::keyCode(const std::string& raw) {
  std::string name;
  for (char c : raw) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A digit names its key: "1" is the key 1, not the code 1.
  if (auto key = platform::keyNamed(name)) return static_cast<int>(*key);
  // Codes start at 1, which leaves 0 free to mean an unknown key.
  if (auto code = ScriptNumber::whole(name, kKeyCode)) return static_cast<int>(*code);
  return 0;
}

std::string ScriptRunner::keyError(const std::string& name) {
  if (keyCode(name) != 0) return "";
  std::string why;
  // A word that looks like a number gets the number's message: "300" is told the range of key
  // codes, "foo" is an unknown key.
  if (!name.empty() && (std::isdigit(static_cast<unsigned char>(name[0])) || name[0] == '-') &&
      !ScriptNumber::whole(name, kKeyCode, &why))
    return why;
  return "unknown key " + platform::MessageText::quote(name);
}

bool ScriptRunner::parse(const std::string& text, const std::string& fileName, std::string& error) {
  commands.clear();
  next_ = 0;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  uint64_t lastTick = 0;
  auto fail = [&](const std::string& msg) {
    error = platform::MessageText::cut(fileName) + ":" + std::to_string(lineNo) + ": " + msg;
    // A script that fails leaves nothing to run, not even the lines before the faulty one.
    commands.clear();
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    const std::vector<std::string> w = words(line);
    if (w.empty()) continue;
    if (w[0] != "at" || w.size() < 3) return fail("expected 'at TICK COMMAND ...'");
    std::string badTick;
    const std::optional<int64_t> tick = ScriptNumber::whole(w[1], kTick, &badTick);
    if (!tick) return fail(badTick);
    Command c;
    c.tick = static_cast<uint64_t>(*tick);
    c.verb = w[2];
    c.args.assign(w.begin() + 3, w.end());
    c.line = lineNo;
    const ScriptVerbs::Verb* verb = ScriptVerbs::find(c.verb);
    if (!verb) return fail("unknown command " + platform::MessageText::quote(c.verb));
    if (std::string why = ScriptVerbs::check(*verb, c.args); !why.empty()) return fail(why);
    // Equal ticks pass, and such commands keep the order of their lines.
    if (c.tick < lastTick) return fail("ticks must not go down");
    lastTick = c.tick;
    commands.push_back(std::move(c));
  }
  return true;
}

bool ScriptRunner::load(const std::string& path, std::string& error) {
  const std::string shown = "the script " + platform::MessageText::quote(path);
  // A file, or a pipe such as a shell's <(...); never a device that reads for ever.
  using Outcome = platform::RegularFile::Outcome;
  platform::RegularFile::Result file = platform::RegularFile::read(path, {kMaxBytes, /*pipes=*/true});
  if (!file.ok()) {
    error = "cannot read " + shown + ": " +
            (file.outcome == Outcome::NotRegular ? "it is not a file (" + file.kind + ")" : file.reason());
    return false;
  }
  return parse(file.bytes, path, error);
}

void ScriptRunner::runDue(uint64_t tick, const std::function<void(const Command&)>& run) {
  // The size is read afresh each round, so a command that `run` adds through `later` for this tick
  // still runs in this call. `next_` has moved on before `run` is called, so the new command lands
  // behind the running one.
  while (next_ < commands.size() && commands[next_].tick <= tick) {
    // Copy: the command may end the run and clear the script.
    Command c = commands[next_++];
    run(c);
  }
}

// Goes behind pending commands of the same tick: with 5, 5 and 8 pending, a new 5 is placed just
// before the 8.
void ScriptRunner::later(Command command) {
  size_t at = next_;
  while (at < commands.size() && commands[at].tick <= command.tick) ++at;
  commands.insert(commands.begin() + static_cast<std::ptrdiff_t>(at), std::move(command));
}
