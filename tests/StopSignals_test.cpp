// SIGTERM and SIGINT end a run of the real game cleanly, whatever it is doing.
#include "platform/system/StopSignals.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BackgroundGame.h"
#include "GameProcess.h"
#include "XServer.h"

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
