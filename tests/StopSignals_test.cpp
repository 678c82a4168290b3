// SIGTERM and SIGINT end a run of the real game cleanly, whatever it is doing.
#include "platform/system/StopSignals.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BackgroundGame.h"
#include "GameProcess.h"
#include "XServer.h"
#include "platform/system/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

// Every line of the usage log is a whole event, and the last one ends.
void expectWholeLog(const fs::path& log, const std::string& mode) {
  std::ifstream in(log, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty()) << mode;
  EXPECT_EQ(text.back(), '\n') << mode;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(nlohmann::json::parse(line, nullptr, false).is_object()) << mode << ": " << line;
  }
}

}  // namespace

TEST(StopSignals, TheFirstSignalOnlyAsksToStop) {
  {
    platform::StopSignals signals;
    EXPECT_EQ(platform::StopSignals::received(), 0);
    std::raise(SIGINT);
    EXPECT_EQ(platform::StopSignals::received(), SIGINT);
    EXPECT_STREQ(platform::StopSignals::name(SIGINT), "SIGINT");
  }
  // Gone with the instance: the handlers before it are back.
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(EndToEnd, SigtermAndSigintEndEveryModeCleanly) {
  struct Mode {
    std::string name;
    std::vector<std::string> args;  // besides the seed, data folder, usage log and script
    bool window, script, events;    // events: the run writes usage events before the signal
  };
  const std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  for (const Mode& m :
       {Mode{"headless", {"--headless", "--mute", "--progress", "60"}, false, false, false},
        Mode{"headless script", {"--headless", "--mute"}, false, true, true},
        Mode{"headless with a tick limit", {"--headless", "--mute", "--ticks", "100000000"}, false, true, true},
        Mode{"headless showcase", {"--headless", "--mute", "--showcase", "--progress", "60"}, false, false, false},
        Mode{"window", {"--mute"}, true, true, true}}) {
    if (m.window && !XServer::available()) continue;
    for (int sig : {SIGTERM, SIGINT}) {
      TempDir dir;
      const fs::path log = dir.path / "usage.jsonl";
      std::vector<std::string> args = m.args;
      for (const std::string& a : {std::string("--seed"), std::string("1"), std::string("--data-dir"),
                                   dir.path.string(), std::string("--usage-log"), log.string()})
        args.push_back(a);
      if (m.script) {
        // Into a dungeon (which writes usage events), then a line that says the game is running.
        writeFile(dir.path / "s.txt", "at 5 enter 0\nat 40 screenshot " + (dir.path / "ready.png").string() + "\n");
        args.push_back("--script");
        args.push_back((dir.path / "s.txt").string());
      }
      std::vector<std::string> prefix;
      std::unique_ptr<XServer> x;
      if (m.window) {
        x = std::make_unique<XServer>();
        ASSERT_FALSE(x->display().empty()) << "Xvfb did not start";
        // The GL driver that X loads leaves allocations the leak checker cannot attribute.
        prefix = {"env", "DISPLAY=" + x->display(), "SDL_AUDIODRIVER=dummy",
                  "ASAN_OPTIONS=" + asan + ":detect_leaks=0"};
      }
      BackgroundGame game(prefix, args);
      const std::string what = m.name + ", " + platform::StopSignals::name(sig);
      ASSERT_TRUE(game.waitFor(m.script ? "screenshot " : "tick 60 ", 60)) << what << ": " << game.output;
      ASSERT_TRUE(game.signal(sig)) << what;
      const int code = game.finish(60);
      EXPECT_EQ(code, 128 + sig) << what << ": " << game.output;
      EXPECT_NE(
          game.output.find(std::string("marrowdeep: stopped by ") + platform::StopSignals::name(sig) + " at tick "),
          std::string::npos)
          << what << ": " << game.output;
      if (m.events) expectWholeLog(log, what);
    }
  }
}

// Signals after the first wait until the run's last write is done, or for a
// bounded time; then the next one ends the program at once.
TEST(StopSignals, LaterSignalsWaitForTheFinalSaveThenEndTheProgram) {
  struct Case {
    std::string name;
    bool release;  // the final save is done (the run ends with code 3); otherwise the hold runs out
    std::function<bool(int)> ends;
  };
  for (const Case& c : {Case{"released", true, ::testing::ExitedWithCode(3)},
                        Case{"held too long", false, ::testing::KilledBySignal(SIGINT)}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          platform::StopSignals signals;
          std::raise(SIGTERM);
          std::raise(SIGTERM);
          std::raise(SIGINT);
          std::fprintf(stderr, "asked by %s, %d waiting\n", platform::StopSignals::name(platform::StopSignals::received()),
                       platform::StopSignals::held());
          if (c.release) {
            platform::StopSignals::release(3);
          } else {
            ::sleep(platform::StopSignals::kHoldSeconds + 1);
          }
          std::raise(SIGINT);
          std::fprintf(stderr, "still running\n");
          std::exit(0);
        },
        c.ends, "asked by SIGTERM, 2 waiting\n$");
  }
}

// `timeout make run` or a logout: SIGTERM to the whole process group, so the
// game gets it twice in a row. The final save is written all the same, and it
// holds the state of the last frame.
TEST(EndToEnd, AStopSentTwiceToTheGroupStillWritesTheFinalSave) {
  for (int gapMs : {0, 1, 10, 50}) {
    SCOPED_TRACE("second signal after " + std::to_string(gapMs) + " ms");
    TempDir dir;
    writeFile(dir.path / "s.txt", "at 2 party 6\nat 3 gear\nat 4 stock\nat 5 enter 0\nat 40 screenshot " +
                                      (dir.path / "ready.png").string() + "\n");
    // A process group of its own, led by the game, as make and the game under timeout.
    BackgroundGame game({"setsid"}, {"--headless", "--mute", "--seed", "1", "--progress", "1", "--data-dir",
                                     dir.path.string(), "--script", (dir.path / "s.txt").string()});
    ASSERT_TRUE(game.waitFor("screenshot ", 60)) << game.output;
    ASSERT_EQ(::getpgid(game.pid()), game.pid());
    ASSERT_EQ(::kill(-game.pid(), SIGTERM), 0);
    if (gapMs) ::usleep(gapMs * 1000);
    ::kill(-game.pid(), SIGTERM);
    const int code = game.finish(60);
    EXPECT_EQ(code, 128 + SIGTERM) << game.output.substr(game.output.size() > 2000 ? game.output.size() - 2000 : 0);
    ASSERT_NE(game.output.find("marrowdeep: stopped by SIGTERM"), std::string::npos);

    // The gold of the last frame, as its progress line gives it, is the gold saved.
    const size_t last = game.output.rfind("\ntick ");
    ASSERT_NE(last, std::string::npos);
    const std::string line = game.output.substr(last + 1, game.output.find('\n', last + 1) - last - 1);
    const size_t open = line.rfind('('), close = line.rfind(')');
    ASSERT_TRUE(open != std::string::npos && close != std::string::npos) << line;
    auto store = platform::KeyValueStore::open("marrowdeep", dir.path);
    ASSERT_NE(store, nullptr);
    auto record = store->get("game");
    ASSERT_TRUE(record && record->contains("gold"));
    char saved[64];
    std::snprintf(saved, sizeof saved, "%.0f", (*record)["gold"].get<double>());
    EXPECT_EQ(line.substr(open + 1, close - open - 1), saved) << line;
    EXPECT_EQ((*record)["heroes"], 4);
  }
}
