// A small room: parallel damped comb filters into a chain of all-pass
// diffusers, with slightly different lengths per side for width.
#pragma once

#include <cstddef>
#include <vector>

namespace synth {

class Reverb {
 public:
  Reverb(double size, double damp, double sampleRate);

  void process(double in, double& left, double& right);
  // Seconds for the tail to fall to about -60 dB.
  double tailSeconds() const { return tail_; }

 private:
  struct Comb {
    std::vector<double> buf;
    size_t pos = 0;
    double low = 0.0;
  };
  struct AllPass {
    std::vector<double> buf;
    size_t pos = 0;
  };

  static double comb(Comb& c, double in, double feedback, double damp);
  static double allPass(AllPass& a, double in);

  std::vector<Comb> combs_[2];
  std::vector<AllPass> passes_[2];
  std::vector<double> pre_;
  size_t prePos_ = 0;
  double feedback_;
  double damp_;
  double tail_;
};

}  // namespace synth
