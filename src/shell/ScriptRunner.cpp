#include "shell/ScriptRunner.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

#include "shell/ScriptVerbs.h"

bool ScriptRunner::isNumber(const std::string& s, bool allowNegative) {
  if (s.empty()) return false;
  double v = 0;
  const char* b = s.data();
  auto [p, ec] = std::from_chars(b, b + s.size(), v);
  return ec == std::errc() && p == b + s.size() && (allowNegative || v >= 0);
}

int ScriptRunner::keyCode(const std::string& raw) {
  std::string name;
  for (char c : raw) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const std::map<std::string, int> named{
      {"shift", 16}, {"ctrl", 17},   {"control", 17}, {"space", 32}, {"left", 37},   {"up", 38}, {"right", 39},
      {"down", 40},  {"escape", 27}, {"esc", 27},     {"enter", 13}, {"return", 13}, {"tab", 9}, {"backspace", 8}};
  auto it = named.find(name);
  if (it != named.end()) return it->second;
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return 65 + (name[0] - 'a');
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return name[0];
  if (isNumber(name, false)) {
    int code = std::stoi(name);
    return code > 0 && code < 256 ? code : 0;
  }
  return 0;
}

bool ScriptRunner::parse(const std::string& text, const std::string& fileName, std::string& error) {
  commands.clear();
  next_ = 0;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  uint64_t lastTick = 0;
  auto fail = [&](const std::string& msg) {
    error = fileName + ":" + std::to_string(lineNo) + ": " + msg;
    commands.clear();
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty() || w[0][0] == '#') continue;
    if (w[0] != "at" || w.size() < 3) return fail("expected 'at TICK COMMAND ...'");
    if (!isNumber(w[1], false) || w[1].find('.') != std::string::npos)
      return fail("'" + w[1] + "' is not a tick number");
    Command c;
    c.tick = std::stoull(w[1]);
    c.verb = w[2];
    c.args.assign(w.begin() + 3, w.end());
    c.line = lineNo;
    const ScriptVerbs::Verb* verb = ScriptVerbs::find(c.verb);
    if (!verb) return fail("unknown command '" + c.verb + "'");
    if (std::string why = ScriptVerbs::check(*verb, c.args); !why.empty()) return fail(why);
    if (c.tick < lastTick) return fail("ticks must not go down");
    lastTick = c.tick;
    commands.push_back(std::move(c));
  }
  return true;
}

bool ScriptRunner::load(const std::string& path, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "cannot read the script '" + path + "'";
    return false;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  return parse(ss.str(), path, error);
}

void ScriptRunner::runDue(uint64_t tick, const std::function<void(const Command&)>& run) {
  while (next_ < commands.size() && commands[next_].tick <= tick) {
    // Copy: the command may end the run and clear the script.
    Command c = commands[next_++];
    run(c);
  }
}
