// A two-pole state-variable filter (trapezoidal integration, so it stays
// stable while its cutoff moves) giving low-, high- or band-pass output.
#pragma once

#include "Score.h"

namespace synth {

class Filter {
 public:
  Filter(FilterMode mode, double resonance, double sampleRate);

  void setCutoff(double hz);
  double process(double x);

 private:
  FilterMode mode_;
  double k_;
  double rate_;
  double cutoff_ = -1.0;
  double a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
  double ic1_ = 0.0, ic2_ = 0.0;
};

}  // namespace synth
