// A ping-pong delay: each repeat crosses to the other side, a little darker
// and quieter than the last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

class Echo {
 public:
  Echo(int64_t delaySamples, double feedback, double toneHz, double sampleRate);

  void process(double in, double& left, double& right);

 private:
  std::vector<double> left_, right_;
  size_t pos_ = 0;
  double feedback_;
  double toneCoef_;
  double lowL_ = 0.0, lowR_ = 0.0;
};

}  // namespace synth
