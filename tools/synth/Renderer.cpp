/*
 * Renders a score in three steps: playNotes() sums the voices into dry left and right buses and
 * two mono effect sends, mix() adds echo and reverb and removes DC, and render() sets the level
 * and converts to 16 bits. A loopLength above zero is the period on which notes and effects wrap;
 * zero means a one-shot, whose buses grow to fit its notes. The frame count and levels are stored
 * at the end of render(), so read them after it.
 */
#include "Renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Arrangement.h"
#include "Echo.h"
#include "Reverb.h"
#include "Voice.h"

namespace synth {

namespace {

// Hashes the bytes of both values, so a voice gets the same seed on every render of the same
// score.
uint32_t mixSeed(uint32_t a, uint32_t b) {
  uint32_t h = 2166136261u;
  for (uint32_t v : {a, b}) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xffu;
      h *= 16777619u;
    }
  }
  return h;
}

double secondsPerWhole(const Score& s) { return 4.0 * 60.0 / s.tempo; }

}  // namespace

// The four buses share one length, which mix() reads from left alone; growing keeps what is
// already summed.
void Renderer::Buses::grow(size_t n) {
  if (left.size() >= n) return;
  left.resize(n, 0.0);
  right.resize(n, 0.0);
  echo.resize(n, 0.0);
  reverb.resize(n, 0.0);
}

void Renderer::playNotes(Buses& buses, int64_t loopLength) {
  Arrangement arrangement(score_, kSampleRate);
  const std::vector<NoteEvent>& events = arrangement.events();
  for (size_t idx = 0; idx < events.size(); ++idx) {
    const NoteEvent& e = events[idx];
    const Instrument& ins = score_.instruments[e.instrument];
    // Skipped events still use up their idx, so a soloed instrument keeps the seeds it has in the
    // full mix.
    if (!solo_.empty() && ins.name != solo_) continue;
    int64_t gate = std::max<int64_t>(1, std::llround(static_cast<double>(e.end - e.start) * ins.gate));
    bool arp = ins.arpRate > 0.0 && e.notes.size() > 1;
    // Samples per arpeggio step: tempo 120 with a rate of 4 gives 5512.5, rounded to 5513.
    int64_t arpStep = arp ? std::llround(kSampleRate * 60.0 / score_.tempo / ins.arpRate) : 1;

    std::vector<std::vector<int>> voices;
    // An arpeggio is a single voice that is given the whole chord; otherwise each note gets its
    // own.
    if (arp) {
      voices.push_back(e.notes);
    } else {
      for (int n : e.notes) voices.push_back({n});
    }
    // Equal-power panning: pan -1 to 1 becomes an angle from 0 to a quarter turn. The factor of
    // root two makes both gains 1 at the centre, and 1.41 and 0 at either side.
    double angle = (ins.pan + 1.0) * std::numbers::pi / 4.0;
    double gl = std::cos(angle) * std::numbers::sqrt2;
    double gr = std::sin(angle) * std::numbers::sqrt2;
    for (size_t v = 0; v < voices.size(); ++v) {
      uint32_t seed = mixSeed(static_cast<uint32_t>(idx), static_cast<uint32_t>(v * 131 + voices[v][0]));
      Voice voice(ins, voices[v], e.velocity, gate, arpStep, kSampleRate, seed);
      int64_t len = voice.length();
      if (loopLength == 0) buses.grow(static_cast<size_t>(e.start + len));
      for (int64_t i = 0; i < len; ++i) {
        double x = voice.next();
        int64_t at = e.start + i;
        // Tails wrap onto the start: in a loop of 1000, a note of 300 samples from 900 fills 900
        // to 999, then 0 to 199.
        if (loopLength > 0) at %= loopLength;
        size_t p = static_cast<size_t>(at);
        buses.left[p] += x * gl;
        buses.right[p] += x * gr;
        buses.echo[p] += x * ins.echo;
        buses.reverb[p] += x * ins.reverb;
      }
    }
  }
}

std::vector<double> Renderer::mix(const Buses& buses, int64_t loopLength) {
  int64_t echoDelay = std::llround(score_.echoTime.value() * secondsPerWhole(score_) * kSampleRate);
  Echo echo(echoDelay, score_.echoFeedback, score_.echoTone, kSampleRate);
  Reverb reverb(score_.reverbSize, score_.reverbDamp, kSampleRate);

  double echoTail = 0.0;
  if (score_.echoFeedback > 0.0) {
    // Counts the repeats until the echo is 60 dB down: feedback 0.3 takes about 5.7, plus one for
    // the first delay.
    echoTail = (std::log(0.001) / std::log(score_.echoFeedback) + 1.0) * echoDelay / kSampleRate;
  }
  double tail = std::max(echoTail, reverb.tailSeconds()) + 0.1;
  int64_t tailSamples = std::llround(tail * kSampleRate);

  int64_t source = static_cast<int64_t>(buses.left.size());
  int64_t total = source + tailSamples;  // a one-shot runs on until its effects have died away
  int64_t keepFrom = 0;
  if (loopLength > 0) {
    // Run the effects through enough repeats of the loop to reach their
    // steady state, then keep the last one.
    int64_t warm = (tailSamples + loopLength - 1) / loopLength;
    // With a tail of 250000 and a loop of 100000, warm rounds up to 3 and the fourth pass is kept.
    keepFrom = warm * loopLength;
    total = keepFrom + loopLength;
  }

  const double dcCoef = 1.0 - 2.0 * std::numbers::pi * 12.0 / kSampleRate;
  double dcInL = 0.0, dcInR = 0.0, dcOutL = 0.0, dcOutR = 0.0;

  std::vector<double> out(static_cast<size_t>((total - keepFrom) * 2), 0.0);
  for (int64_t i = 0; i < total; ++i) {
    int64_t at = loopLength > 0 ? i % loopLength : i;
    double l = 0.0, r = 0.0, e = 0.0, v = 0.0;
    // Beyond the end of a one-shot's buses the effects are fed silence, so they ring out.
    if (at < source) {
      size_t p = static_cast<size_t>(at);
      l = buses.left[p];
      r = buses.right[p];
      e = buses.echo[p];
      v = buses.reverb[p];
    }
    double el, er, vl, vr;
    echo.process(e, el, er);
    reverb.process(v + 0.3 * (el + er), vl, vr);
    l += el + vl;
    r += er + vr;
    // Remove any slow offset so levels and the loop seam stay centred.
    dcOutL = l - dcInL + dcCoef * dcOutL;
    dcInL = l;
    dcOutR = r - dcInR + dcCoef * dcOutR;
    dcInR = r;
    if (i >= keepFrom) {
      size_t p = static_cast<size_t>(i - keepFrom) * 2;
      out[p] = dcOutL;
      out[p + 1] = dcOutR;
    }
  }
  return out;
}

std::vector<int16_t> Renderer::render() {
  Arrangement arrangement(score_, kSampleRate);
  int64_t loopLength = score_.loop ? arrangement.length() : 0;
  Buses buses;
  if (loopLength > 0) buses.grow(static_cast<size_t>(loopLength));
  playNotes(buses, loopLength);
  std::vector<double> stereo = mix(buses, loopLength);

  int channels = score_.channels;
  std::vector<double> mixed;
  if (channels == 2) {
    mixed = std::move(stereo);
  } else {
    mixed.resize(stereo.size() / 2);
    for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = 0.5 * (stereo[2 * i] + stereo[2 * i + 1]);
  }

  double peak = 0.0;
  for (double x : mixed) peak = std::max(peak, std::fabs(x));
  if (score_.drive > 0.0 && peak > 0.0) {
    // Round off the loudest peaks so short, spiky sounds can sit louder.
    double push = std::pow(10.0, score_.drive / 20.0) / peak;
    // Dividing by the peak makes the drive independent of the mix's loudness. At 6 dB the loudest
    // sample enters tanh at about 2 and leaves at 0.96, so the peak has to be measured again.
    for (double& x : mixed) x = std::tanh(x * push);
    peak = 0.0;
    for (double x : mixed) peak = std::max(peak, std::fabs(x));
  }
  // Brings the peak to the requested level, 0.891 for -1 dB; a silent mix gets 0 instead of a
  // division by zero.
  double gain = peak > 0.0 ? std::pow(10.0, score_.level / 20.0) / peak : 0.0;
  if (!solo_.empty()) {
    // Keep the level the instrument has in the full mix.
    Renderer full(score_);
    // The inner renderer has no solo set, so this nests just once.
    full.render();
    gain = full.gain_;
  }
  gain_ = gain;
  for (double& x : mixed) x *= gain;

  size_t frames = mixed.size() / static_cast<size_t>(channels);
  if (loopLength == 0) {
    // Cut a one-shot where it has fallen below -60 dBFS for good, fading
    // out over the last 20 ms so it ends on silence.
    size_t last = 0;
    for (size_t i = 0; i < mixed.size(); ++i) {
      if (std::fabs(mixed[i]) > 1e-3) last = i / static_cast<size_t>(channels) + 1;
    }
    // Keeps one frame even when everything is below the threshold.
    frames = std::max<size_t>(last, 1);
    mixed.resize(frames * static_cast<size_t>(channels));
    // At most 882 frames. The loop counts back from the end, so the final frame is multiplied by
    // 0.
    size_t fade = std::min<size_t>(frames, kSampleRate / 50);
    for (size_t f = 0; f < fade; ++f) {
      double g = static_cast<double>(f) / static_cast<double>(fade);
      for (int c = 0; c < channels; ++c) mixed[(frames - 1 - f) * static_cast<size_t>(channels) + c] *= g;
    }
  }

  std::vector<int16_t> pcm(mixed.size());
  double sum = 0.0;
  peak = 0.0;
  for (size_t i = 0; i < mixed.size(); ++i) {
    // A solo uses the full mix's gain, which may lift it past 1, and the conversion below needs
    // this range.
    double x = std::clamp(mixed[i], -1.0, 1.0);
    pcm[i] = static_cast<int16_t>(std::lround(x * 32767.0));
    peak = std::max(peak, std::fabs(x));
    sum += x * x;
  }
  frames_ = static_cast<int64_t>(frames);
  // The floors keep log10 off zero; silence reads as -180 dB in both figures.
  peakDb_ = 20.0 * std::log10(std::max(peak, 1e-9));
  rmsDb_ = 10.0 * std::log10(std::max(sum / std::max<size_t>(1, mixed.size()), 1e-18));
  return pcm;
}

}  // namespace synth
