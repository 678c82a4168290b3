// The score reader and timing of the music synthesizer (tools/synth).
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "../tools/synth/Arrangement.h"
#include "../tools/synth/ScoreParser.h"
#ifdef MD_HAVE_SYNTH_CORE
#include "Renderer.h"
#endif

namespace {

using synth::Arrangement;
using synth::Score;
using synth::ScoreError;
using synth::ScoreParser;
using synth::StepKind;

// Six lines: a square-wave instrument on an eighth-note grid.
const std::string kHead =
    "tempo 120\n"
    "meter 4/4\n"
    "instrument lead\n"
    "  wave square\n"
    "  step 1/8\n"
    "end\n";

// Eight steps on the eighth-note grid of kHead, which is exactly one bar of 4/4.
const std::string kBar = "| C4 D4 E4 F4 G4 A4 B4 C5 |";

// Parses a score held in memory under the file name "t.score", which is the name its errors carry.
// Includes are looked up in `files` instead of on disk, and a path that is not there gives
// nullopt, the parser's sign that the file cannot be read.
Score parse(const std::string& text, const std::map<std::string, std::string>& files = {}) {
  ScoreParser parser([files](const std::string& path) -> std::optional<std::string> {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  });
  return parser.parse(text, "t.score");
}

std::string song(const std::string& patterns) { return "song\n  " + patterns + "\nend\n"; }

// `line` counts from 1 within `file`, which is the included file when the fault lies there.
struct BadScore {
  const char* what;
  std::string text;
  std::string file;
  int line;
  std::string needle;
};

TEST(SynthScore, RejectsMalformedScoresNamingTheLine) {
  const std::map<std::string, std::string> files = {
      {"inc.inc", "instrument bass\n  wave triangle\n  gain loud\nend\n"}};
  const BadScore cases[] = {
      {"unknown setting", "tempo 120\nvolume 3\n", "t.score", 2, "unknown setting 'volume'"},
      {"value out of range", "tempo 5\n", "t.score", 1, "outside 20 to 600"},
      {"short bar", kHead + "pattern A\n  lead " + kBar + " C4 D4 |\nend\n" + song("A"), "t.score", 8,
       "bar 2 of this line holds 2 steps of 1/8 (1/4), but a bar of 4/4 is 1"},
      {"unknown instrument", kHead + "pattern A\n  flute " + kBar + "\nend\n" + song("A"), "t.score", 8,
       "unknown instrument 'flute'"},
      {"not a step", kHead + "pattern A\n  lead | C4 H4 E4 F4 G4 A4 B4 C5 |\nend\n" + song("A"), "t.score", 8,
       "'H4' is not a step"},
      {"unknown chord", kHead + "pattern A\n  lead 1 | C4:maj9 |\nend\n" + song("A"), "t.score", 8,
       "unknown chord 'maj9'"},
      {"hold before any note", kHead + "pattern A\n  lead | - D4 E4 F4 G4 A4 B4 C5 |\nend\n" + song("A"), "t.score", 8,
       "nothing has been played"},
      {"repeat with nothing before", kHead + "pattern A\n  lead | % |\nend\n" + song("A"), "t.score", 8,
       "'%' repeats the bar before it"},
      {"lanes of different lengths",
       kHead + "pattern A\n  lead " + kBar + "\n  lead " + kBar + " % |\nend\n" + song("A"), "t.score", 9,
       "lasts 2 whole notes but the first lane of pattern 'A' lasts 1"},
      {"unclosed block", "instrument lead\n  wave square\n", "t.score", 1, "never closed with 'end'"},
      {"block inside block", "instrument lead\npattern A\n", "t.score", 2, "inside the instrument opened on line 1"},
      {"unknown pattern", kHead + "pattern A\n  lead " + kBar + "\nend\n" + song("A B"), "t.score", 11,
       "unknown pattern 'B'"},
      {"no song", kHead + "pattern A\n  lead " + kBar + "\nend\n", "t.score", 9, "no 'song' block"},
      {"error inside an include", "include inc.inc\n", "inc.inc", 3, "'loud' is not a number"},
      {"missing include", "include nowhere.inc\n", "t.score", 1, "cannot read included file"},
  };
  for (const BadScore& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      parse(c.text, files);
      // Reached when parse returns without throwing, which means the malformed score was accepted.
      ADD_FAILURE() << "accepted";
    } catch (const ScoreError& e) {
      EXPECT_EQ(e.file(), c.file);
      EXPECT_EQ(e.line(), c.line);
      EXPECT_NE(e.message().find(c.needle), std::string::npos) << e.message();
      // Searching backwards from position 0 tests that what() begins with "file:line: ".
      EXPECT_EQ(std::string(e.what()).rfind(c.file + ":" + std::to_string(c.line) + ": ", 0), 0u) << e.what();
    }
  }
}

TEST(SynthScore, ReadsNotesChordsHoldsAndRepeats) {
  Score s = parse(kHead +
                  "pattern A\n"
                  "  lead | C4 - . E4! A3:m/1 x? C#4+F4 Bb2 |\n"
                  "       | % | G4:7 - - - - - - - |\n"
                  "end\n" +
                  song("A*2"));
  ASSERT_EQ(s.patterns.size(), 1u);
  const synth::Lane& lane = s.patterns[0].lanes.at(0);
  // The second lane line has no instrument name, so it continues the lane above it. Together they
  // hold three bars of eight steps.
  ASSERT_EQ(lane.steps.size(), 24u);
  // Lengths are exact fractions of a whole note, and three bars of 4/4 make 3/1.
  EXPECT_EQ(s.patterns[0].length, synth::Frac::of(3, 1));
  // Pitches are MIDI note numbers, with C4 as 60 and one per semitone.
  EXPECT_EQ(lane.steps[0].notes, std::vector<int>{60});
  EXPECT_EQ(lane.steps[1].kind, StepKind::Hold);
  EXPECT_EQ(lane.steps[2].kind, StepKind::Rest);
  EXPECT_EQ(lane.steps[3].notes, std::vector<int>{64});
  // An exclamation mark plays a step at full velocity, and the question mark on the sixth step
  // plays it at half.
  EXPECT_DOUBLE_EQ(lane.steps[3].velocity, 1.0);
  EXPECT_EQ(lane.steps[4].notes, (std::vector<int>{60, 64, 69}));  // A minor, A moved up an octave
  EXPECT_EQ(lane.steps[5].notes, std::vector<int>{60});            // x plays the instrument's key
  EXPECT_DOUBLE_EQ(lane.steps[5].velocity, 0.5);
  EXPECT_EQ(lane.steps[6].notes, (std::vector<int>{61, 65}));
  // The flat lowers B2, which is 47, by one.
  EXPECT_EQ(lane.steps[7].notes, std::vector<int>{46});
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(lane.steps[8 + i].notes, lane.steps[i].notes) << "repeated bar, step " << i;
  EXPECT_EQ(lane.steps[16].notes, (std::vector<int>{67, 71, 74, 77}));
  // The song is a list of pattern indexes, and "A*2" is written out as the first pattern twice.
  EXPECT_EQ(s.song, (std::vector<int>{0, 0}));
}

// A # directly after a note letter belongs to the note, while one after a space starts a comment.
// The line holds both kinds, and F4 is 65, so its sharp is 66.
TEST(SynthScore, SharpsAreNotComments) {
  Score s = parse(kHead + "pattern A  # the only one\n  lead 1 | F#4 |  # F sharp\nend\n" + song("A"));
  EXPECT_EQ(s.patterns[0].lanes[0].steps[0].notes, std::vector<int>{66});
}

std::string oneLaneScore(const std::string& settings, int bars, const std::string& bar, const std::string& step) {
  std::string text = settings + "\ninstrument lead\n  wave square\nend\npattern A\n  lead " + step + " ";
  // Each copy loses its closing bar line, because the opening one of the next copy takes its
  // place. The final one is added after the loop, so two bars of "| C4 |" become "| C4 | C4 |".
  for (int i = 0; i < bars; ++i) text += bar.substr(0, bar.size() - 1);
  return text + "|\nend\n" + song("A");
}

TEST(SynthArrangement, LoopLengthIsExactInSamples) {
  struct Case {
    std::string settings;
    int bars;
    std::string bar;
    std::string step;
    int64_t samples;
  };
  // The tempo of 97 is the telling case: four beats last 240 / 97 s, which is 109113.4 samples,
  // and the length is rounded once at the end. Rounding each step and adding up would drift over
  // many bars. The swing case gives two full bars, 4 s or 176400 samples, so swing must not change
  // the length.
  const Case cases[] = {
      {"tempo 120\nmeter 4/4", 8, "| C4 |", "1", 705600},          // 16 s
      {"tempo 96\nmeter 4/4", 24, "| C4 |", "1", 2646000},         // 60 s
      {"tempo 100\nmeter 3/4", 32, "| C4 - - |", "1/4", 2540160},  // 57.6 s
      {"tempo 97\nmeter 4/4", 1, "| C4 |", "1", 109113},           // 2.474... s, rounded
      {"tempo 120\nmeter 4/4\nswing 0.66", 2, "| C4 D4 E4 F4 G4 A4 B4 C5 |", "1/8", 176400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    Score s = parse(oneLaneScore(c.settings, c.bars, c.bar, c.step));
    EXPECT_EQ(Arrangement(s, 44100).length(), c.samples);
  }
}

TEST(SynthArrangement, NotesStartAndEndOnTheirSamples) {
  // At 120 bpm an eighth note is 11025 samples.
  Score s = parse(kHead + "pattern A\n  lead | C4 - - . E4 . . G4 |\nend\n" + song("A A"));
  Arrangement a(s, 44100);
  const auto& ev = a.events();
  // A hold lengthens the note before it and a rest makes no event, so one pass gives three events
  // and two passes give six.
  ASSERT_EQ(ev.size(), 6u);
  EXPECT_EQ(ev[0].start, 0);
  EXPECT_EQ(ev[0].end, 3 * 11025);  // held for three steps
  EXPECT_EQ(ev[1].start, 4 * 11025);
  EXPECT_EQ(ev[1].end, 5 * 11025);
  EXPECT_EQ(ev[2].end, 8 * 11025);  // the last note ends with its bar
  EXPECT_EQ(ev[3].start, 88200);    // the second pass starts one bar later
}

TEST(SynthArrangement, SwingDelaysOnlyTheOffBeats) {
  Score s = parse("swing 0.6\n" + kHead + "pattern A\n  lead " + kBar + "\nend\n" + song("A"));
  Arrangement a(s, 44100);
  const auto& ev = a.events();
  ASSERT_EQ(ev.size(), 8u);
  EXPECT_EQ(ev[0].start, 0);
  // Swing 0.6 moves the second eighth from the middle of the beat, 11025, to 0.6 * 22050 = 13230.
  // Its end stays on the next beat, so the note becomes shorter and nothing after it shifts.
  EXPECT_EQ(ev[1].start, 13230);  // 60% of a 22050-sample beat
  EXPECT_EQ(ev[2].start, 22050);
  EXPECT_EQ(ev[1].end, 22050);
  EXPECT_EQ(a.length(), 88200);
}

#ifdef MD_HAVE_SYNTH_CORE

// Samples are interleaved: the channels of one frame lie next to each other.
int16_t sampleAt(const std::vector<int16_t>& pcm, size_t frame, int channels, int channel) {
  return pcm[frame * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
}

TEST(SynthRender, LoopTailsWrapRoundWithoutAStep) {
  // A note in the last beat whose release and reverb run past the loop end.
  Score s = parse(
      "tempo 120\nmeter 4/4\nreverb 0.6 0.3\nlevel -1\n"
      "instrument tone\n  wave sine\n  adsr 0.01 0.1 0.8 1.2\n  reverb 0.5\nend\n"
      "pattern A\n  tone 1/4 | . . . C4 |\nend\n" +
      song("A"));
  synth::Renderer r(s);
  std::vector<int16_t> pcm = r.render();
  ASSERT_EQ(r.frames(), 88200);
  ASSERT_EQ(pcm.size(), 88200u * 2);
  for (int c = 0; c < 2; ++c) {
    int maxStep = 0;
    for (size_t i = 1; i < 88200; ++i) {
      // The largest jump between neighbouring samples inside the loop is the measure for the seam.
      // If the last sample meets the first with no greater jump, the loop repeats without a click.
      maxStep = std::max(maxStep, std::abs(sampleAt(pcm, i, 2, c) - sampleAt(pcm, i - 1, 2, c)));
    }
    int seam = std::abs(sampleAt(pcm, 0, 2, c) - sampleAt(pcm, 88199, 2, c));
    EXPECT_LE(seam, maxStep) << "channel " << c;
    int startLevel = 0;
    // The first three beats are rests, so sound in the first 441 frames, which is 10 ms, can come
    // from nowhere but the wrapped tail.
    for (size_t i = 0; i < 441; ++i) startLevel = std::max(startLevel, std::abs(sampleAt(pcm, i, 2, c)));
    EXPECT_GT(startLevel, 300) << "the tail did not wrap onto the start, channel " << c;
  }
}

TEST(SynthRender, OneShotStartsAndEndsOnSilenceAtItsLevel) {
  Score s = parse(
      "tempo 240\nmeter 1/4\nloop off\nchannels 1\nlevel -6\n"
      "instrument ping\n  wave square\n  perc 0.001 0.2\nend\n"
      "pattern A\n  ping 1/4 | A5 | . | . | . |\nend\n" +
      song("A"));
  synth::Renderer r(s);
  std::vector<int16_t> pcm = r.render();
  // With one channel, samples and frames are the same number.
  ASSERT_EQ(pcm.size(), static_cast<size_t>(r.frames()));
  // The note lasts 0.2 s; the silent bars after it are cut.
  EXPECT_GT(r.frames(), 7000);
  // The score is four bars of 0.25 s, or 44100 frames, but 0.2 s of sound is 8820. A result below
  // 8900 shows that the silence was cut, and the lower bound shows that the note was not.
  EXPECT_LE(r.frames(), 8900);
  EXPECT_EQ(pcm.front(), 0);
  EXPECT_EQ(pcm.back(), 0);
  int peak = 0;
  for (int16_t v : pcm) peak = std::max(peak, std::abs(static_cast<int>(v)));
  // -6 dB is a factor of 10^(-6/20), about 0.501, of the 16-bit full scale.
  EXPECT_NEAR(peak, 16423, 2);  // -6 dBFS
}

#endif

}  // namespace
