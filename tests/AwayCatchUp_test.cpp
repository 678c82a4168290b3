// The time the player was away is played at the next start by the game's own
// loop: the same ticks as an open game, a summary of what they did, and no
// play at all when the clock says the save lies in the future.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "flow/AwayClock.h"
#include "flow/AwaySummary.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The saved record of the folder, changed by `edit` and written back.
void editSave(const fs::path& dir, const std::function<void(json&)>& edit) {
  json file = readJsonFile(dir / "marrowdeep.json");
  ASSERT_TRUE(file.is_object() && file.contains("game"));
  edit(file["game"]);
  writeFile(dir / "marrowdeep.json", file.dump());
}

// A returning player's folder: the lessons done, a lone warrior, and the given leave record.
void returningPlayer(const fs::path& dir, bool autoRaid, int dungeon, double leftAgo) {
  writeFinishedTutorialSave(dir);
  editSave(dir, [&](json& g) {
    g["autoRaid"] = autoRaid;
    g["lastDungeon"] = dungeon;
    g["leftAt"] = AwayClock::wallNow() - leftAgo;
    // King's Keep open beside the Wildlands, for a raid the warrior cannot win.
    if (dungeon != 0) g["dungeons"] = 100000 + static_cast<int>(std::pow(10, 5 - dungeon));
  });
}

GameRun play(const fs::path& dir, const std::string& script, const std::string& extra = "") {
  writeFile(dir / "s.txt", script);
  return runGame("--headless --mute --seed 5 --progress 0 --data-dir '" + dir.string() + "' --script '" +
                 (dir / "s.txt").string() + "' " + extra);
}

TEST(AwayClock, TheTimeAwayComesFromTheLeaveTimeWithinTheLimits) {
  constexpr double kNow = 1.8e9, kLimit = 86400, kMinimum = 60;
  struct Case {
    const char* name;
    double leftAt;
    double away, played;
    bool line;
  };
  const Case cases[] = {
      {"a save that does not say", 0, 0, 0, false},
      {"under the minimum", kNow - 59, 59, 0, false},
      {"an hour", kNow - 3600, 3600, 3600, false},
      {"two days: the limit", kNow - 2 * 86400, 2 * 86400, kLimit, false},
      {"a clock set back, or a save from the future", kNow + 5, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AwayClock::Gap gap = AwayClock::between(c.leftAt, kNow, kLimit, kMinimum);
    EXPECT_DOUBLE_EQ(gap.away, c.away);
    EXPECT_DOUBLE_EQ(gap.played, c.played);
    EXPECT_EQ(gap.plays(), c.played > 0);
    EXPECT_EQ(!gap.line.empty(), c.line) << gap.line;
  }
  // The leave time a save writes never goes back: not below the loaded one
  // (a clock set forward for a catch-up and back again gets no second one),
  // nor below an earlier save's.
  AwayClock clock;
  clock.leftAt = AwayClock::wallNow() + 3600;
  EXPECT_DOUBLE_EQ(clock.stamp(), clock.leftAt);
  clock.leftAt = 0;
  const double first = clock.stamp();
  EXPECT_GE(first, AwayClock::wallNow() + 3599);
  // A time away given as it is ignores the minimum, not the limit.
  EXPECT_DOUBLE_EQ(AwayClock::given(30, kLimit).played, 30);
  EXPECT_DOUBLE_EQ(AwayClock::given(1e6, kLimit).played, kLimit);
}

TEST(AwaySummary, SaysWhatWasPlayedAndWhyNothingHappened) {
  AwaySummary::Snapshot before;
  before.gold = 100;
  before.heroLevels = 4;
  AwaySummary::Snapshot after = before;
  after.gold = 1600;
  after.heroLevels = 7;
  after.counters.floorsCleared = 12;
  after.counters.raidsLost = 2;
  struct Case {
    const char* name;
    double away, play;
    bool autoRaid, skipped;
    const char* first;
    bool saysWhy;
  };
  const Case cases[] = {
      {"all played", 3600, 3600, true, false, "Away 1 h 00 min: 1 h 00 min played.", false},
      {"over the limit", 90000, 86400, true, false, "Away 25 h 00 min: 1 h 00 min played (the most that is played).",
       false},
      {"skipped", 3600, 3600, true, true, "Away 1 h 00 min: 1 h 00 min played, the rest skipped.", false},
      {"auto-raid off", 3600, 3600, false, false, "Away 1 h 00 min: 1 h 00 min played.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AwaySummary summary(before, c.away, c.play, c.autoRaid);
    summary.finish(after, 3600 * 60, c.skipped);
    const auto lines = summary.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.first);
    EXPECT_EQ(lines[1].find("AUTO was off") != std::string::npos, c.saysWhy) << lines[1];
    const json j = summary.toJson();
    EXPECT_EQ(j["gold"], 1500.0);
    EXPECT_EQ(j["heroLevels"], 3);
    EXPECT_EQ(j["floorsCleared"], 12);
    EXPECT_EQ(j["raidsLost"], 2);
    EXPECT_EQ(j["skipped"], c.skipped);
  }
}

// Catching up N ticks from a saved game ends where N headless ticks from the
// same save and seed end, with the same start: the title left and auto-raid
// switched as the game was left. Only the ticks counted by the program, the
// summary and the camera differ: the camera frames the world layer with the
// particles in it, and the catch-up sprays none.
TEST(EndToEnd, CatchingUpPlaysTheSameTicksAsAnOpenGame) {
  constexpr int kSeconds = 600, kTicks = kSeconds * 60;
  struct Case {
    const char* name;
    bool autoRaid;
    int dungeon;
    const char* openGameStart;  // what the open game's script does at tick 0
  };
  const Case cases[] = {
      {"auto-raid in the Wildlands", true, 0, "at 0 autoraid on\n"},
      {"auto-raid where the warrior falls", true, 3, "at 0 autoraid on\n"},
      {"auto-raid off: the party waits in the base", false, 0, "at 0 autoraid off\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir saved, away, open;
    returningPlayer(saved.path, c.autoRaid, c.dungeon, 3600);
    const json before = readJsonFile(saved.path / "marrowdeep.json")["game"];
    for (const fs::path& dir : {away.path, open.path})
      fs::copy(saved.path, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The open game has no time away of its own to play.
    editSave(open.path, [](json& g) { g.erase("leftAt"); });

    // The catch-up plays a minute a frame: its summary is up by frame 10, closed, and dumped at once.
    GameRun a = play(away.path,
                     "at 20 press awayClose\nat 20 dump " + (away.path / "d.json").string() + "\nat 21 quit\n",
                     "--away " + std::to_string(kSeconds));
    ASSERT_EQ(a.exitCode, 0) << a.output;
    GameRun b = play(open.path, std::string(c.openGameStart) + "at " + std::to_string(kTicks - 1) + " dump " +
                                    (open.path / "d.json").string() + "\nat " + std::to_string(kTicks) + " quit\n");
    ASSERT_EQ(b.exitCode, 0) << b.output;
    json caughtUp = readJsonFile(away.path / "d.json"), played = readJsonFile(open.path / "d.json");
    ASSERT_TRUE(caughtUp.is_object() && played.is_object());
    const json summary = caughtUp["away"];
    // The wording of what the heroes say is a cosmetic draw, and so are the
    // particles, which a catch-up does not start: the words may differ.
    for (const char* key : {"tick", "away", "camera", "speech"}) caughtUp.erase(key), played.erase(key);
    // The frames of the time away are counted as such, where the open game counted play time.
    for (const char* column : {"game", "sinceReset"}) {
      json& caught = caughtUp["stats"][column];
      EXPECT_EQ(caught["awayTicks"], played["stats"][column]["playTicks"]) << column;
      caught["playTicks"] = caught["playTicks"].get<int64_t>() + caught["awayTicks"].get<int64_t>();
      caught["awayTicks"] = 0;
    }
    EXPECT_EQ(caughtUp, played) << json::diff(caughtUp, played).dump(1).substr(0, 3000);

    // The summary is the difference the ticks made.
    EXPECT_EQ(summary["playedTicks"], kTicks);
    EXPECT_EQ(summary["finished"], true);
    EXPECT_EQ(summary["open"], false);
    EXPECT_EQ(summary["autoRaid"], c.autoRaid);
    EXPECT_DOUBLE_EQ(summary["gold"].get<double>(), caughtUp["gold"].get<double>() - before["gold"].get<double>());
    EXPECT_EQ(summary["itemsFound"], caughtUp["itemLedger"]["arrived"].value("pickedUp", 0));
    // Every level above the first, a hero who joined meanwhile counted from the first.
    int levels = 1 - before["Warrior"]["level"].get<int>();
    for (const json& hero : caughtUp["heroes"]) levels += hero["level"].get<int>() - 1;
    EXPECT_EQ(summary["heroLevels"], levels);
    if (!c.autoRaid) {
      EXPECT_EQ(summary["floorsCleared"], 0);
      EXPECT_EQ(summary["gold"], 0.0);
      EXPECT_EQ(caughtUp["state"], "startGame");
      EXPECT_NE(a.output.find("AUTO was off"), std::string::npos) << a.output;
    } else if (c.dungeon == 0) {
      EXPECT_GT(summary["floorsCleared"].get<int>(), 0);
      EXPECT_GT(summary["gold"].get<double>(), 0);
    } else {
      EXPECT_GT(summary["raidsLost"].get<int>(), 0);
    }
  }
}

// What a start finds in the save: the time since it was written is played,
// a little time or none is not, and a save from the future plays nothing and
// says so in one line. With nothing played the start keeps auto-raid off.
TEST(EndToEnd, AStartPlaysTheTimeSinceTheSave) {
  struct Case {
    const char* name;
    double leftAgo;
    bool plays;
    bool toldTheClock;
  };
  const Case cases[] = {
      {"five minutes ago", 300, true, false},
      {"ten seconds ago", 10, false, false},
      {"a save from the future", -3600, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    returningPlayer(dir.path, true, 0, c.leftAgo);
    GameRun r = play(dir.path, "at 10 dump " + (dir.path / "d.json").string() + "\nat 10 press awayClose\nat 11 quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json dump = readJsonFile(dir.path / "d.json");
    const size_t told = r.output.find("no time away is played");
    EXPECT_EQ(told != std::string::npos, c.toldTheClock) << r.output;
    if (told != std::string::npos) {
      EXPECT_EQ(r.output.find("no time away is played", told + 1), std::string::npos) << r.output;
    }
    EXPECT_EQ(dump["away"].is_object(), c.plays) << dump["away"];
    if (c.plays) {
      EXPECT_NEAR(dump["away"]["awaySeconds"].get<double>(), c.leftAgo, 30);
      EXPECT_EQ(dump["away"]["playedTicks"], dump["away"]["totalTicks"]);
      EXPECT_EQ(dump["autoRaid"], true);
    } else {
      EXPECT_EQ(dump["autoRaid"], false);
      EXPECT_EQ(dump["state"], "menu");
    }
  }
}

// Skipping gives up the rest (the button says how much), and the game goes on
// from where the played time left it, auto-raid as it was.
TEST(EndToEnd, SkippingTheTimeAwayLosesTheRestAndTheGameGoesOn) {
  TempDir dir;
  returningPlayer(dir.path, true, 0, 30 * 3600);
  GameRun r = play(dir.path, "at 1 press awaySkip\nat 2 dump " + (dir.path / "summary.json").string() +
                                 "\nat 3 press awayClose\nat 900 dump " + (dir.path / "later.json").string() +
                                 "\nat 901 quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json summary = readJsonFile(dir.path / "summary.json")["away"];
  EXPECT_NEAR(summary["awaySeconds"].get<double>(), 30 * 3600, 30);
  EXPECT_EQ(summary["playSeconds"], 86400.0);  // the data file's limit
  EXPECT_EQ(summary["skipped"], true);
  EXPECT_EQ(summary["open"], true);
  // One frame, one minute of it, before the skip.
  EXPECT_EQ(summary["playedTicks"], 3600);
  EXPECT_NE(r.output.find("the rest skipped"), std::string::npos) << r.output;
  const json later = readJsonFile(dir.path / "later.json");
  EXPECT_EQ(later["away"]["open"], false);
  EXPECT_EQ(later["autoRaid"], true);
  EXPECT_EQ(later["state"], "dungeon");
}

}  // namespace
