/*
 * Produces the gain of one voice a sample at a time as a small state machine: a linear attack, an
 * exponential decay, and a release that scales down the level it started from. The constructor
 * converts seconds to samples, at least one per stage so the divisions in next() stay finite, and
 * works out the total length before the first sample.
 */
#include "Envelope.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

// Falls from 1 to exactly 0 as u goes from 0 to 1, quickly at first.
double fall(double u) { return u >= 1.0 ? 0.0 : std::exp(-3.0 * u) * (1.0 - u); }

}  // namespace

Envelope::Envelope(const Instrument& ins, int64_t gateSamples, double sampleRate)
    : mode_(ins.env),
      attack_(std::max(1.0, ins.attack * sampleRate)),
      decay_(std::max(1.0, ins.decay * sampleRate)),
      sustain_(ins.sustain),
      release_(std::max(1.0, ins.release * sampleRate)),
      gate_(std::max<int64_t>(1, gateSamples)) {
  if (mode_ == EnvMode::Perc) {
    length_ = static_cast<int64_t>(std::ceil(attack_ + decay_));
  } else {
    length_ = gate_ + static_cast<int64_t>(std::ceil(release_));
  }
}

void Envelope::retrigger() {
  if (stage_ == Stage::Release || stage_ == Stage::Done) return;
  stage_ = Stage::Attack;
  from_ = level_;
  t_ = 0;
  if (mode_ == EnvMode::Perc) {
    // Counted from the samples already produced: attack 100 and decay 1000 retriggered at sample
    // 500 give 1600.
    length_ = n_ + static_cast<int64_t>(std::ceil(attack_ + decay_));
  }
}

double Envelope::next() {
  // The equality holds on one call, when the gate closes. It cuts short whichever stage is
  // running, so a short note releases from a half-finished attack.
  if (mode_ == EnvMode::Adsr && n_ == gate_ && stage_ != Stage::Done) {
    stage_ = Stage::Release;
    from_ = level_;
    t_ = 0;
  }
  switch (stage_) {
    case Stage::Attack:
      level_ = from_ + (1.0 - from_) * (static_cast<double>(t_) / attack_);
      if (++t_ >= attack_) {
        stage_ = Stage::Decay;
        t_ = 0;
      }
      break;
    case Stage::Decay:
      if (mode_ == EnvMode::Perc) {
        level_ = fall(static_cast<double>(t_) / decay_);
        if (level_ <= 0.0) stage_ = Stage::Done;
      } else {
        // There is no sustain stage: this curve keeps closing in on the sustain level until the
        // gate ends.
        level_ = sustain_ + (1.0 - sustain_) * std::exp(-5.0 * static_cast<double>(t_) / decay_);
      }
      ++t_;
      break;
    case Stage::Release:
      level_ = from_ * fall(static_cast<double>(t_) / release_);
      if (level_ <= 0.0) stage_ = Stage::Done;
      ++t_;
      break;
    case Stage::Done:
      level_ = 0.0;
      break;
  }
  ++n_;
  return level_;
}

}  // namespace synth
