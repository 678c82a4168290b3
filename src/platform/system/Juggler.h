#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Scheduler of delayed calls, advanced by hand with the frame time.
//
// Each pending call collects the time it has been advanced by and fires once
// that reaches its delay. advanceTime() visits the calls that were pending when
// it started, in the order they were scheduled, so one large step runs every
// pending call in scheduling order. A fired call may schedule, remove or purge
// calls, and may even advance the juggler again: calls it schedules wait for
// their own delays, calls it removes never fire.
class Juggler {
 public:
  // Schedules fn to run once delaySeconds of advanced time have passed. A
  // negative or NaN delay counts as 0 (due at the next advance). Returns an id
  // for remove(); ids are never 0 and never reused.
  uint64_t delayedCall(std::function<void()> fn, double delaySeconds);
  // As above, but the call is silently dropped if guard has expired when it
  // falls due, so it never reaches a freed object. An empty guard counts as
  // expired.
  uint64_t delayedCall(std::function<void()> fn, double delaySeconds, std::weak_ptr<const void> guard);

  // Advances every call pending now by seconds (negative or NaN counts as 0)
  // and fires the due ones in scheduling order.
  void advanceTime(double seconds);

  // Cancels a pending call; false when it has already fired, was removed, or
  // the id is unknown.
  bool remove(uint64_t id);
  // Cancels every pending call.
  void purge();

  // Number of pending calls.
  size_t size() const { return live_; }
  // Total time advanced so far.
  double elapsed() const { return elapsed_; }

 private:
  struct Call {
    uint64_t id = 0;
    std::function<void()> fn;
    double delay = 0;
    double passed = 0;
    std::weak_ptr<const void> guard;
    bool guarded = false;
    bool live = true;
  };

  uint64_t add(std::function<void()> fn, double delaySeconds, std::weak_ptr<const void> guard, bool guarded);
  // Marks a call as gone and hands back its function.
  std::function<void()> kill(Call& call);
  void compact();

  std::vector<Call> calls_;  // ordered by id, that is by scheduling order
  uint64_t nextId_ = 1;
  size_t live_ = 0;
  int depth_ = 0;  // nesting of advanceTime(); entries are only erased at 0
  double elapsed_ = 0;
};

}  // namespace platform
