#include "platform/system/Juggler.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Frame times are summed in floating point; sixty steps of 1/60 s must count
// as one second.
constexpr double kTolerance = 1e-9;

double sanitize(double seconds) { return std::isnan(seconds) || seconds < 0 ? 0.0 : seconds; }

}  // namespace

uint64_t Juggler::delayedCall(std::function<void()> fn, double delaySeconds) {
  return add(std::move(fn), delaySeconds, {}, false);
}

uint64_t Juggler::delayedCall(std::function<void()> fn, double delaySeconds, std::weak_ptr<const void> guard) {
  return add(std::move(fn), delaySeconds, std::move(guard), true);
}

uint64_t Juggler::add(std::function<void()> fn, double delaySeconds, std::weak_ptr<const void> guard, bool guarded) {
  Call call;
  call.id = nextId_++;
  call.fn = std::move(fn);
  call.delay = sanitize(delaySeconds);
  call.guard = std::move(guard);
  call.guarded = guarded;
  calls_.push_back(std::move(call));
  ++live_;
  return calls_.back().id;
}

void Juggler::advanceTime(double seconds) {
  seconds = sanitize(seconds);
  elapsed_ += seconds;

  // Keeps depth_ right and tidies up even if a call throws.
  struct Depth {
    Juggler& j;
    explicit Depth(Juggler& jug) : j(jug) { ++j.depth_; }
    ~Depth() {
      if (--j.depth_ == 0) j.compact();
    }
  } depth(*this);

  // Only calls scheduled before this point take part. Indices stay valid:
  // nothing is erased while depth_ > 0, and new calls are appended.
  const uint64_t limit = nextId_;
  for (size_t i = 0; i < calls_.size() && calls_[i].id < limit; ++i) {
    if (!calls_[i].live) continue;
    calls_[i].passed += seconds;
    if (calls_[i].passed + kTolerance < calls_[i].delay) continue;

    // Take the call out before running it: it may grow calls_ (moving the
    // entry) or remove itself.
    bool skip = calls_[i].guarded && calls_[i].guard.expired();
    std::function<void()> fn = kill(calls_[i]);
    if (!skip && fn) fn();
  }
}

bool Juggler::remove(uint64_t id) {
  auto it = std::lower_bound(calls_.begin(), calls_.end(), id, [](const Call& c, uint64_t v) { return c.id < v; });
  if (it == calls_.end() || it->id != id || !it->live) return false;
  // The function (and whatever it captured) is destroyed only after the
  // bookkeeping is done, in case a captured object's destructor calls back.
  std::function<void()> dropped = kill(*it);
  if (depth_ == 0) calls_.erase(it);
  return true;
}

void Juggler::purge() {
  std::vector<std::function<void()>> dropped;
  dropped.reserve(live_);
  for (Call& c : calls_) {
    if (c.live) dropped.push_back(kill(c));
  }
  if (depth_ == 0) calls_.clear();
}

std::function<void()> Juggler::kill(Call& call) {
  call.live = false;
  call.guard.reset();
  --live_;
  return std::move(call.fn);
}

void Juggler::compact() {
  std::erase_if(calls_, [](const Call& c) { return !c.live; });
}

}  // namespace platform
