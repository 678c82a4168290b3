/*
 * Steps a Juggler by hand with advanceTime and checks when delayed calls fire, in what order, and
 * what becomes of those removed, purged or guarded. Each test builds its own Juggler, schedules
 * closures through delayedCall, advances, and compares what ran with the calls still counted by
 * size(). Most closures come from Log::mark, which appends a name to a shared vector, so one
 * comparison covers both the set of calls and their order. The later tests re-enter the Juggler
 * from inside a running call, where its list changes while it is being walked.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/system/Juggler.h"

namespace {

using platform::Juggler;

// Records which calls ran, in order.
struct Log {
  std::vector<std::string> ran;
  // The closure holds a pointer to this Log, so the Log must stay alive and unmoved for as long as
  // the call can still fire.
  std::function<void()> mark(std::string name) {
    return [this, name] { ran.push_back(name); };
  }
};

// "a" is due at 1.0. "b" is made at 0.5 with a delay of 0.75, so it is due at 1.25. The steps and
// delays are exact in binary, so rounding plays no part here.
TEST(Juggler, FiresEachCallWhenItsOwnAdvancedTimeReachesItsDelay) {
  Juggler j;
  Log log;
  j.delayedCall(log.mark("a"), 1.0);
  j.advanceTime(0.5);
  j.delayedCall(log.mark("b"), 0.75);  // counts only time advanced after it was made

  j.advanceTime(0.25);
  EXPECT_TRUE(log.ran.empty());
  j.advanceTime(0.25);
  EXPECT_EQ(log.ran, (std::vector<std::string>{"a"}));
  j.advanceTime(0.25);
  EXPECT_EQ(log.ran, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(j.size(), 0u);
  EXPECT_DOUBLE_EQ(j.elapsed(), 1.25);
}

TEST(Juggler, DelaysCountWholeFramesAtSixtyFramesPerSecond) {
  // Summing 1/60 in floating point falls just short of 2.25 and 3; the calls
  // must still fire on frames 135 and 180, not one frame late.
  Juggler j;
  int frame = 0;
  std::vector<int> firedOn;
  // The longer delay is scheduled first, so the expected order {135, 180} also shows that calls
  // due on different frames fire by time, not by position. The 5 s call would need 300 frames and
  // is the one still pending after 240.
  j.delayedCall([&] { firedOn.push_back(frame); }, 3.0);
  j.delayedCall([&] { firedOn.push_back(frame); }, 2.25);
  j.delayedCall([&] { ADD_FAILURE() << "fired early"; }, 5.0);
  for (frame = 1; frame <= 240; ++frame) j.advanceTime(1.0 / 60.0);
  EXPECT_EQ(firedOn, (std::vector<int>{135, 180}));
  EXPECT_EQ(j.size(), 1u);
}

TEST(Juggler, ZeroAndInvalidDelaysFireAtTheNextAdvanceAndInvalidStepsCountAsZero) {
  Juggler j;
  Log log;
  j.delayedCall(log.mark("zero"), 0);
  j.delayedCall(log.mark("negative"), -5);
  j.delayedCall(log.mark("nan"), std::numeric_limits<double>::quiet_NaN());
  j.delayedCall(log.mark("later"), 1);
  // A step of -3 or NaN still runs calls that are already due, but moves no time. That is why
  // "later" stays pending and elapsed() is exactly 0.
  j.advanceTime(-3);
  j.advanceTime(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(log.ran, (std::vector<std::string>{"zero", "negative", "nan"}));
  EXPECT_EQ(j.elapsed(), 0.0);
  EXPECT_EQ(j.size(), 1u);
}

TEST(Juggler, ABigStepRunsEveryPendingCallInSchedulingOrderButNotTheCallsTheySchedule) {
  Juggler j;
  Log log;
  j.delayedCall(log.mark("5s"), 5);
  j.delayedCall(
      [&] {
        log.ran.push_back("1s");
        // Enough new calls to move the storage while it is being walked.
        for (int i = 0; i < 200; ++i) j.delayedCall(log.mark("child"), 0);
      },
      1);
  j.delayedCall(log.mark("3s"), 3);

  // All three calls are overdue after this step, and they run in the order they were scheduled,
  // not by due time: 5s comes before 1s. The 200 children have a delay of 0 but wait for the next
  // advance, which brings the total to 3 + 200 = 203.
  j.advanceTime(10000);
  EXPECT_EQ(log.ran, (std::vector<std::string>{"5s", "1s", "3s"}));
  EXPECT_EQ(j.size(), 200u);

  j.advanceTime(0);
  EXPECT_EQ(log.ran.size(), 203u);
  EXPECT_EQ(j.size(), 0u);
}

TEST(Juggler, CallsRemovedOrPurgedByAFiredCallNeverFire) {
  struct Case {
    const char* name;
    bool purge;
  };
  for (Case c : {Case{"remove", false}, Case{"purge", true}}) {
    SCOPED_TRACE(c.name);
    Juggler j;
    Log log;
    uint64_t earlier = j.delayedCall(log.mark("earlier"), 5);  // before the one that removes it
    uint64_t later = 0;
    // Declared before the call is made because the closure reads the ids by reference. They are
    // filled in by the time advanceTime runs it.
    uint64_t self = 0;
    self = j.delayedCall(
        [&] {
          log.ran.push_back("first");
          if (c.purge) {
            j.purge();
          } else {
            EXPECT_TRUE(j.remove(earlier));
            EXPECT_TRUE(j.remove(later));
            EXPECT_FALSE(j.remove(self));  // already running, not pending
          }
        },
        1);
    later = j.delayedCall(log.mark("later"), 1);
    j.delayedCall(log.mark("other"), 1);

    j.advanceTime(1);
    if (c.purge) {
      EXPECT_EQ(log.ran, (std::vector<std::string>{"first"}));
      EXPECT_EQ(j.size(), 0u);
    } else {
      EXPECT_EQ(log.ran, (std::vector<std::string>{"first", "other"}));
    }
    // Goes far past the 5 s delay of "earlier", so a call that had only been skipped once, not
    // dropped, would show up here.
    j.advanceTime(10000);
    EXPECT_EQ(log.ran.size(), c.purge ? 1u : 2u);
  }
}

TEST(Juggler, RemoveReportsWhetherACallWasStillPending) {
  Juggler j;
  Log log;
  uint64_t fired = j.delayedCall(log.mark("fired"), 0);
  uint64_t pending = j.delayedCall(log.mark("pending"), 10);
  j.advanceTime(1);

  EXPECT_FALSE(j.remove(fired));
  EXPECT_TRUE(j.remove(pending));
  EXPECT_FALSE(j.remove(pending));
  EXPECT_FALSE(j.remove(0));
  EXPECT_FALSE(j.remove(12345));
  EXPECT_EQ(j.size(), 0u);
  j.advanceTime(100);
  EXPECT_EQ(log.ran, (std::vector<std::string>{"fired"}));
}

TEST(Juggler, AdvancingAgainFromInsideAFiredCallRunsEachCallOnce) {
  // The shape of a return to the base that was itself scheduled: it flushes
  // everything pending while the outer advance is still walking the list.
  Juggler j;
  Log log;
  j.delayedCall(
      [&] {
        log.ran.push_back("return");
        j.advanceTime(10000);
        j.delayedCall(log.mark("after-return"), 2);
      },
      3);
  j.delayedCall(
      [&] {
        log.ran.push_back("speech");
        j.delayedCall(log.mark("speech-child"), 0);
      },
      3);
  j.delayedCall(log.mark("late"), 30);

  // "return" runs first, and its nested advance fires "speech" and the 30 s "late". The outer walk
  // then resumes and must not run them again. The two calls left are "speech-child", scheduled
  // during the nested advance, and "after-return", scheduled once it ended.
  j.advanceTime(3);
  EXPECT_EQ(log.ran, (std::vector<std::string>{"return", "speech", "late"}));
  EXPECT_EQ(j.size(), 2u);
  j.advanceTime(2);
  EXPECT_EQ(log.ran, (std::vector<std::string>{"return", "speech", "late", "speech-child", "after-return"}));
}

TEST(Juggler, GuardedCallIsSkippedOnceItsObjectIsGone) {
  Juggler j;
  auto alive = std::make_shared<int>(1);
  auto freed = std::make_shared<int>(2);
  std::vector<int> seen;
  j.delayedCall([&seen, p = alive.get()] { seen.push_back(*p); }, 1, alive);
  j.delayedCall([&seen, p = freed.get()] { seen.push_back(*p); }, 1, freed);
  // An empty guard counts as an object that is already gone, so 3 is never recorded. It is not the
  // same as passing no guard.
  j.delayedCall([&] { seen.push_back(3); }, 1, std::weak_ptr<const void>());
  freed.reset();

  // Calls whose guard has expired are still counted until an advance reaches them and drops them.
  EXPECT_EQ(j.size(), 3u);
  j.advanceTime(1);
  EXPECT_EQ(seen, (std::vector<int>{1}));
  EXPECT_EQ(j.size(), 0u);
}

TEST(Juggler, DroppingPendingCallsReleasesWhatTheyCaptured) {
  Juggler j;
  auto captured = std::make_shared<int>(0);
  std::weak_ptr<int> watch = captured;
  uint64_t id = j.delayedCall([captured] {}, 5);
  j.delayedCall([captured] {}, 5);
  captured.reset();

  j.remove(id);
  // The second closure still owns a reference after remove. Only purge drops the last one, so the
  // final check fails if either path keeps its closure alive.
  EXPECT_FALSE(watch.expired());
  j.purge();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
