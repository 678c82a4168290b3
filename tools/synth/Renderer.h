// Plays a whole score into a finished mix: every note through its voice,
// the echo and reverb sends, a DC blocker and the peak level.
//
// A looping score is rendered as one period of its endless repetition: the
// tails of the last notes and of the effects wrap round onto the start, so
// the last sample leads straight into the first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Score.h"

namespace synth {

class Renderer {
 public:
  static constexpr int kSampleRate = 44100;

  explicit Renderer(const Score& score) : score_(score) {}

  // Plays only the named instrument (for checking the balance of a mix).
  void solo(const std::string& instrument) { solo_ = instrument; }

  // Interleaved 16-bit samples, score.channels per frame.
  std::vector<int16_t> render();

  int64_t frames() const { return frames_; }
  double peakDb() const { return peakDb_; }
  double rmsDb() const { return rmsDb_; }

 private:
  struct Buses {
    std::vector<double> left, right, echo, reverb;
    void grow(size_t n);
  };

  void playNotes(Buses& buses, int64_t loopLength);
  std::vector<double> mix(const Buses& buses, int64_t loopLength);

  const Score& score_;
  std::string solo_;
  double gain_ = 1.0;
  int64_t frames_ = 0;
  double peakDb_ = 0.0, rmsDb_ = 0.0;
};

}  // namespace synth
