#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>

namespace platform {

// One-shot timers in milliseconds. They never fire on their own: the frame
// loop calls poll() between frames, so a timer runs on the game thread like
// any other event.
class TimerQueue {
 public:
  using Clock = std::function<uint64_t()>;

  // Milliseconds of a steady clock; the default time source.
  static uint64_t steadyNowMs();

  explicit TimerQueue(Clock clock = &TimerQueue::steadyNowMs);

  // Runs fn once, at the first poll at least ms milliseconds from now
  // (fractions round up; negative or NaN counts as 0). Returns an id for
  // clear(); ids are never 0 and never reused.
  uint64_t setTimeout(double ms, std::function<void()> fn);
  // Cancels a timer that has not fired; false otherwise.
  bool clear(uint64_t id);

  // Fires the timers due at nowMs in due-time order, ties in creation order.
  // Timers set from inside a fired timer wait for the next poll even when
  // they are already due.
  void poll(uint64_t nowMs);
  // poll() at the clock's current time.
  void poll() { poll(clock()); }

  size_t size() const { return dueOf_.size(); }

  // Where "now" comes from; tests replace it with their own counter.
  Clock clock;

 private:
  using Key = std::pair<uint64_t, uint64_t>;  // due time, id
  std::map<Key, std::function<void()>> queue_;
  std::unordered_map<uint64_t, uint64_t> dueOf_;  // id -> due time
  uint64_t nextId_ = 1;
};

}  // namespace platform
