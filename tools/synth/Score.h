// The parsed form of a score: instruments, patterns of note lanes and the
// order the patterns play in. Plain data; ScoreParser fills it in and
// Arrangement turns it into timed notes.
#pragma once

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace synth {

// An exact musical duration, in whole notes (1/4 is a quarter note).
struct Frac {
  int64_t num = 0;
  int64_t den = 1;

  static Frac of(int64_t n, int64_t d) {
    Frac f{n, d};
    f.reduce();
    return f;
  }
  void reduce() {
    if (den < 0) {
      num = -num;
      den = -den;
    }
    int64_t g = std::gcd(num < 0 ? -num : num, den);
    if (g > 1) {
      num /= g;
      den /= g;
    }
  }
  Frac operator+(const Frac& o) const { return of(num * o.den + o.num * den, den * o.den); }
  Frac operator*(int64_t k) const { return of(num * k, den); }
  bool operator==(const Frac& o) const { return num * o.den == o.num * den; }
  bool operator<(const Frac& o) const { return num * o.den < o.num * den; }
  double value() const { return static_cast<double>(num) / static_cast<double>(den); }
  std::string str() const { return den == 1 ? std::to_string(num) : std::to_string(num) + "/" + std::to_string(den); }
};

enum class Wave { Sine, Triangle, Saw, Pulse, Noise, Metal, Fm };
enum class EnvMode { Adsr, Perc };
enum class FilterMode { None, Lowpass, Highpass, Bandpass };
enum class ArpMode { Up, Down, UpDown };

struct Instrument {
  std::string name;
  int line = 0;

  Wave wave = Wave::Pulse;
  double duty = 0.5;     // pulse width, 0..1
  double fmRatio = 2.0;  // modulator frequency / carrier frequency
  double fmIndex = 1.0;  // modulation depth in radians
  double fmDecay = 0.0;  // seconds for the index to fall away; 0 keeps it
  double pwmRate = 0.0, pwmDepth = 0.0;
  double detune = 0.0;  // cents; a second oscillator spread either side
  double sub = 0.0;     // level of a sine an octave below

  EnvMode env = EnvMode::Adsr;
  double attack = 0.005, decay = 0.1, sustain = 0.8, release = 0.08;
  double gate = 1.0;  // fraction of the written length the key is held

  // Pitch offset in semitones moving from pitchFrom to pitchTo over pitchTime.
  double pitchFrom = 0.0, pitchTo = 0.0, pitchTime = 0.0;
  double vibRate = 0.0, vibDepth = 0.0, vibDelay = 0.0;
  double driftDepth = 0.0, driftRate = 0.0;

  double noiseLevel = 0.0, noiseDecay = 0.0;  // a burst of noise layered on top

  FilterMode filter = FilterMode::None;
  double cutoff = 20000.0, resonance = 0.0;
  double cutoffTo = 0.0, cutoffTime = 0.0;  // cutoff sweep; 0 = none

  double gain = 0.5, pan = 0.0, echo = 0.0, reverb = 0.0;

  int key = 60;                // the note an 'x' plays
  Frac step = Frac::of(1, 8);  // default step of this instrument's lanes

  double arpRate = 0.0;  // chord notes per quarter note; 0 plays chords together
  ArpMode arpMode = ArpMode::Up;
};

enum class StepKind { Rest, Hold, Note };

struct Step {
  StepKind kind = StepKind::Rest;
  std::vector<int> notes;  // MIDI numbers, C4 = 60
  double velocity = 0.8;
};

struct Lane {
  int instrument = -1;
  Frac step = Frac::of(1, 8);
  double volume = 1.0;
  std::vector<Step> steps;
  int line = 0;
  std::string file;
};

struct Pattern {
  std::string name;
  int line = 0;
  std::vector<Lane> lanes;
  Frac length;  // whole notes, the same for every lane
};

struct Score {
  std::string file;
  double tempo = 120.0;  // quarter notes per minute
  int meterNum = 4, meterDen = 4;
  bool loop = true;
  double swing = 0.5;  // where an off-beat eighth lands within the quarter
  Frac echoTime = Frac::of(3, 16);
  double echoFeedback = 0.3, echoTone = 3000.0;
  double reverbSize = 0.5, reverbDamp = 0.5;
  double level = -1.0;  // peak of the finished mix, dBFS
  double drive = 0.0;   // dB pushed into the soft clipper before levelling; 0 = none
  double quality = 0.3;
  int channels = 2;

  std::vector<Instrument> instruments;
  std::vector<Pattern> patterns;
  std::vector<int> song;  // pattern indices in playing order

  Frac barLength() const { return Frac::of(meterNum, meterDen); }
};

}  // namespace synth
