/*
 * Turns the argument list into an Options value, from left to right, and stops at the first
 * mistake with a message. Options::parse hands each position to parseOption, which tries the plain
 * flags through setFlag and then the options with a value, moving the shared index past what it
 * used. Pairs that exclude each other are checked after the loop, so their order on the command
 * line does not matter. Fields are written as they are read, so after a failure the result still
 * holds what came before the mistake.
 */
#include "shell/Options.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "platform/system/MessageText.h"

namespace {

using platform::MessageText;

// The whole text must be digits that fit 64 bits. For "12a" reading stops early and the answer is
// false, though out already holds 12, so callers use out only on true.
bool parseUnsigned(const std::string& text, uint64_t& out) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

bool parseSize(const std::string& text, int& w, int& h) {
  // Splits at the first x, so "1280x720x2" leaves "720x2" as the height, which parseUnsigned
  // refuses.
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  uint64_t a = 0, b = 0;
  if (!parseUnsigned(text.substr(0, x), a) || !parseUnsigned(text.substr(x + 1), b)) return false;
  // Checked while still 64 bits wide, so the casts below cannot overflow; w and h keep their old
  // values when the size is refused.
  if (a < 320 || b < 200 || a > 16384 || b > 16384) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

// The options without a value; false when `a` is none of them.
bool setFlag(const std::string& a, Options& out) {
  // Each name points at the bool it sets, so a new plain flag needs only a field and a row here.
  static const std::map<std::string, bool Options::*> flags{{"--help", &Options::help},
                                                            {"-h", &Options::help},
                                                            {"--version", &Options::version},
                                                            {"--headless", &Options::headless},
                                                            {"--mobile", &Options::mobile},
                                                            {"--desktop", &Options::desktop},
                                                            {"--mute", &Options::mute},
                                                            {"--showcase", &Options::showcase},
                                                            {"--fullscreen", &Options::fullscreen}};
  auto it = flags.find(a);
  if (it == flags.end()) return false;
  out.*(it->second) = true;
  return true;
}

// One option at args[i], with its value if it takes one (i then moves on to it).
bool parseOption(const std::vector<std::string>& args, size_t& i, Options& out, std::string& error) {
  const std::string& a = args[i];
  // Takes the next word whatever it looks like: "--script --mute" reads "--mute" as the file name
  // and does not mute.
  auto value = [&](std::string& v) {
    if (i + 1 >= args.size()) {
      error = "option " + a + " needs a value";
      return false;
    }
    v = args[++i];
    return true;
  };
  std::string v;
  if (setFlag(a, out)) return true;
  if (a == "--ticks" || a == "--seed" || a == "--progress") {
    if (!value(v)) return false;
    uint64_t n = 0;
    if (!parseUnsigned(v, n)) {
      error = "option " + a + " needs a whole number, not " + MessageText::quote(v);
      return false;
    }
    if (a == "--ticks") out.ticks = n;
    if (a == "--seed") out.seed = n;
    // Capped at 2^30 so that the number fits an int: 5000000000 becomes 1073741824. Zero stays
    // zero, which turns the progress lines off.
    if (a == "--progress") out.progressEvery = static_cast<int>(std::min<uint64_t>(n, 1u << 30));
  } else if (a == "--script" || a == "--data-dir" || a == "--usage-log" || a == "--export-save" ||
             a == "--import-save") {
    if (!value(v)) return false;
    // An empty word can come from a quoted, unset shell variable; it is refused here rather than
    // kept as a path.
    if (v.empty()) {
      error = "option " + a + " needs a non-empty value";
      return false;
    }
    if (a == "--script") out.script = v;
    if (a == "--data-dir") out.dataDir = v;
    if (a == "--usage-log") out.usageLog = v;
    if (a == "--export-save") out.exportSave = v;
    if (a == "--import-save") out.importSave = v;
  } else if (a == "--window") {
    if (!value(v)) return false;
    if (!parseSize(v, out.width, out.height)) {
      error = "option --window needs a size like 1280x720, not " + MessageText::quote(v);
      return false;
    }
    // width and height have defaults, so they cannot show by themselves whether a size was asked
    // for.
    out.windowGiven = true;
  } else if (a == "--check-data") {
    out.checkData = true;
    // The file is optional: the next word is taken unless it starts with two dashes. "--check-data
    // --mute" leaves the file unset, while "--check-data -h" takes "-h" as the file.
    if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) out.checkDataFile = args[++i];
  } else {
    // Words that are not options at all, such as a bare file name, end up here too.
    error = "unknown option " + MessageText::quote(a) + " (see --help)";
    return false;
  }
  return true;
}

}  // namespace

bool Options::parse(const std::vector<std::string>& args, Options& out, std::string& error) {
  // parseOption leaves i on the last word it used, so ++i lands on the next option. When an option
  // with a value is repeated, the last one wins.
  for (size_t i = 0; i < args.size(); ++i) {
    if (!parseOption(args, i, out, error)) return false;
  }
  if (out.exportSave && out.importSave) {
    error = "--export-save and --import-save cannot be used together";
    return false;
  }
  if (out.mobile && out.desktop) {
    error = "--mobile and --desktop cannot be used together";
    return false;
  }
  return true;
}

std::string Options::usage() {
  // The text begins right after the opening parenthesis, so no blank line is printed first. The
  // default window size and progress period are also set in Options and must be changed in both
  // places.
  return R"(Usage: marrowdeep [options]

An idle dungeon-crawler: your party of heroes explores, fights and loots by itself.

Options:
  --help               show this help and exit
  --version            print the version and exit
  --headless           run without a window, as fast as possible
  --ticks N            stop after N ticks (frames)
  --script FILE        feed input from FILE (see README: "at 120 tap 400 300", ...)
  --seed N             make the run repeatable
  --data-dir DIR       keep saves in DIR instead of the user's data folder
  --usage-log FILE     write usage events to FILE as JSON lines
  --export-save FILE   copy the saved game to FILE and exit
  --import-save FILE   check FILE and make it the saved game (the old one is kept as the previous save), then exit
  --window WxH         window size in pixels (default: the last run's, else 1280x720)
  --fullscreen         start in full screen (F11 toggles; also when the last run ended so)
  --mobile             run the phone setting (splash, quality step-down)
  --desktop            run the desktop setting (the default of this build)
  --mute               no sound
  --progress N         headless: print a progress line every N ticks (default 600, 0 = never)
  --showcase           show a still scene of the game's art (tiles, heroes, fonts, panels)
  --check-data [FILE]  check a game data file (the built-in one by default) and exit
)";
}
