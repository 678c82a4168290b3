#include "Echo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

Echo::Echo(int64_t delaySamples, double feedback, double toneHz, double sampleRate)
    : left_(static_cast<size_t>(std::max<int64_t>(1, delaySamples)), 0.0),
      right_(left_.size(), 0.0),
      feedback_(feedback),
      toneCoef_(1.0 - std::exp(-2.0 * std::numbers::pi * toneHz / sampleRate)) {}

void Echo::process(double in, double& left, double& right) {
  double dl = left_[pos_];
  double dr = right_[pos_];
  left = dl;
  right = dr;
  // The input enters on the left; what comes out of the left feeds the right.
  lowL_ += toneCoef_ * (in + feedback_ * dr - lowL_);
  lowR_ += toneCoef_ * (feedback_ * dl - lowR_);
  left_[pos_] = lowL_;
  right_[pos_] = lowR_;
  if (++pos_ == left_.size()) pos_ = 0;
}

}  // namespace synth
