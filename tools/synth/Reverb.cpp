/*
 * Turns a mono input into a stereo tail. The input passes a short pre-delay, then for each side
 * six damped combs in parallel build the decay and three all-passes in series thicken it. The
 * sides share the input but no state, and differ in their delay lengths.
 */
#include "Reverb.h"

#include <cmath>

namespace synth {

namespace {

// Delay lengths in milliseconds, picked to share no common factors.
constexpr double kCombMs[6] = {29.7, 33.1, 35.9, 38.3, 41.1, 43.9};
constexpr double kPassMs[3] = {12.7, 9.1, 4.3};
constexpr double kSpreadMs = 0.53;
constexpr double kPreDelayMs = 12.0;

}  // namespace

Reverb::Reverb(double size, double damp, double sampleRate)
    : pre_(static_cast<size_t>(kPreDelayMs * sampleRate / 1000.0), 0.0),
      feedback_(0.72 + 0.25 * size),
      damp_(0.1 + 0.7 * damp) {
  // The second side's delays are 0.53 ms longer: at 44100 Hz the first comb has 1309 samples on
  // the left and 1333 on the right.
  for (int side = 0; side < 2; ++side) {
    double extra = side * kSpreadMs;
    for (double ms : kCombMs) {
      Comb c;
      c.buf.assign(static_cast<size_t>((ms + extra) * sampleRate / 1000.0), 0.0);
      combs_[side].push_back(c);
    }
    for (double ms : kPassMs) {
      AllPass a;
      a.buf.assign(static_cast<size_t>((ms + extra) * sampleRate / 1000.0), 0.0);
      passes_[side].push_back(a);
    }
  }
  // Each trip round the longest comb multiplies the level by the feedback;
  // the damping only shortens that, so this is an upper bound.
  tail_ = kCombMs[5] / 1000.0 * std::log(0.001) / std::log(feedback_) + kPreDelayMs / 1000.0;
}

double Reverb::comb(Comb& c, double in, double feedback, double damp) {
  double out = c.buf[c.pos];
  // A low-pass inside the feedback path, so high frequencies fade faster with each trip.
  c.low = out * (1.0 - damp) + c.low * damp;
  c.buf[c.pos] = in + c.low * feedback;
  if (++c.pos == c.buf.size()) c.pos = 0;
  return out;
}

// The same g feeds forward negated and back, which leaves the level of all frequencies equal;
// change both together.
double Reverb::allPass(AllPass& a, double in) {
  constexpr double g = 0.5;
  double delayed = a.buf[a.pos];
  double out = delayed - g * in;
  a.buf[a.pos] = in + g * delayed;
  if (++a.pos == a.buf.size()) a.pos = 0;
  return out;
}

void Reverb::process(double in, double& left, double& right) {
  double x = in;
  if (!pre_.empty()) {
    x = pre_[prePos_];
    pre_[prePos_] = in;
    if (++prePos_ == pre_.size()) prePos_ = 0;
  }
  double out[2];
  for (int side = 0; side < 2; ++side) {
    double sum = 0.0;
    for (Comb& c : combs_[side]) sum += comb(c, x, feedback_, damp_);
    // Scales the sum of six combs to a little under their average.
    sum *= 0.15;
    for (AllPass& a : passes_[side]) sum = allPass(a, sum);
    out[side] = sum;
  }
  left = out[0];
  right = out[1];
}

}  // namespace synth
