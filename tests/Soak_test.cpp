// Long seeded runs of the real game under a player's taps: whatever becomes of
// the party (heroes cursed to their last point of life, a party wiped out on
// its way down, a hero left waiting on a floor, archers before closed rooms),
// the game never stands still.
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "GameProcess.h"

namespace {

constexpr int kTicks = 150000;
constexpr int kProgressEvery = 1000;
// Over five minutes of play without a new floor, a coin or a change in the
// party is a game that has stopped.
constexpr int kLongestStill = 20000;

// A player who taps the doors of the base, deepest dungeon first (entering the
// first open one, buying a locked one the purse allows), the nearest enemy
// often and the most hurt hero now and then, and who taps the top of the
// screen after the doors: that starts the game from the title and goes on
// from the pause screen a stray tap on its button opened.
std::string playerScript() {
  static constexpr std::pair<int, int> kDoors[] = {{18, 7}, {11, 7}, {23, 14}, {6, 14}};
  std::ostringstream out;
  for (int t = 100; t < kTicks; t += 10) {
    if (t % 40 == 0) out << "at " << t << " tapenemy\n";
    if (t % 60 == 30) out << "at " << t << " taphero\n";
    if (t % 900 == 0) {
      int step = 0;
      for (auto [x, y] : kDoors) out << "at " << t + step++ << " tapcell " << x << ' ' << y << '\n';
      out << "at " << t + step << " tap 400 20\n";
    }
  }
  out << "at " << kTicks << " quit\n";
  return out.str();
}

// The progress lines without their tick: what the game shows of itself.
std::vector<std::string> progress(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("tick ", 0) == 0) lines.push_back(line.substr(line.find("  ") + 2));
  }
  return lines;
}

class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, AGameUnderAPlayersTapsNeverStandsStill) {
  TempDir dir;
  writeFinishedTutorialSave(dir);
  writeFile(dir.path / "player.txt", playerScript());
  GameRun r =
      runGame("--headless --seed " + std::to_string(GetParam()) + " --progress " + std::to_string(kProgressEvery) +
              " --data-dir '" + dir.path.string() + "' --script '" + (dir.path / "player.txt").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
  const std::vector<std::string> lines = progress(r.output);
  ASSERT_EQ(lines.size(), static_cast<size_t>(kTicks / kProgressEvery));
  size_t still = 0, longest = 0, longestEnd = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    still = lines[i] == lines[i - 1] ? still + 1 : 0;
    if (still > longest) longest = still, longestEnd = i;
  }
  EXPECT_LT(static_cast<int>(longest) * kProgressEvery, kLongestStill)
      << "unchanged from tick " << (longestEnd - longest + 1) * kProgressEvery << " to "
      << (longestEnd + 1) * kProgressEvery << ": " << lines[longestEnd];
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::Range(1, 7),
                         [](const ::testing::TestParamInfo<int>& seed) { return "seed" + std::to_string(seed.param); });

}  // namespace
