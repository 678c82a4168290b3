/*
 * Renders a note as a stream of samples from a few running phases, a random generator and the
 * sample counter n_. A call to next moves the arpeggio on, turns the note and pitchAt into a phase
 * step, runs the oscillators, adds sub and noise, and then applies filter and envelope. Those
 * states advance with the calls, so samples have to be taken in order and without gaps.
 */
#include "Voice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Band-limited step correction for a discontinuity at phase 0 (polyBLEP).
double blep(double t, double dt) {
  // Just after the jump the result runs from -1 to 0, and just before it from 0 to 1. Callers keep
  // dt at or below 0.49, so the two ranges cannot overlap.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double wrap(double p) { return p - std::floor(p); }

// Partials of the metallic noise: six square waves at unrelated ratios.
constexpr double kMetalRatios[6] = {1.0, 1.4827, 1.8003, 2.5461, 2.6303, 3.8968};

}  // namespace

// Keeps a reference to ins, which must outlive the voice, and needs at least one note, as next
// reads order_ without a check. A seed of 0 is replaced because the xorshift in white would stay
// at 0 for good.
Voice::Voice(const Instrument& ins, std::vector<int> notes, double velocity, int64_t gateSamples, int64_t arpStep,
             double sampleRate, uint32_t seed)
    : ins_(ins),
      velocity_(velocity),
      arpStep_(std::max<int64_t>(1, arpStep)),
      rate_(sampleRate),
      env_(ins, gateSamples, sampleRate),
      filter_(ins.filter, ins.resonance, sampleRate),
      rng_(seed ? seed : 0x9e3779b9u) {
  std::sort(notes.begin(), notes.end());
  order_ = notes;
  if (ins.arpMode == ArpMode::Down) {
    std::reverse(order_.begin(), order_.end());
  } else if (ins.arpMode == ArpMode::UpDown && notes.size() > 2) {
    // The end notes are not repeated: 60 64 67 becomes 60 64 67 64 and then starts over.
    for (size_t i = notes.size() - 2; i > 0; --i) order_.push_back(notes[i]);
  }
  for (int i = 0; i < 6; ++i) metalPhase_[i] = (white() + 1.0) * 0.5;
  driftTo_ = white();
}

double Voice::white() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<double>(rng_) / 2147483648.0 - 1.0;
}

double Voice::oscillator(double& phase, double dt, double duty) {
  double v = 0.0;
  switch (ins_.wave) {
    case Wave::Sine:
      v = std::sin(kTwoPi * phase);
      break;
    case Wave::Triangle:
      // Starts at 0 rising, like the sine.
      v = phase < 0.25 ? 4.0 * phase : (phase < 0.75 ? 2.0 - 4.0 * phase : 4.0 * phase - 4.0);
      break;
    case Wave::Saw:
      v = 2.0 * phase - 1.0 - blep(phase, dt);
      break;
    case Wave::Pulse:
      // The rise is at phase 0 and the fall at phase duty; the shifted phase puts the fall at 0 so
      // that blep fits it too.
      v = (phase < duty ? 1.0 : -1.0) + blep(phase, dt) - blep(wrap(phase + 1.0 - duty), dt);
      v -= 2.0 * duty - 1.0;  // no DC, whatever the width
      break;
    case Wave::Fm: {
      double index = ins_.fmIndex;
      if (ins_.fmDecay > 0.0) index *= std::exp(-static_cast<double>(n_) / (ins_.fmDecay * rate_));
      v = std::sin(kTwoPi * phase + index * std::sin(kTwoPi * modPhase_));
      break;
    }
    case Wave::Noise:
      v = white();
      break;
    case Wave::Metal:
      for (int i = 0; i < 6; ++i) {
        v += metalPhase_[i] < 0.5 ? 1.0 : -1.0;
        metalPhase_[i] = wrap(metalPhase_[i] + dt * kMetalRatios[i]);
      }
      v /= 6.0;
      break;
  }
  phase = wrap(phase + dt);
  return v;
}

double Voice::pitchAt(double t) {
  double semis = 0.0;
  if (ins_.pitchTime > 0.0) {
    double u = std::min(1.0, t / ins_.pitchTime);
    semis += ins_.pitchFrom + (ins_.pitchTo - ins_.pitchFrom) * u;
  }
  if (ins_.vibDepth > 0.0 && t > ins_.vibDelay) {
    double fadeIn = std::min(1.0, (t - ins_.vibDelay) / 0.2);
    semis += ins_.vibDepth * fadeIn * std::sin(kTwoPi * ins_.vibRate * (t - ins_.vibDelay));
  }
  if (ins_.driftDepth > 0.0) {
    // On the first sample n_ and driftNext_ are both 0, so a target is drawn at once.
    if (n_ >= driftNext_) {
      driftFrom_ = driftTo_;
      driftTo_ = white();
      driftSpan_ = std::max<int64_t>(1, static_cast<int64_t>(rate_ / ins_.driftRate));
      driftNext_ = n_ + driftSpan_;
    }
    double u = 1.0 - static_cast<double>(driftNext_ - n_) / static_cast<double>(driftSpan_);
    double s = 0.5 - 0.5 * std::cos(std::numbers::pi * u);
    semis += ins_.driftDepth * (driftFrom_ + (driftTo_ - driftFrom_) * s);
  }
  return semis;
}

double Voice::next() {
  double t = static_cast<double>(n_) / rate_;
  if (order_.size() > 1 && n_ > 0 && n_ % arpStep_ == 0) {
    arpIndex_ = (arpIndex_ + 1) % order_.size();
    if (ins_.env == EnvMode::Perc) env_.retrigger();
  }
  double note = order_[arpIndex_] + pitchAt(t);
  double freq = 440.0 * std::exp2((note - 69.0) / 12.0);
  double dt = std::min(freq / rate_, 0.49);

  double duty = ins_.duty;
  if (ins_.pwmDepth > 0.0) duty = std::clamp(duty + ins_.pwmDepth * std::sin(kTwoPi * ins_.pwmRate * t), 0.02, 0.98);

  double v;
  if (ins_.detune > 0.0) {
    double spread = std::exp2(ins_.detune / 1200.0);
    v = 0.5 * (oscillator(phase_[0], dt / spread, duty) + oscillator(phase_[1], std::min(dt * spread, 0.49), duty));
  } else {
    v = oscillator(phase_[0], dt, duty);
  }
  // Moved once per sample out here, so two detuned oscillators share one modulator phase.
  if (ins_.wave == Wave::Fm) modPhase_ = wrap(modPhase_ + dt * ins_.fmRatio);
  if (ins_.sub > 0.0) {
    v += ins_.sub * std::sin(kTwoPi * subPhase_);
    subPhase_ = wrap(subPhase_ + dt * 0.5);
  }
  if (ins_.noiseLevel > 0.0) {
    double u = t / ins_.noiseDecay;
    // The factor (1 - u) brings the noise to 0 at u = 1; exp(-4) alone would leave about 2 percent
    // and end in a step.
    if (u < 1.0) v += ins_.noiseLevel * white() * std::exp(-4.0 * u) * (1.0 - u);
  }
  if (ins_.filter != FilterMode::None) {
    double cutoff = ins_.cutoff;
    if (ins_.cutoffTo > 0.0) {
      double u = std::min(1.0, t / ins_.cutoffTime);
      // Moves by equal ratios in equal times: from 200 to 3200, halfway is 200 * 16^0.5 = 800.
      cutoff *= std::pow(ins_.cutoffTo / ins_.cutoff, u);
    }
    filter_.setCutoff(cutoff);
    v = filter_.process(v);
  }
  double amp = env_.next();
  ++n_;
  return v * amp * velocity_ * ins_.gain;
}

}  // namespace synth
