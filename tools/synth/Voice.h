// One sounding note (or one arpeggiated chord) of an instrument, rendered a
// sample at a time: oscillators, noise layer, filter, envelope and pitch
// movement.
#pragma once

#include <cstdint>
#include <vector>

#include "Envelope.h"
#include "Filter.h"
#include "Score.h"

namespace synth {

class Voice {
 public:
  // notes holds one note, or the chord an arpeggio cycles through, changing
  // note every arpStep samples.
  Voice(const Instrument& ins, std::vector<int> notes, double velocity, int64_t gateSamples, int64_t arpStep,
        double sampleRate, uint32_t seed);

  // Samples until the voice has fallen silent for good.
  int64_t length() const { return env_.length(); }
  double next();

 private:
  double white();
  double oscillator(double& phase, double dt, double duty);
  double pitchAt(double t);

  const Instrument& ins_;
  std::vector<int> order_;  // arpeggio sequence of notes
  double velocity_;
  int64_t arpStep_;
  double rate_;
  Envelope env_;
  Filter filter_;
  uint32_t rng_;

  int64_t n_ = 0;
  size_t arpIndex_ = 0;
  double phase_[2] = {0.0, 0.0};
  double subPhase_ = 0.0;
  double modPhase_ = 0.0;
  double metalPhase_[6] = {0, 0, 0, 0, 0, 0};
  double driftFrom_ = 0.0, driftTo_ = 0.0;
  int64_t driftNext_ = 0, driftSpan_ = 1;
};

}  // namespace synth
