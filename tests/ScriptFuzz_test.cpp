// Seeded random scripts fed to the script reader, and a few of them to the
// real game: every script is either read or refused with one line naming
// its file and line, never a crash, a hang or a file written where it should
// not be.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "GameProcess.h"
#include "Gates.h"
#include "shell/ScriptRunner.h"
#include "shell/ScriptVerbs.h"

namespace {

namespace fs = std::filesystem;

// The names a fuzzed script may write to, in a folder that holds a folder, a
// pipe and a link under three of them.
const std::vector<std::string> kNames{"out.png", "d.json", "sub/x.png", "nosub/x.png", "folder", "pipe", "link"};

class ScriptMaker {
 public:
  explicit ScriptMaker(uint64_t seed) : rng_(seed) { setFolder(""); }

  // Where the file names of the scripts made from now on are: "" or a path ending in '/'.
  void setFolder(const std::string& folder) {
    files_.clear();
    for (const std::string& name : kNames) files_.push_back(folder + name);
  }
  const std::vector<std::string>& files() const { return files_; }

  // A script of up to 12 lines: `valid` is the share of lines made from the
  // verb table, `noise` the share of their ticks and arguments drawn at random.
  std::string script(double valid, double noise) {
    noise_ = noise;
    std::string out;
    uint64_t tick = 0;
    const int lines = pick(0, 12);
    for (int i = 0; i < lines; ++i) {
      const double roll = chance();
      if (roll < valid) {
        if (chance() < noise / 3) {
          tick = static_cast<uint64_t>(pick(0, 100));  // perhaps going down
        } else {
          tick += static_cast<uint64_t>(pick(0, 20));
        }
        out += "at " + (chance() < noise / 3 ? number() : std::to_string(tick)) + " " + verbLine();
      } else if (roll < valid + (1 - valid) / 2) {
        for (int w = pick(0, 6); w > 0; --w) out += token() + std::string(chance() < 0.8 ? " " : "\t");
      } else {
        out += bytes(pick(0, 80));
      }
      if (chance() < 0.2) out += " # " + token();
      out += chance() < 0.9 ? "\n" : "\r\n";
    }
    if (chance() < 0.1) out += "at 1 " + std::string(static_cast<size_t>(pick(1000, 100000)), 'x');
    return out;
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  double chance() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
  template <class T>
  const T& oneOf(const std::vector<T>& v) {
    return v[static_cast<size_t>(pick(0, static_cast<int>(v.size()) - 1))];
  }

  std::string digits(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + pick(0, 9));
    return s;
  }

  std::string number() {
    static const std::vector<std::string> odd{"0",    "-0",     "7",   "29",   "30",  "-1",   "255",  "256", "1e5",
                                              "1e39", "-1e-40", "inf", "-inf", "nan", "0x10", "+5",   ".5",  "5.",
                                              "1.5",  "-12.25", "--1", "1-",   "",    "1..2", "1.2.3"};
    static const std::vector<std::string> limits{"99999999999999999999", "9223372036854775807", "9223372036854775808"};
    switch (pick(0, 5)) {
      case 0:
        return oneOf(odd);
      case 1:
        return std::to_string(pick(-5, 40));
      case 2:
        return (chance() < 0.5 ? "-" : "") + digits(pick(1, 400));
      case 3:
        return (chance() < 0.5 ? "-" : "") + digits(pick(1, 6)) + "." + digits(pick(1, 60));
      case 4:
        return oneOf(limits);
      default:
        return "0." + std::string(static_cast<size_t>(pick(30, 80)), '0') + "1";
    }
  }

  std::string token() {
    static const std::vector<std::string> words{"at",    "#",   "#x",   "a#b",     "on",   "off",       "space",
                                                "shift", "F12", "jump", "tapcell", "quit", "screenshot"};
    switch (pick(0, 3)) {
      case 0:
        return oneOf(words);
      case 1:
        return number();
      case 2:
        return oneOf(files_);
      default:
        return bytes(pick(1, 10));
    }
  }

  // Any bytes but the line break.
  std::string bytes(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
      char c = static_cast<char>(pick(0, 255));
      s += c == '\n' ? ' ' : c;
    }
    return s;
  }

  // A verb of the table with arguments of about the right kinds (and sometimes one too many or few).
  std::string verbLine() {
    const ScriptVerbs::Verb& verb = oneOf(ScriptVerbs::all());
    std::string line(verb.name);
    std::vector<ScriptVerbs::Arg> kinds = verb.args;
    if (chance() < noise_ / 3) kinds.push_back(ScriptVerbs::Arg::Coordinate);
    if (chance() < noise_ / 3 && !kinds.empty()) kinds.pop_back();
    for (ScriptVerbs::Arg kind : kinds) line += " " + argument(kind);
    return line;
  }

  std::string argument(ScriptVerbs::Arg kind) {
    if (chance() < noise_ / 3) return token();
    const bool odd = chance() < noise_;
    switch (kind) {
      case ScriptVerbs::Arg::Coordinate:
        return odd ? number() : std::to_string(pick(-50, 900)) + ".5";
      case ScriptVerbs::Arg::Cell:
        return odd ? number() : std::to_string(pick(0, 29));
      case ScriptVerbs::Arg::Dungeon:
        return odd ? number() : std::to_string(pick(0, 7));
      case ScriptVerbs::Arg::Level:
        return odd ? number() : std::to_string(pick(1, 60));
      case ScriptVerbs::Arg::Key:
        return odd ? number() : oneOf<std::string>({"space", "shift", "q", "123", "65"});
      case ScriptVerbs::Arg::File:
        return oneOf(files_);
      case ScriptVerbs::Arg::Switch:
        return odd ? oneOf<std::string>({"On", "1", "yes"}) : oneOf<std::string>({"on", "off"});
      case ScriptVerbs::Arg::Frames:
        return odd ? number() : std::to_string(pick(1, 60));
      case ScriptVerbs::Arg::Column:
        return odd ? number() : std::to_string(pick(0, 22));
      case ScriptVerbs::Arg::Row:
        return odd ? number() : std::to_string(pick(0, 2));
      case ScriptVerbs::Arg::Hero:
        return odd ? number() : std::to_string(pick(0, 3));
      case ScriptVerbs::Arg::Slot:
        return odd ? oneOf<std::string>({"Weapon", "ring0", "ring6", "hands"})
                   : oneOf<std::string>({"weapon", "chest", "head", "shield", "boots", "ring1", "ring5"});
      case ScriptVerbs::Arg::Control: {
        const auto& names = ScriptVerbs::controlNames();
        if (odd || names.empty()) return oneOf<std::string>({"Inventory", "tap power", ""});
        return std::string(oneOf(names));
      }
    }
    return "";
  }

  std::mt19937_64 rng_;
  double noise_ = 0;
  std::vector<std::string> files_;
};

// What a read script must be: refused with one short line naming the file and
// a line of it, or read into commands that fit the verb table in tick order.
void expectReadOrRefused(const ScriptRunner& s, bool read, const std::string& error, const std::string& text) {
  if (!read) {
    EXPECT_EQ(error.rfind("fuzz.txt:", 0), 0u) << error;
    EXPECT_EQ(error.find_first_of("\n\r"), std::string::npos) << error;
    EXPECT_LE(error.size(), 250u) << error.substr(0, 300);
    EXPECT_TRUE(s.commands.empty());
    return;
  }
  uint64_t last = 0;
  for (const auto& c : s.commands) {
    const ScriptVerbs::Verb* verb = ScriptVerbs::find(c.verb);
    ASSERT_NE(verb, nullptr) << text;
    EXPECT_EQ(ScriptVerbs::check(*verb, c.args), "") << text;
    EXPECT_GE(c.tick, last) << text;
    last = c.tick;
    for (const auto& a : c.args) EXPECT_NE(a[0], '#') << text;
  }
}

// Whether a read script writes only to the names the test allows.
bool writesOnlyAllowedNames(const ScriptRunner& s, const std::vector<std::string>& files) {
  for (const auto& c : s.commands) {
    if ((c.verb == "screenshot" || c.verb == "dump") && std::find(files.begin(), files.end(), c.args[0]) == files.end())
      return false;
  }
  return true;
}

// A folder for one run of the game: the folder, the pipe and the link among
// the names, a folder for sub/x.png and none for nosub/x.png.
struct Arena {
  TempDir dir;
  Arena() {
    fs::create_directories(dir.path / "sub");
    fs::create_directory(dir.path / "folder");
    ::mkfifo((dir.path / "pipe").c_str(), 0644);
    fs::create_symlink("/dev/null", dir.path / "link");
  }
  void expectUntouched() const {
    EXPECT_TRUE(fs::is_directory(dir.path / "folder") && fs::is_empty(dir.path / "folder"));
    EXPECT_EQ(fs::symlink_status(dir.path / "pipe").type(), fs::file_type::fifo);
    EXPECT_EQ(fs::symlink_status(dir.path / "link").type(), fs::file_type::symlink);
    for (const auto& e : fs::recursive_directory_iterator(dir.path)) {
      EXPECT_NE(e.path().extension(), ".tmp") << "left behind: " << e.path();
    }
  }
};

}  // namespace

TEST(ScriptFuzz, RandomScriptsAreReadOrRefusedWithOneLine) {
  ScriptMaker maker(20240612);
  // Ten minutes and no cap on the scripts with MD_GATES=long.
  const auto deadline = std::chrono::steady_clock::now() + gates::fuzzBudget(std::chrono::seconds(3));
  const int cap = gates::pick(20000, std::numeric_limits<int>::max());
  int scripts = 0, read = 0;
  for (; scripts < cap && std::chrono::steady_clock::now() < deadline; ++scripts) {
    const std::string text = maker.script(scripts % 2 ? 0.95 : 0.6, scripts % 3 ? 0.1 : 0.4);
    ScriptRunner s;
    std::string error;
    bool ok = false;
    ASSERT_NO_THROW(ok = s.parse(text, "fuzz.txt", error)) << text;
    expectReadOrRefused(s, ok, error, text);
    read += ok;
    if (HasFailure()) break;
  }
  // Both outcomes happen often enough to mean something.
  EXPECT_GT(read, scripts / 20);
  EXPECT_LT(read, scripts - scripts / 20);
  std::printf("%d random scripts: %d read\n", scripts, read);
}

// A few fuzzed scripts played by the real game, each in a folder of its own.
// The reader in this process sees the same files as the game, so it tells
// which scripts the game must play and which it must refuse.
TEST(ScriptFuzz, TheGamePlaysOrRefusesFuzzedScripts) {
  ScriptMaker maker(77);
  int played = 0;
  auto arena = std::make_unique<Arena>();
  for (int attempt = 0; attempt < 1000 && played < 6; ++attempt) {
    // Every other run is a refusal; the others play at least a few commands.
    const bool wanted = played % 2 == 0;
    maker.setFolder(arena->dir.path.string() + "/");
    const std::string text = wanted ? maker.script(1, 0.03) : maker.script(0.9, 0.3);
    ScriptRunner s;
    std::string error;
    const bool ok = s.parse(text, "fuzz.txt", error);
    if (ok != wanted ||
        (ok && (s.commands.size() < 4 || !writesOnlyAllowedNames(s, maker.files()) || s.lastTick() > 150)))
      continue;
    ++played;
    const fs::path& dir = arena->dir.path;
    writeFile(dir / "fuzz.txt", text);
    GameRun r = runCommand("cd '" + dir.string() + "' && timeout 60 '" + MD_TEST_EXE +
                           "' --headless --mute --seed 3 --ticks 160 --progress 0 --data-dir data --script fuzz.txt");
    if (ok) {
      EXPECT_EQ(r.exitCode, 0) << text << "\n" << r.output.substr(0, 2000);
    } else {
      EXPECT_EQ(r.exitCode, 2) << text << "\n" << r.output.substr(0, 2000);
      EXPECT_EQ(r.output, "marrowdeep: " + error + "\n");
    }
    EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output.substr(0, 2000);
    arena->expectUntouched();
    arena = std::make_unique<Arena>();
  }
  EXPECT_EQ(played, 6);
}
