#include "platform/system/TimerQueue.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

namespace platform {

uint64_t TimerQueue::steadyNowMs() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

TimerQueue::TimerQueue(Clock c) : clock(c ? std::move(c) : Clock(&TimerQueue::steadyNowMs)) {}

uint64_t TimerQueue::setTimeout(double ms, std::function<void()> fn) {
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  const uint64_t now = clock ? clock() : steadyNowMs();
  uint64_t delay = 0;
  if (ms > 0) {
    // 2^63 ms is far beyond any real timer; saturate instead of overflowing.
    delay = ms >= 9.2e18 ? kMax : static_cast<uint64_t>(std::ceil(ms));
  }
  const uint64_t due = delay > kMax - now ? kMax : now + delay;
  const uint64_t id = nextId_++;
  queue_.emplace(Key{due, id}, std::move(fn));
  dueOf_.emplace(id, due);
  return id;
}

bool TimerQueue::clear(uint64_t id) {
  auto it = dueOf_.find(id);
  if (it == dueOf_.end()) return false;
  // Destroy the function after the maps are consistent again.
  auto node = queue_.extract(Key{it->second, id});
  dueOf_.erase(it);
  return true;
}

void TimerQueue::poll(uint64_t nowMs) {
  // Take the list of due timers first: the callbacks may set or clear timers.
  std::vector<Key> due;
  for (auto it = queue_.begin(); it != queue_.end() && it->first.first <= nowMs; ++it) {
    due.push_back(it->first);
  }
  for (const Key& key : due) {
    auto node = queue_.extract(key);
    if (node.empty()) continue;  // cleared by an earlier callback
    dueOf_.erase(key.second);
    if (node.mapped()) node.mapped()();
  }
}

}  // namespace platform
