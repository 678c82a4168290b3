// Loudness contour of one voice: ADSR held for the gate, or a percussive
// attack and fall that ignores it. Every stage ends exactly on zero, so a
// voice never stops with a click.
#pragma once

#include <cstdint>

#include "Score.h"

namespace synth {

class Envelope {
 public:
  Envelope(const Instrument& ins, int64_t gateSamples, double sampleRate);

  double next();
  // Starts the attack again from wherever the level is now (arpeggio steps).
  void retrigger();
  // Samples until the level is back at zero for good.
  int64_t length() const { return length_; }

 private:
  enum class Stage { Attack, Decay, Release, Done };

  EnvMode mode_;
  double attack_, decay_, sustain_, release_;  // in samples
  int64_t gate_;
  int64_t length_;
  Stage stage_ = Stage::Attack;
  int64_t n_ = 0;  // samples since the voice began
  int64_t t_ = 0;  // samples into the current stage
  double level_ = 0.0;
  double from_ = 0.0;  // level the current attack or release started at
};

}  // namespace synth
