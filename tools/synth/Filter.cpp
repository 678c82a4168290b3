/*
 * Filters one sample per process() call from two state values, with coefficients that setCutoff()
 * derives. Except in mode None, setCutoff() has to run first, because the coefficients start at
 * zero.
 */
#include "Filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

Filter::Filter(FilterMode mode, double resonance, double sampleRate)
    : mode_(mode), k_(2.0 - 1.95 * resonance), rate_(sampleRate) {}

void Filter::setCutoff(double hz) {
  // The upper limit, 19845 Hz at a rate of 44100, keeps tan() away from its pole at half the rate.
  hz = std::clamp(hz, 10.0, rate_ * 0.45);
  if (hz == cutoff_) return;
  cutoff_ = hz;
  double g = std::tan(std::numbers::pi * hz / rate_);
  a1_ = 1.0 / (1.0 + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

double Filter::process(double x) {
  if (mode_ == FilterMode::None) return x;
  double v3 = x - ic2_;
  double v1 = a1_ * ic1_ + a2_ * v3;
  double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  switch (mode_) {
    case FilterMode::Lowpass:
      return v2;
    case FilterMode::Highpass:
      return x - k_ * v1 - v2;
    case FilterMode::Bandpass:
      return v1 * k_;  // unity gain at the centre
    case FilterMode::None:
      break;
  }
  return x;
}

}  // namespace synth
