/*
 * Checks the usage tracker through its two outputs: the log file, read back as one JSON value per
 * line, and the list of recent events kept in memory. Each test works in its own temporary
 * directory, which is removed afterwards. Events are numbered and counted whether or not a log is
 * open.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/system/UsageTracker.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::UsageTracker;

class UsageTrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "md-track-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the real
    // directory name is read from that buffer afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    logPath = dir / "usage.log";
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form does not throw, so a failed clean-up cannot end the test run.
    fs::remove_all(dir, ec);
  }
  std::vector<json> logLines() {
    std::vector<json> out;
    std::ifstream in(logPath);
    // parse throws on a half-written or split line, so a raw newline inside an event's text would
    // fail the test here.
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
  }

  fs::path dir, logPath;
};

TEST_F(UsageTrackerTest, EachEventIsOneJsonLineWithTheFieldsOfItsKind) {
  UsageTracker tracker;
  ASSERT_TRUE(tracker.setLogFile(logPath));
  tracker.beginGame(3, "Wildlands");
  tracker.endGame(1500.5, "Raid Over");
  tracker.alert("boss", 2, 7.5);
  tracker.customEvent("Slime lvl.3 - healTAPS: 4 - damageTAPS: 9", "KILL");
  tracker.customEvent("quote \" and \n newline", "ITEM");

  // Read while the tracker is still open: every line is already on disk.
  const std::vector<json> expected = {
      {{"type", "begin"}, {"text", "Wildlands"}, {"score", 3.0}, {"seq", 1}},
      {{"type", "end"}, {"text", "Raid Over"}, {"score", 1500.5}, {"seq", 2}},
      {{"type", "alert"}, {"text", "boss"}, {"v1", 2.0}, {"v2", 7.5}, {"seq", 3}},
      {{"type", "custom"}, {"text", "Slime lvl.3 - healTAPS: 4 - damageTAPS: 9"}, {"category", "KILL"}, {"seq", 4}},
      {{"type", "custom"}, {"text", "quote \" and \n newline"}, {"category", "ITEM"}, {"seq", 5}},
  };
  // Whole objects are compared, so an extra field fails as surely as a missing one.
  EXPECT_EQ(logLines(), expected);
  ASSERT_EQ(tracker.recent().size(), 5u);
  EXPECT_EQ(tracker.recent().back().toJson(), expected.back());
}

TEST_F(UsageTrackerTest, WithoutALogNothingIsWrittenButRecentEventsAreKept) {
  // Three is the number of events kept. Five are sent, so a1 and a2 drop out, while count() and
  // the sequence numbers still run to 5.
  UsageTracker tracker(3);
  for (int i = 1; i <= 5; ++i) tracker.alert("a" + std::to_string(i));
  EXPECT_FALSE(tracker.logging());
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_EQ(tracker.count(), 5u);
  ASSERT_EQ(tracker.recent().size(), 3u);
  EXPECT_EQ(tracker.recent().front().text, "a3");
  EXPECT_EQ(tracker.recent().back().seq, 5u);
  EXPECT_EQ(tracker.recent().back().v1, 0.0);
}

TEST_F(UsageTrackerTest, TheLogIsAppendedToAndCanBeClosed) {
  {
    // This scope ends the first tracker before the second opens the same file, as two runs of the
    // program would.
    UsageTracker first;
    ASSERT_TRUE(first.setLogFile(logPath));
    first.customEvent("run 1", "START");
  }
  UsageTracker second;
  ASSERT_TRUE(second.setLogFile(logPath));
  second.customEvent("run 2", "START");
  // An empty path closes the log and counts as success; later events are no longer written.
  EXPECT_TRUE(second.setLogFile({}));
  second.customEvent("not logged", "START");

  auto lines = logLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["text"], "run 1");
  EXPECT_EQ(lines[1]["text"], "run 2");
}

TEST_F(UsageTrackerTest, AnUnopenableLogIsReportedAndEventsStillWork) {
  UsageTracker tracker;
  EXPECT_FALSE(tracker.setLogFile(dir / "missing" / "usage.log"));
  EXPECT_FALSE(tracker.logging());
  // The byte 0xff is not valid UTF-8, yet the event must still be accepted and counted.
  tracker.customEvent("bad \xff text", "X");
  EXPECT_EQ(tracker.count(), 1u);
}

}  // namespace
