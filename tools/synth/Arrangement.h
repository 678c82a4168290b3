// Lays a parsed score out in time: every note with its first sample and the
// sample its key is let go, plus the exact length of one pass of the song.
//
// Header-only so that the tests can check the timing without the renderer.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "Score.h"

namespace synth {

struct NoteEvent {
  int instrument = 0;
  std::vector<int> notes;
  double velocity = 0.8;
  int64_t start = 0;  // first sample
  int64_t end = 0;    // sample the written length ends on (before the gate is applied)
};

class Arrangement {
 public:
  Arrangement(const Score& score, int sampleRate) : score_(score), rate_(sampleRate) {
    Frac at = Frac::of(0, 1);
    for (int p : score.song) {
      const Pattern& pattern = score.patterns[p];
      for (const Lane& lane : pattern.lanes) addLane(lane, at);
      at = at + pattern.length;
    }
    length_ = sampleAt(at);
  }

  // Samples in one pass of the song; a looping track repeats after exactly this many.
  int64_t length() const { return length_; }
  const std::vector<NoteEvent>& events() const { return events_; }

  // The sample a point in the song falls on, in whole notes from its start,
  // with the off-beat eighths pushed late by the swing.
  int64_t sampleAt(const Frac& t) const {
    double quarters = t.value() * 4.0;
    double whole = std::floor(quarters);
    double part = quarters - whole;
    double s = score_.swing;
    part = part < 0.5 ? part * (s / 0.5) : s + (part - 0.5) * ((1.0 - s) / 0.5);
    double seconds = (whole + part) * 60.0 / score_.tempo;
    return static_cast<int64_t>(std::llround(seconds * rate_));
  }

 private:
  void addLane(const Lane& lane, const Frac& at) {
    const std::vector<Step>& steps = lane.steps;
    for (size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].kind != StepKind::Note) continue;
      size_t j = i + 1;
      while (j < steps.size() && steps[j].kind == StepKind::Hold) ++j;
      NoteEvent e;
      e.instrument = lane.instrument;
      e.notes = steps[i].notes;
      e.velocity = steps[i].velocity * lane.volume;
      e.start = sampleAt(at + lane.step * static_cast<int64_t>(i));
      e.end = sampleAt(at + lane.step * static_cast<int64_t>(j));
      events_.push_back(std::move(e));
    }
  }

  const Score& score_;
  int rate_;
  int64_t length_ = 0;
  std::vector<NoteEvent> events_;
};

}  // namespace synth
