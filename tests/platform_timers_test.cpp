/*
 * Drives a timer queue from a clock that stands still until a test moves it, and records the name
 * of each callback as it runs. Due times are counted from that clock, while poll can be given a
 * time of its own, which leaves the clock where it was. Order and timing can thus be checked
 * without waiting. The last test uses the real default clock.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/system/TimerQueue.h"

namespace {

using platform::TimerQueue;

// A queue on a clock the test moves by hand.
class TimerQueueTest : public ::testing::Test {
 protected:
  uint64_t now = 1000;
  TimerQueue timers{[this] { return now; }};
  std::vector<std::string> ran;

  // The name is captured by value because the callback runs after this call has returned. The
  // result is the id that clear() takes.
  uint64_t at(double ms, std::string name) {
    return timers.setTimeout(ms, [this, name] { ran.push_back(name); });
  }
};

TEST_F(TimerQueueTest, FiresDueTimersByDueTimeThenCreation) {
  at(30, "30");
  at(10, "10a");
  at(20, "20");
  at(10, "10b");
  at(0.25, "fraction");  // rounds up to 1 ms, never early

  timers.poll(1000);
  EXPECT_TRUE(ran.empty());
  // The due times are 1001, 1010, 1010, 1020 and 1030, so three are due by 1015 and the tie at
  // 1010 goes to the timer made first.
  timers.poll(1015);
  EXPECT_EQ(ran, (std::vector<std::string>{"fraction", "10a", "10b"}));
  now = 1100;
  timers.poll();
  EXPECT_EQ(ran, (std::vector<std::string>{"fraction", "10a", "10b", "20", "30"}));
  EXPECT_EQ(timers.size(), 0u);
}

TEST_F(TimerQueueTest, TimersSetDuringAPollWaitForTheNextPoll) {
  timers.setTimeout(5, [this] {
    ran.push_back("outer");
    at(0, "inner");  // due at once, yet it waits
  });
  timers.poll(1005);
  EXPECT_EQ(ran, (std::vector<std::string>{"outer"}));
  EXPECT_EQ(timers.size(), 1u);
  // The clock still reads 1000, so "inner" was already due during the first poll. Polling again at
  // the same time is enough to run it.
  timers.poll(1005);
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(TimerQueueTest, ClearCancelsOnlyPendingTimers) {
  uint64_t fired = at(1, "fired");
  uint64_t cancelled = at(10, "cancelled");
  // Captured by reference below, since the id does not exist until the next timer has been made.
  uint64_t victim = 0;
  timers.setTimeout(20, [&] {
    ran.push_back("clearer");
    EXPECT_TRUE(timers.clear(victim));
  });
  victim = at(20, "victim");  // due in the same poll, cleared by the one before it

  timers.poll(1001);
  EXPECT_FALSE(timers.clear(fired));
  EXPECT_TRUE(timers.clear(cancelled));
  EXPECT_FALSE(timers.clear(cancelled));
  EXPECT_FALSE(timers.clear(999));
  timers.poll(5000);
  EXPECT_EQ(ran, (std::vector<std::string>{"fired", "clearer"}));
  EXPECT_EQ(timers.size(), 0u);
}

TEST_F(TimerQueueTest, HugeAndInvalidDelaysNeitherOverflowNorFireEarly) {
  // Adding 100 to this time would wrap round to a small number and look long overdue. The due time
  // has to stop at the maximum instead. Negative and NaN delays count as zero.
  now = std::numeric_limits<uint64_t>::max() - 5;
  at(std::numeric_limits<double>::infinity(), "never");
  at(100, "saturated");
  at(-7, "negative");
  at(std::numeric_limits<double>::quiet_NaN(), "nan");
  timers.poll(now);
  EXPECT_EQ(ran, (std::vector<std::string>{"negative", "nan"}));
  timers.poll(std::numeric_limits<uint64_t>::max() - 1);
  EXPECT_EQ(timers.size(), 2u);
}

TEST(TimerQueue, DefaultClockIsSteady) {
  TimerQueue timers;
  uint64_t a = timers.clock();
  uint64_t b = TimerQueue::steadyNowMs();
  EXPECT_LE(a, b);
  bool ran = false;
  timers.setTimeout(0, [&] { ran = true; });
  timers.poll();
  EXPECT_TRUE(ran);
}

}  // namespace
