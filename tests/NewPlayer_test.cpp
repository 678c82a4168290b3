// A new player from the title screen to the first boss, by taps, drags and
// keys only: the player taps the screen while the heroes talk, taps the door
// they point at, keeps opening the inventory and dragging its first items onto
// the warrior, and after the lessons taps enemies, switches auto-raid on and
// buys tap power. Every lesson comes in its order, none is skipped and none
// stays stuck, and the Wildlands boss falls.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameProcess.h"

namespace {

constexpr int kEnd = 12000, kDumpEvery = 30;

std::string newPlayerScript(const std::filesystem::path& dumps) {
  std::vector<std::pair<int, std::string>> lines{{60, "tap 400 200"}};  // the title
  // The heroes' first words in the base, then the door they show.
  for (int t = 200; t < 600; t += 90) lines.emplace_back(t, "tap 400 200");
  lines.emplace_back(720, "tapcell 6 14");
  // The first floor's words.
  for (int t : {800, 890, 980}) lines.emplace_back(t, "tap 400 200");
  // The chest, opened again and again: the first items dragged onto the warrior.
  for (int t = 1200; t < kEnd; t += 240) {
    lines.emplace_back(t, "key space");
    for (int c = 0; c < 3; ++c) lines.emplace_back(t + 10 + c * 25, "dragcell " + std::to_string(c) + " 0 100 200 12");
    lines.emplace_back(t + 100, "key space");
  }
  // After the lessons: the enemies tapped, the door, tap power, auto-raid.
  // Control held: an enemy drawn under a HUD button (AUTO, say) is tapped, not the button.
  for (int t = 3000; t < kEnd; t += 45) {
    lines.emplace_back(t + 2, "keydown ctrl");
    lines.emplace_back(t + 2, "tapenemy");
    lines.emplace_back(t + 2, "keyup ctrl");
  }
  for (int t = 3600; t < kEnd; t += 600) {
    lines.emplace_back(t + 150, "tapcell 6 14");
    lines.emplace_back(t + 160, "press tapPower");
  }
  lines.emplace_back(4400, "press autoRaid");
  for (int t = 5; t < kEnd; t += kDumpEvery)
    lines.emplace_back(t, "dump " + (dumps / ("d" + std::to_string(t) + ".json")).string());
  lines.emplace_back(kEnd, "quit");
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  for (const auto& [t, what] : lines) out += "at " + std::to_string(t) + " " + what + "\n";
  return out;
}

TEST(NewPlayer, GoesThroughEveryLessonInOrderAndThenKillsTheFirstBoss) {
  TempDir dir;
  writeFile(dir.path / "s.txt", newPlayerScript(dir.path));
  GameRun r = runGame("--headless --mute --seed 1 --progress 0 --data-dir '" + dir.path.string() + "' --script '" +
                      (dir.path / "s.txt").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);

  // The lessons as the dumps saw them, each change once.
  std::vector<std::string> lessons;
  std::vector<std::pair<std::string, int>> steps;
  int bossAt = -1, endedAt = -1;
  nlohmann::json last;
  for (int t = 5; t < kEnd; t += kDumpEvery) {
    std::ifstream in(dir.path / ("d" + std::to_string(t) + ".json"));
    ASSERT_TRUE(in) << "no dump at " << t;
    last = nlohmann::json::parse(in);
    const std::string lesson = last["tutorialState"];
    const std::pair<std::string, int> step{lesson, last["tutorial"].get<int>()};
    if (lessons.empty() || lessons.back() != lesson) lessons.push_back(lesson);
    if (steps.empty() || steps.back() != step) steps.push_back(step);
    if (lesson == "Ended" && endedAt < 0) endedAt = t;
    if (bossAt < 0 && last["bosses"][0] == true) bossAt = t;
  }
  // Every lesson, in order; afterwards only the finished game and its wipes.
  ASSERT_GE(lessons.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(lessons.begin(), lessons.begin() + 6),
            (std::vector<std::string>{"Intro", "Dungeon0", "Kill0", "Equip0", "Dungeon0_1", "Ended"}));
  for (size_t i = 6; i < lessons.size(); ++i) EXPECT_TRUE(lessons[i] == "Ended" || lessons[i] == "Dead") << lessons[i];
  // Within a lesson the steps go one way: each line after the one before.
  const std::vector<std::pair<std::string, int>> expectedFirst{
      {"Intro", -1},   {"Intro", 0},    {"Intro", 1},    {"Intro", 2},      {"Intro", 3}, {"Intro", 4}, {"Intro", 5},
      {"Dungeon0", 0}, {"Dungeon0", 1}, {"Dungeon0", 2}, {"Dungeon0", 3},   {"Kill0", 0}, {"Kill0", 1}, {"Kill0", 4},
      {"Kill0", 3},    {"Equip0", 0},   {"Equip0", 1},   {"Dungeon0_1", 1}, {"Ended", 1}};
  ASSERT_GE(steps.size(), expectedFirst.size());
  using Steps = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(Steps(steps.begin(), steps.begin() + expectedFirst.size()), expectedFirst);
  EXPECT_GT(endedAt, 0);
  EXPECT_LT(endedAt, 60 * 60) << "the lessons take under a minute";
  EXPECT_GT(bossAt, endedAt) << "the Wildlands boss falls after the lessons";
  EXPECT_TRUE(last["options"]["autoRaid"].get<bool>());
  EXPECT_GT(last["clickPower"].get<int>(), 1) << "tap power was bought";
}

}  // namespace
