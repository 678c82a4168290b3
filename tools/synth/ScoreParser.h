// Reads the score text format described in assets/audio/README.md.
//
// Header-only so that the tests can compile it without the rest of the
// synthesizer. Every problem is thrown as a ScoreError naming the file and
// line it was found on.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Score.h"
#include "ScoreError.h"

namespace synth {

// Works in two passes: readLines flattens the text and its includes into lines_, split into words
// with comments removed, then parse walks that list and hands blocks to methods that return the
// index just past their 'end'. The Score fills up in reading order, and lanes and the song store
// indexes into its vectors, so an instrument must come before the patterns that use it and a
// pattern before the song.
class ScoreParser {
 public:
  // Returns the text of the file at a path, or nothing when it cannot be read.
  using Loader = std::function<std::optional<std::string>(const std::string& path)>;

  explicit ScoreParser(Loader loader = readFile) : loader_(std::move(loader)) {}

  Score parseFile(const std::string& path) {
    std::optional<std::string> text = loader_(path);
    if (!text) throw ScoreError(path, 0, "cannot read the score");
    return parse(*text, path);
  }

  // Parses text already in memory. file is the name shown in errors, and its folder is where
  // relative includes are looked up. lines_ is cleared first, so one parser can read several
  // scores in turn, but not at the same time on different threads.
  Score parse(const std::string& text, const std::string& file) {
    lines_.clear();
    readLines(text, file, 0);
    Score score;
    score.file = file;
    size_t i = 0;
    bool sawSong = false;
    // Block parsers return the index after their 'end' and a setting takes one line, so i always
    // moves forward.
    while (i < lines_.size()) {
      const Line& l = lines_[i];
      // readLines drops lines without words, so words[0] exists here and in the block parsers.
      const std::string& w = l.words[0];
      if (w == "instrument") {
        i = parseInstrument(score, i);
      } else if (w == "pattern") {
        i = parsePattern(score, i);
      } else if (w == "song") {
        if (sawSong) fail(l, "a score has one 'song' block");
        sawSong = true;
        i = parseSong(score, i);
      } else if (w == "end") {
        fail(l, "'end' without an open block");
      } else {
        parseSetting(score, l);
        ++i;
      }
    }
    // An empty song block gets through parseSong, so the list is checked here as well as the flag.
    if (!sawSong || score.song.empty()) {
      throw ScoreError(file, lines_.empty() ? 1 : lines_.back().number,
                       "the score has no 'song' block naming the patterns to play");
    }
    return score;
  }

  // MIDI number of a note name such as C4 (60), F#3 or Bb5; -1 if it is not one.
  static int noteNumber(const std::string& s) {
    // Semitones above C, indexed from A; A and B are 9 and 11 because the octave number changes at
    // C.
    static const int kPitch[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') return -1;
    int pc = kPitch[s[0] - 'A'];
    size_t p = 1;
    if (s[p] == '#') {
      ++pc;
      ++p;
    } else if (s[p] == 'b') {
      --pc;
      ++p;
    }
    // Exactly one octave digit from 0 to 8 must remain, so C#, C10 and C-1 are refused.
    if (p + 1 != s.size() || s[p] < '0' || s[p] > '8') return -1;
    // F#3 gives (3 + 1) * 12 + 6 = 54. A sharp or flat may cross the octave, so Cb4 is 59. The
    // lowest result is 11, for Cb0, which leaves -1 free to mean failure.
    return (s[p] - '0' + 1) * 12 + pc;
  }

 private:
  // One source line split into words, with the file and number it came from, so that an error
  // inside an include points at the included file.
  struct Line {
    std::string file;
    int number = 0;
    std::vector<std::string> words;
  };

  // Default loader. Binary mode keeps the bytes as they are, so the '\r' of a CRLF file reaches
  // readLines, which turns it into a space.
  static std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Being noreturn lets blockEnd finish on a call to it without returning a value.
  [[noreturn]] static void fail(const Line& l, const std::string& message) {
    throw ScoreError(l.file, l.number, message);
  }

  // Appends the lines of one file to lines_ and calls itself at an 'include', so the included
  // lines land exactly where that line stood. A block can therefore take its contents from an
  // include. depth is 0 for the score itself.
  void readLines(const std::string& text, const std::string& file, int depth) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
      ++number;
      // In 'C#4 # lead' the first '#' is skipped because a C precedes it, and the second one cuts
      // the line.
      size_t hash = raw.find('#');
      // A '#' right after a note letter is a sharp, not a comment.
      while (hash != std::string::npos && hash > 0 && raw[hash - 1] >= 'A' && raw[hash - 1] <= 'G') {
        hash = raw.find('#', hash + 1);
      }
      if (hash != std::string::npos) raw.erase(hash);
      // Bars get spaces around them so that '|C4|' splits into three words; laneBars and
      // parsePattern compare whole words with '|'.
      std::string spaced;
      for (char c : raw) {
        if (c == '|') {
          spaced += " | ";
        } else if (c == '\t' || c == '\r') {
          spaced += ' ';
        } else {
          spaced += c;
        }
      }
      Line l{file, number, {}};
      std::istringstream words(spaced);
      for (std::string w; words >> w;) l.words.push_back(w);
      if (l.words.empty()) continue;
      if (l.words[0] == "include") {
        if (l.words.size() != 2) fail(l, "'include' takes one file name");
        // Files down to depth 9 can be read. An include that leads back to itself ends here
        // instead of recursing without limit.
        if (depth > 8) fail(l, "includes nested too deeply");
        // Relative to the file holding the include, not to the first score: 'a/b.txt' including
        // 'c.txt' reads 'a/c.txt'.
        std::filesystem::path target = std::filesystem::path(file).parent_path() / l.words[1];
        std::optional<std::string> inc = loader_(target.string());
        if (!inc) fail(l, "cannot read included file '" + target.string() + "'");
        readLines(*inc, target.string(), depth + 1);
        continue;
      }
      lines_.push_back(std::move(l));
    }
  }

  // Reads words[index] and checks it against lo and hi, both allowed. Some limits also protect
  // later arithmetic: Voice divides by noiseDecay and driftRate, whose lower limits are above
  // zero.
  static double number(const Line& l, size_t index, double lo, double hi) {
    if (index >= l.words.size()) fail(l, "'" + l.words[0] + "' needs more values");
    const std::string& s = l.words[index];
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use, so end must have reached the terminator:
    // '12x' fails. An empty text comes from a bare '*' volume in parsePattern. NaN has to be
    // caught here because it would pass both range comparisons below.
    if (s.empty() || *end != '\0' || !std::isfinite(v)) {
      fail(l, "'" + s + "' is not a number");
    }
    if (v < lo || v > hi) {
      std::ostringstream m;
      m << "'" << l.words[0] << "' value " << s << " is outside " << lo << " to " << hi;
      fail(l, m.str());
    }
    return v;
  }

  // Counts the values after the keyword. Callers run it before they read l.words[1], which a bare
  // keyword does not have.
  static void arity(const Line& l, size_t lo, size_t hi) {
    size_t n = l.words.size() - 1;
    if (n < lo || n > hi) {
      std::string want = lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi);
      fail(l, "'" + l.words[0] + "' takes " + want + " values, found " + std::to_string(n));
    }
  }

  // "1/8", "3/16" or "1": a duration in whole notes.
  static std::optional<Frac> fraction(const std::string& s) {
    // Without a slash, a is the whole text and b is 1, so '1' means 1/1. A second slash ends up in
    // b and fails the digit test.
    size_t slash = s.find('/');
    auto digits = [](const std::string& t) {
      // At most six digits, which keeps stoll here and stoi in the meter setting within range.
      // Signs and spaces are refused too.
      return !t.empty() && t.size() < 7 && t.find_first_not_of("0123456789") == std::string::npos;
    };
    std::string a = s.substr(0, slash);
    std::string b = slash == std::string::npos ? "1" : s.substr(slash + 1);
    if (!digits(a) || !digits(b)) return std::nullopt;
    int64_t n = std::stoll(a), d = std::stoll(b);
    // Zero passes the digit test, so it is turned away here: 0/4 would have no length and 1/0 has
    // no value.
    if (n <= 0 || d <= 0) return std::nullopt;
    return Frac::of(n, d);
  }

  // Applies a setting to the score straight away, so the later of two equal settings wins.
  // laneBars takes the bar length from the score as it stands at that moment, so a 'meter' has to
  // come before the patterns it is meant for.
  static void parseSetting(Score& score, const Line& l) {
    const std::string& w = l.words[0];
    if (w == "tempo") {
      arity(l, 1, 1);
      score.tempo = number(l, 1, 20, 600);
    } else if (w == "meter") {
      arity(l, 1, 1);
      std::optional<Frac> m;
      size_t slash = l.words[1].find('/');
      // fraction would also accept a plain '1', so a meter without a slash is not passed to it and
      // leaves m empty.
      if (slash != std::string::npos) m = fraction(l.words[1]);
      if (!m) fail(l, "a meter is written like 4/4 or 6/8");
      // Both numbers are taken from the text again, because a meter needs 6 and 8 separately while
      // a Frac is one ratio.
      score.meterNum = std::stoi(l.words[1].substr(0, slash));
      score.meterDen = std::stoi(l.words[1].substr(slash + 1));
    } else if (w == "loop") {
      arity(l, 1, 1);
      if (l.words[1] != "on" && l.words[1] != "off") fail(l, "'loop' is 'on' or 'off'");
      score.loop = l.words[1] == "on";
    } else if (w == "swing") {
      arity(l, 1, 1);
      score.swing = number(l, 1, 0.5, 0.75);
    } else if (w == "echo") {
      arity(l, 2, 3);
      std::optional<Frac> t = fraction(l.words[1]);
      if (!t) fail(l, "the echo time is a note length like 3/16");
      score.echoTime = *t;
      score.echoFeedback = number(l, 2, 0, 0.95);
      // When the tone is left out, the score keeps the value it already has.
      if (l.words.size() > 3) score.echoTone = number(l, 3, 200, 20000);
    } else if (w == "reverb") {
      arity(l, 2, 2);
      score.reverbSize = number(l, 1, 0, 1);
      score.reverbDamp = number(l, 2, 0, 1);
    } else if (w == "level") {
      arity(l, 1, 1);
      score.level = number(l, 1, -40, 0);
    } else if (w == "drive") {
      arity(l, 1, 1);
      score.drive = number(l, 1, 0, 24);
    } else if (w == "quality") {
      arity(l, 1, 1);
      score.quality = number(l, 1, -0.1, 1);
    } else if (w == "channels") {
      arity(l, 1, 1);
      score.channels = static_cast<int>(number(l, 1, 1, 2));
      if (score.channels != 1 && score.channels != 2) fail(l, "'channels' is 1 or 2");
    } else {
      fail(l, "unknown setting '" + w + "'");
    }
  }

  // Finds the 'end' that closes the block at start. Blocks do not nest, so meeting another opener
  // first means an 'end' is absent. Callers can read the lines between start and the result
  // without a bounds check.
  size_t blockEnd(size_t start, const char* kind) const {
    for (size_t i = start + 1; i < lines_.size(); ++i) {
      const std::string& w = lines_[i].words[0];
      if (w == "end") {
        if (lines_[i].words.size() != 1) fail(lines_[i], "'end' stands alone on its line");
        return i;
      }
      if (w == "instrument" || w == "pattern" || w == "song") {
        fail(lines_[i], std::string("'") + w + "' inside the " + kind + " opened on line " +
                            std::to_string(lines_[start].number) + "; close that one with 'end' first");
      }
    }
    fail(lines_[start], std::string("this ") + kind + " is never closed with 'end'");
  }

  // Returns the line it was given, so a caller can check the head and bind it in one statement.
  // The reference points into lines_.
  static const Line& named(const Line& l, const char* kind) {
    if (l.words.size() != 2) fail(l, std::string("'") + kind + "' is followed by one name");
    return l;
  }

  // Gives an index, or -1 if the name is unknown. Lanes keep this index, which stays right when
  // push_back moves the instruments in memory.
  static int findInstrument(const Score& s, const std::string& name) {
    for (size_t i = 0; i < s.instruments.size(); ++i) {
      if (s.instruments[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }

  static int findPattern(const Score& s, const std::string& name) {
    for (size_t i = 0; i < s.patterns.size(); ++i) {
      if (s.patterns[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }

  // Reads the block into a local Instrument and adds it once all its lines have been accepted. A
  // name can be defined once, so findInstrument has a single answer.
  size_t parseInstrument(Score& score, size_t start) {
    const Line& head = named(lines_[start], "instrument");
    if (findInstrument(score, head.words[1]) >= 0) {
      fail(head, "instrument '" + head.words[1] + "' is defined twice");
    }
    size_t end = blockEnd(start, "instrument");
    Instrument ins;
    ins.name = head.words[1];
    ins.line = head.number;
    for (size_t i = start + 1; i < end; ++i) instrumentSetting(ins, lines_[i]);
    score.instruments.push_back(ins);
    return end + 1;
  }

  // Lines take effect in order, so a repeated setting overrides the earlier one. 'adsr' and 'perc'
  // share env, attack and decay, so the later of the two decides the envelope.
  static void instrumentSetting(Instrument& ins, const Line& l) {
    const std::string& w = l.words[0];
    if (w == "wave") {
      // The wide limits guarantee that words[1] exists; the chosen shape then narrows them, so
      // 'sine 3' passes here and fails in plain.
      arity(l, 1, 4);
      const std::string& kind = l.words[1];
      auto plain = [&](Wave wave) {
        arity(l, 1, 1);
        ins.wave = wave;
      };
      if (kind == "sine") {
        plain(Wave::Sine);
      } else if (kind == "triangle") {
        plain(Wave::Triangle);
      } else if (kind == "saw") {
        plain(Wave::Saw);
      } else if (kind == "square") {
        // A square is a pulse of half width and has no Wave value of its own.
        plain(Wave::Pulse);
        ins.duty = 0.5;
      } else if (kind == "noise") {
        plain(Wave::Noise);
      } else if (kind == "metal") {
        plain(Wave::Metal);
      } else if (kind == "pulse") {
        arity(l, 2, 2);
        ins.wave = Wave::Pulse;
        ins.duty = number(l, 2, 0.01, 0.99);
      } else if (kind == "fm") {
        arity(l, 3, 4);
        ins.wave = Wave::Fm;
        ins.fmRatio = number(l, 2, 0.01, 32);
        ins.fmIndex = number(l, 3, 0, 50);
        // A missing fourth value means 0, which Voice takes as an index that does not decay.
        // Writing the 0 also clears a decay left by an earlier 'wave' line.
        ins.fmDecay = l.words.size() > 4 ? number(l, 4, 0, 60) : 0.0;
      } else {
        fail(l, "unknown wave '" + kind + "' (sine, triangle, saw, square, pulse, noise, metal, fm)");
      }
    } else if (w == "adsr") {
      arity(l, 4, 4);
      ins.env = EnvMode::Adsr;
      ins.attack = number(l, 1, 0, 10);
      ins.decay = number(l, 2, 0, 30);
      ins.sustain = number(l, 3, 0, 1);
      ins.release = number(l, 4, 0.001, 30);
    } else if (w == "perc") {
      arity(l, 2, 2);
      ins.env = EnvMode::Perc;
      ins.attack = number(l, 1, 0, 10);
      ins.decay = number(l, 2, 0.005, 30);
    } else if (w == "gate") {
      arity(l, 1, 1);
      ins.gate = number(l, 1, 0.05, 1);
    } else if (w == "pitch") {
      arity(l, 3, 3);
      ins.pitchFrom = number(l, 1, -96, 96);
      ins.pitchTo = number(l, 2, -96, 96);
      // Voice takes a pitchTime above zero as the sign that there is a glide, so the lower limit
      // keeps a 'pitch' line from switching itself off.
      ins.pitchTime = number(l, 3, 0.0001, 30);
    } else if (w == "vibrato") {
      arity(l, 2, 3);
      ins.vibRate = number(l, 1, 0, 40);
      ins.vibDepth = number(l, 2, 0, 12);
      ins.vibDelay = l.words.size() > 3 ? number(l, 3, 0, 10) : 0.0;
    } else if (w == "drift") {
      arity(l, 2, 2);
      ins.driftDepth = number(l, 1, 0, 24);
      ins.driftRate = number(l, 2, 0.1, 200);
    } else if (w == "detune") {
      arity(l, 1, 1);
      ins.detune = number(l, 1, 0, 100);
    } else if (w == "sub") {
      arity(l, 1, 1);
      ins.sub = number(l, 1, 0, 2);
    } else if (w == "pwm") {
      arity(l, 2, 2);
      ins.pwmRate = number(l, 1, 0, 40);
      ins.pwmDepth = number(l, 2, 0, 0.45);
    } else if (w == "noise") {
      arity(l, 2, 2);
      ins.noiseLevel = number(l, 1, 0, 4);
      ins.noiseDecay = number(l, 2, 0.001, 10);
    } else if (w == "filter") {
      arity(l, 2, 3);
      const std::string& kind = l.words[1];
      if (kind == "lp") {
        ins.filter = FilterMode::Lowpass;
      } else if (kind == "hp") {
        ins.filter = FilterMode::Highpass;
      } else if (kind == "bp") {
        ins.filter = FilterMode::Bandpass;
      } else {
        fail(l, "unknown filter '" + kind + "' (lp, hp, bp)");
      }
      ins.cutoff = number(l, 2, 20, 20000);
      ins.resonance = l.words.size() > 3 ? number(l, 3, 0, 0.98) : 0.0;
    } else if (w == "sweep") {
      arity(l, 2, 2);
      // The sweep starts from the filter's cutoff, so that must be known by now. Voice treats a
      // cutoffTo above zero as a sweep and raises the ratio of the two cutoffs to a power; the
      // lower limit of 20 on both keeps that ratio positive.
      if (ins.filter == FilterMode::None) fail(l, "'sweep' moves the cutoff of a 'filter' given before it");
      ins.cutoffTo = number(l, 1, 20, 20000);
      ins.cutoffTime = number(l, 2, 0.001, 30);
    } else if (w == "gain") {
      arity(l, 1, 1);
      ins.gain = number(l, 1, 0, 4);
    } else if (w == "pan") {
      arity(l, 1, 1);
      ins.pan = number(l, 1, -1, 1);
    } else if (w == "echo") {
      arity(l, 1, 1);
      ins.echo = number(l, 1, 0, 1);
    } else if (w == "reverb") {
      arity(l, 1, 1);
      ins.reverb = number(l, 1, 0, 1);
    } else if (w == "key") {
      arity(l, 1, 1);
      // The note that the steps x and X play.
      ins.key = noteNumber(l.words[1]);
      if (ins.key < 0) fail(l, "'" + l.words[1] + "' is not a note like C4 or F#3");
    } else if (w == "step") {
      arity(l, 1, 1);
      std::optional<Frac> f = fraction(l.words[1]);
      if (!f) fail(l, "a step is a note length like 1/8 or 1/16");
      // Step length for lanes of this instrument that do not give their own after the name.
      ins.step = *f;
    } else if (w == "arp") {
      arity(l, 1, 2);
      ins.arpRate = number(l, 1, 0.25, 64);
      std::string mode = l.words.size() > 2 ? l.words[2] : "up";
      if (mode == "up") {
        ins.arpMode = ArpMode::Up;
      } else if (mode == "down") {
        ins.arpMode = ArpMode::Down;
      } else if (mode == "updown") {
        ins.arpMode = ArpMode::UpDown;
      } else {
        fail(l, "unknown arpeggio order '" + mode + "' (up, down, updown)");
      }
    } else {
      fail(l, "unknown instrument setting '" + w + "'");
    }
  }

  // Notes of a chord written as ROOT:QUALITY[/INVERSION], e.g. A3:m or G3:7/1.
  static std::vector<int> chord(const Line& l, const std::string& token) {
    static const std::map<std::string, std::vector<int>> kQualities = {
        {"maj", {0, 4, 7}},    {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}},     {"maj7", {0, 4, 7, 11}},
        {"m7", {0, 3, 7, 10}}, {"dim", {0, 3, 6}},      {"aug", {0, 4, 8}},       {"sus2", {0, 2, 7}},
        {"sus4", {0, 5, 7}},   {"add9", {0, 4, 7, 14}}, {"madd9", {0, 3, 7, 14}}, {"5", {0, 7}},
        {"6", {0, 4, 7, 9}},   {"m6", {0, 3, 7, 9}},    {"oct", {0, 12}}};
    // step calls this for tokens that contain a ':', so colon is a real position. G3:7/1 splits
    // into root 55, quality 7 and inversion 1.
    size_t colon = token.find(':');
    int root = noteNumber(token.substr(0, colon));
    if (root < 0) fail(l, "'" + token.substr(0, colon) + "' in '" + token + "' is not a note like C4");
    std::string quality = token.substr(colon + 1);
    int inversion = 0;
    size_t slash = quality.find('/');
    if (slash != std::string::npos) {
      std::string inv = quality.substr(slash + 1);
      if (inv != "1" && inv != "2" && inv != "3")
        fail(l, "inversion '/" + inv + "' in '" + token + "' is /1, /2 or /3");
      inversion = inv[0] - '0';
      quality.erase(slash);
    }
    auto it = kQualities.find(quality);
    if (it == kQualities.end()) {
      fail(l, "unknown chord '" + quality + "' in '" + token +
                  "' (maj m 7 maj7 m7 dim aug sus2 sus4 add9 madd9 5 6 m6 oct)");
    }
    std::vector<int> notes;
    for (int iv : it->second) notes.push_back(root + iv);
    // At least one note must stay in place: '/2' is refused for '5', which has two notes, and '/3'
    // needs a chord of four.
    if (inversion >= static_cast<int>(notes.size())) fail(l, "'" + token + "' has too few notes for that inversion");
    // An inversion lifts that many of the lowest notes by an octave. G3:7 is 55 59 62 65; with /1
    // the 55 becomes 67, and the sort moves it to the end: 59 62 65 67.
    for (int k = 0; k < inversion; ++k) notes[k] += 12;
    std::sort(notes.begin(), notes.end());
    return notes;
  }

  // Turns one word of a bar into a Step. token is a copy because a '!' or '?' suffix is cut off
  // before the rest is read. A '.' returns the Step as constructed.
  static Step step(const Line& l, const Instrument& ins, std::string token) {
    Step s;
    if (token == ".") return s;
    if (token == "-") {
      s.kind = StepKind::Hold;
      return s;
    }
    s.kind = StepKind::Note;
    // The length test leaves a lone '!' or '?' in place, to be refused below as an unknown step.
    if (token.size() > 1 && token.back() == '!') {
      s.velocity = 1.0;
      token.pop_back();
    } else if (token.size() > 1 && token.back() == '?') {
      s.velocity = 0.5;
      token.pop_back();
    }
    if (token == "x") {
      s.notes.push_back(ins.key);
      return s;
    }
    if (token == "X") {
      s.notes.push_back(ins.key);
      s.velocity = 1.0;
      return s;
    }
    // The whole token goes to chord, so a named chord cannot be joined to other notes with '+'.
    if (token.find(':') != std::string::npos) {
      s.notes = chord(l, token);
      return s;
    }
    size_t from = 0;
    // from may equal the size: after 'C4+' the last part is empty, noteNumber returns -1 and the
    // token is refused, where a plain '<' would ignore the trailing '+'.
    while (from <= token.size()) {
      size_t plus = token.find('+', from);
      std::string part = token.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
      int n = noteNumber(part);
      if (n < 0) {
        fail(l, "'" + token +
                    "' is not a step: use a note (C4, F#3, Bb2), a chord (A3:m, C4+E4+G4), "
                    "x, X, '-' to hold or '.' to rest");
      }
      s.notes.push_back(n);
      if (plus == std::string::npos) break;
      from = plus + 1;
    }
    return s;
  }

  // One lane line: NAME [STEP] [*VOLUME] | bar | bar ... |
  // A line that starts with '|' carries on the lane above it.
  void laneBars(const Score& score, Lane& lane, const Line& l, size_t first) {
    // first is the index of the opening '|', which is 0 for a line that carries on a lane. The
    // instrument supplies the key for x steps.
    const Instrument& ins = score.instruments[lane.instrument];
    Frac bar = score.barLength();
    if (first >= l.words.size() || l.words[first] != "|") fail(l, "the bars of a lane start with '|'");
    if (l.words.back() != "|") fail(l, "the last bar of the line is not closed with '|'");
    int barNo = 0;
    // i stands on the '|' that opens a bar and moves to the one that closes it, which also opens
    // the next bar. The final '|' ends the loop.
    for (size_t i = first; i + 1 < l.words.size();) {
      size_t j = i + 1;
      std::vector<Step> bars;
      ++barNo;
      if (j + 1 < l.words.size() && l.words[j] == "%" && l.words[j + 1] == "|") {
        // '%' alone in a bar plays the bar before it again.
        size_t perBar = static_cast<size_t>((bar.num * lane.step.den) / (bar.den * lane.step.num));
        // For a bar of 1/1 and steps of 1/8, perBar is 8. The division drops a remainder, so the
        // product is compared with the bar: steps of 3/16 give 5, and 5 * 3/16 is 15/16, not a
        // bar. Earlier lines of the lane count too, so a line may begin with '%'.
        if (lane.steps.size() < perBar || !(lane.step * static_cast<int64_t>(perBar) == bar)) {
          fail(l, "'%' repeats the bar before it, but there is none in this lane");
        }
        // Copied out first, because a vector must not be given a range of its own elements to
        // insert.
        std::vector<Step> again(lane.steps.end() - static_cast<std::ptrdiff_t>(perBar), lane.steps.end());
        lane.steps.insert(lane.steps.end(), again.begin(), again.end());
        i = j + 1;
        continue;
      }
      while (j < l.words.size() && l.words[j] != "|") {
        Step s = step(l, ins, l.words[j]);
        // Both lists are tested because the steps of the current bar are not in lane.steps yet. A
        // hold may cross a bar or a line break, but it cannot be the first step of a lane.
        if (s.kind == StepKind::Hold && lane.steps.empty() && bars.empty()) {
          fail(l, "'-' holds a note, but nothing has been played yet in this lane");
        }
        bars.push_back(s);
        ++j;
      }
      // The sum is an exact fraction, so twelve steps of 1/12 make 1/1 without rounding. Steps
      // join the lane after this check, so lane.steps grows by whole bars.
      Frac got = lane.step * static_cast<int64_t>(bars.size());
      if (!(got == bar)) {
        std::ostringstream m;
        m << "bar " << barNo << " of this line holds " << bars.size() << " steps of " << lane.step.str() << " ("
          << got.str() << "), but a bar of " << score.meterNum << "/" << score.meterDen << " is " << bar.str();
        fail(l, m.str());
      }
      lane.steps.insert(lane.steps.end(), bars.begin(), bars.end());
      i = j;
    }
  }

  // A line opens a new lane with an instrument name or carries on the last one with '|'. Lane
  // lengths are compared after the last line, once the carried-on bars are in.
  size_t parsePattern(Score& score, size_t start) {
    const Line& head = named(lines_[start], "pattern");
    if (findPattern(score, head.words[1]) >= 0) fail(head, "pattern '" + head.words[1] + "' is defined twice");
    size_t end = blockEnd(start, "pattern");
    Pattern p;
    p.name = head.words[1];
    p.line = head.number;
    for (size_t i = start + 1; i < end; ++i) {
      const Line& l = lines_[i];
      if (l.words[0] == "|") {
        if (p.lanes.empty()) fail(l, "a line starting with '|' carries on a lane, but there is none above it");
        laneBars(score, p.lanes.back(), l, 0);
        continue;
      }
      Lane lane;
      lane.instrument = findInstrument(score, l.words[0]);
      if (lane.instrument < 0) {
        fail(l, "unknown instrument '" + l.words[0] + "' (define it before the patterns that use it)");
      }
      lane.line = l.number;
      lane.file = l.file;
      lane.step = score.instruments[lane.instrument].step;
      // k walks over the optional parts to the first '|': for 'NAME 1/16 *0.8 |' it goes from 1 to
      // 3. The step length must come before the volume, since laneBars expects a '|' right after
      // it.
      size_t k = 1;
      if (k < l.words.size() && l.words[k] != "|" && l.words[k][0] != '*') {
        std::optional<Frac> f = fraction(l.words[k]);
        if (!f) fail(l, "'" + l.words[k] + "' is not a step length like 1/8");
        lane.step = *f;
        ++k;
      }
      if (k < l.words.size() && l.words[k][0] == '*') {
        // number works on a whole Line, so the text after '*' goes into a copy that keeps the file
        // and line for errors and has '*' as its keyword.
        Line v = l;
        v.words = {"*", l.words[k].substr(1)};
        lane.volume = number(v, 1, 0, 4);
        ++k;
      }
      laneBars(score, lane, l, k);
      p.lanes.push_back(std::move(lane));
    }
    if (p.lanes.empty()) fail(head, "pattern '" + p.name + "' has no lanes");
    // Lanes may use different steps as long as they last equally long: 8 steps of 1/8 match 16 of
    // 1/16. The first lane, recognised by its address, sets the pattern length.
    for (const Lane& lane : p.lanes) {
      Frac len = lane.step * static_cast<int64_t>(lane.steps.size());
      if (&lane == &p.lanes.front()) {
        p.length = len;
      } else if (!(len == p.length)) {
        Line where{lane.file, lane.line, {}};
        fail(where, "this lane lasts " + len.str() + " whole notes but the first lane of pattern '" + p.name +
                        "' lasts " + p.length.str());
      }
    }
    score.patterns.push_back(std::move(p));
    return end + 1;
  }

  // Turns names into indexes into score.patterns in playing order, with repeats written out: 'A*2
  // B' gives A, A, B. A pattern defined below the song is unknown here.
  size_t parseSong(Score& score, size_t start) {
    if (lines_[start].words.size() != 1) fail(lines_[start], "'song' stands alone; list the patterns below it");
    size_t end = blockEnd(start, "song");
    for (size_t i = start + 1; i < end; ++i) {
      const Line& l = lines_[i];
      for (const std::string& w : l.words) {
        std::string name = w;
        int times = 1;
        size_t star = w.find('*');
        if (star != std::string::npos) {
          name = w.substr(0, star);
          std::string n = w.substr(star + 1);
          // The tests run left to right, so stoi sees one to three digits and cannot throw. That
          // caps the repeats at 999, and the last test refuses 0.
          if (n.empty() || n.size() > 3 || n.find_first_not_of("0123456789") != std::string::npos || std::stoi(n) < 1) {
            fail(l, "'" + w + "' repeats a pattern like NAME*2");
          }
          times = std::stoi(n);
        }
        int p = findPattern(score, name);
        if (p < 0) fail(l, "unknown pattern '" + name + "'");
        for (int k = 0; k < times; ++k) score.song.push_back(p);
      }
    }
    return end + 1;
  }

  // Used for the score itself in parseFile and for includes in readLines.
  Loader loader_;
  // Filled by readLines at the start of parse and then left unchanged, which the references held
  // by the block parsers rely on.
  std::vector<Line> lines_;
};

}  // namespace synth
