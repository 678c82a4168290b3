/*
 * Turns the words of the command line into an Options value and writes the --help text, both from
 * the table kOptions. Options::parse walks the words; parseOption looks each one up by its exact
 * name, picks up a value where the row has one, and calls the row's handler, which writes into the
 * options or says what is wrong. Options are written as they are read, so after a failure `out`
 * still holds what the earlier words set.
 */
#include "shell/Options.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <string_view>

#include "platform/system/MessageText.h"

namespace {

using platform::MessageText;

// The whole text must be digits: from_chars stops at the first other character, so "12x" fails the
// pointer test, and a number too large for 64 bits fails with an error code. `out` may already
// hold 12 when "12x" is refused, so read it only after true.
bool parseUnsigned(const std::string& text, uint64_t& out) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// Splits at the first small x: "1280x720" gives 1280 and 720, while "1280x720x2" fails because
// "720x2" is no number. `w` and `h` are written only on success, so a refused size leaves them as
// they were.
bool parseSize(const std::string& text, int& w, int& h) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  uint64_t a = 0, b = 0;
  if (!parseUnsigned(text.substr(0, x), a) || !parseUnsigned(text.substr(x + 1), b)) return false;
  // Both limits are inclusive, and they are tested on the 64-bit values, so the casts to int below
  // cannot lose anything.
  if (a < 320 || b < 200 || a > 16384 || b > 16384) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

// An option as the command line gave it: its name, its value (none for a
// flag, or an optional value left out), and where a wrong value is said.
struct Given {
  const std::string& option;
  const std::string* value;
  std::string& error;

  // Reads through `value` without a null test, as nonEmpty does, so both are only for handlers of
  // options whose value is required.
  std::optional<uint64_t> wholeNumber() const {
    uint64_t n = 0;
    if (parseUnsigned(*value, n)) return n;
    error = "option " + option + " needs a whole number, not " + MessageText::quote(*value);
    return std::nullopt;
  }
  bool nonEmpty() const {
    if (value->empty()) error = "option " + option + " needs a non-empty value";
    return !value->empty();
  }
};

// What an option does to the options; false with the error said when its value is wrong.
using Handler = bool (*)(const Given& given, Options& out);

// The member to set is a template argument, so each flag gets a plain function that fits the
// Handler pointer and needs no state of its own.
template <bool Options::*field>
bool setFlag(const Given&, Options& out) {
  out.*field = true;
  return true;
}

template <std::optional<uint64_t> Options::*field>
bool setWholeNumber(const Given& given, Options& out) {
  const auto n = given.wholeNumber();
  // Stays empty unless given, so "--ticks 0" can be told from no --ticks at all.
  if (n) out.*field = *n;
  return n.has_value();
}

template <std::optional<std::string> Options::*field>
bool setText(const Given& given, Options& out) {
  if (!given.nonEmpty()) return false;
  out.*field = *given.value;
  return true;
}

bool setProgress(const Given& given, Options& out) {
  const auto n = given.wholeNumber();
  // Capped before the cast, because a 64-bit number need not fit an int: 5000000000 becomes
  // 1073741824 (2 to the 30th).
  if (n) out.progressEvery = static_cast<int>(std::min<uint64_t>(*n, 1u << 30));
  return n.has_value();
}

bool setWindow(const Given& given, Options& out) {
  if (!parseSize(*given.value, out.width, out.height)) {
    given.error = "option " + given.option + " needs a size like 1280x720, not " + MessageText::quote(*given.value);
    return false;
  }
  out.windowGiven = true;
  return true;
}

bool setCheckData(const Given& given, Options& out) {
  out.checkData = true;
  if (given.value) out.checkDataFile = *given.value;
  return true;
}

struct Option {
  std::string_view name;
  // The value as --help shows it: none for a flag, in brackets when it may be
  // left out (it is then the next word unless that starts with "--").
  std::string_view value;
  // The line of --help; an option without one is another spelling, not listed.
  std::string_view help;
  Handler handle;

  bool takesValue() const { return !value.empty(); }
  bool valueOptional() const { return value.starts_with("["); }
  // "--option VALUE", as --help shows it.
  std::string head() const { return std::string(name) + (takesValue() ? " " + std::string(value) : ""); }
};

// The command line, in the order --help lists it.
constexpr Option kOptions[] = {
    {"--help", "", "show this help and exit", setFlag<&Options::help>},
    {"-h", "", "", setFlag<&Options::help>},
    {"--version", "", "print the version and exit", setFlag<&Options::version>},
    {"--headless", "", "run without a window, as fast as possible", setFlag<&Options::headless>},
    {"--ticks", "N", "stop after N ticks (frames)", setWholeNumber<&Options::ticks>},
    {"--script", "FILE", "feed input from FILE (see README: \"at 120 tap 400 300\", ...)", setText<&Options::script>},
    {"--seed", "N", "make the run repeatable", setWholeNumber<&Options::seed>},
    {"--data-dir", "DIR", "keep saves in DIR instead of the user's data folder", setText<&Options::dataDir>},
    {"--usage-log", "FILE", "write usage events to FILE as JSON lines", setText<&Options::usageLog>},
    {"--export-save", "FILE", "copy the saved game to FILE and exit", setText<&Options::exportSave>},
    {"--import-save", "FILE",
     "check FILE and make it the saved game (the old one is kept as the previous save), then exit",
     setText<&Options::importSave>},
    {"--window", "WxH", "window size in pixels (default: the last run's, else 1280x720)", setWindow},
    {"--fullscreen", "", "start in full screen (F11 toggles; also when the last run ended so)",
     setFlag<&Options::fullscreen>},
    {"--mobile", "", "run the phone setting (splash, quality step-down)", setFlag<&Options::mobile>},
    {"--desktop", "", "run the desktop setting (the default of this build)", setFlag<&Options::desktop>},
    {"--mute", "", "no sound", setFlag<&Options::mute>},
    {"--away", "SECONDS",
     "start as if the game had been left SECONDS ago: that time is played first (at most the data file's limit)",
     setWholeNumber<&Options::away>},
    {"--progress", "N", "headless: print a progress line every N ticks (default 600, 0 = never)", setProgress},
    {"--showcase", "", "show a still scene of the game's art (tiles, heroes, fonts, panels)",
     setFlag<&Options::showcase>},
    {"--check-data", "[FILE]", "check a game data file (the built-in one by default) and exit", setCheckData},
};

// One option at args[i], with its value if it takes one (i then moves on to it).
bool parseOption(const std::vector<std::string>& args, size_t& i, Options& out, std::string& error) {
  const std::string& a = args[i];
  const auto option =
      std::find_if(std::begin(kOptions), std::end(kOptions), [&](const Option& o) { return o.name == a; });
  if (option == std::end(kOptions)) {
    error = "unknown option " + MessageText::quote(a) + " (see --help)";
    return false;
  }
  const std::string* value = nullptr;
  if (option->takesValue()) {
    // After "--check-data --mute" the second word stays an option of its own; a required value is
    // taken whatever it begins with.
    const bool given = i + 1 < args.size() && !(option->valueOptional() && args[i + 1].starts_with("--"));
    if (given) {
      // Moves `i` onto the value, so the loop in Options::parse steps past it to the next option;
      // `a` still refers to the option's own word.
      value = &args[++i];
    } else if (!option->valueOptional()) {
      error = "option " + a + " needs a value";
      return false;
    }
  }
  return option->handle(Given{a, value, error}, out);
}

}  // namespace

bool Options::parse(const std::vector<std::string>& args, Options& out, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (!parseOption(args, i, out, error)) return false;
  }
  // Tested after the last word, so the order in which the two were given does not matter.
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
  // Two passes: the first finds the longest head, the second pads each one to it. With
  // "--check-data [FILE]" the longest at 19 characters, "--help" gets 19 + 2 - 6 = 15 spaces. The
  // subtraction cannot wrap below zero, since `width` is at least the size of each head.
  size_t width = 0;
  for (const Option& o : kOptions) width = std::max(width, o.head().size());
  std::string text =
      "Usage: marrowdeep [options]\n\n"
      "An idle dungeon-crawler: your party of heroes explores, fights and loots by itself.\n\n"
      "Options:\n";
  for (const Option& o : kOptions) {
    if (o.help.empty()) continue;
    const std::string head = o.head();
    text += "  " + head + std::string(width + 2 - head.size(), ' ') + std::string(o.help) + "\n";
  }
  return text;
}
