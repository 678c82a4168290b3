// The HUD as a script plays it: the press names tap the controls where they
// are drawn, the door verb taps a base door, and the dump shows the results.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameProcess.h"

namespace fs = std::filesystem;

namespace {

nlohmann::json readDump(const fs::path& p) {
  std::ifstream f(p);
  return nlohmann::json::parse(f, nullptr, false);
}

TEST(HudScript, PressedControlsActAndShowInTheDump) {
  TempDir dir;
  writeFinishedTutorialSave(dir);
  auto dump = [&](int tick, const char* name) {
    return "at " + std::to_string(tick) + " dump " + (dir.path / name).string() + "\n";
  };
  // A tap on the title starts the game in the base. The combining panel is
  // closed again before the door is tapped: an open panel takes the taps on
  // whatever lies under it.
  const std::string script = "at 2 tap 20 20\nat 20 press sound\n" + dump(21, "muted.json") + "at 22 press sound\n" +
                             "at 24 press autoSellUp\n" + "at 26 press pause\n" + dump(27, "paused.json") +
                             "at 30 tap 400 300\n" + dump(31, "resumed.json") + "at 32 press moreGames\n" +
                             "at 34 resetlevel 1\n" + "at 36 press autoSellUp\n" + "at 37 press autoSellUp\n" +
                             "at 38 press autoSellDown\n" + "at 40 press combinator\n" + dump(41, "base.json") +
                             "at 45 press combinator\n" + "at 50 door 0\n" + dump(60, "entered.json") + "at 70 press autoRaid\n" +
                             dump(71, "raiding.json") + "at 72 door 0\n" + "at 73 quit\n";
  writeFile(dir.path / "s.txt", script);
  GameRun r = runGame("--headless --seed 2 --data-dir '" + dir.path.string() + "' --script '" +
                      (dir.path / "s.txt").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;

  const nlohmann::json muted = readDump(dir.path / "muted.json");
  ASSERT_TRUE(muted.is_object());
  EXPECT_FALSE(muted["soundEnabled"]);
  EXPECT_EQ(muted["hud"]["sound"], 0.5);
  // Before the first reset the auto-sell control is hidden and cannot be pressed.
  EXPECT_NE(r.output.find("press autoSellUp: that control is not shown"), std::string::npos);
  EXPECT_EQ(readDump(dir.path / "paused.json")["state"], "pause");
  const nlohmann::json resumed = readDump(dir.path / "resumed.json");
  EXPECT_EQ(resumed["state"], "base");
  EXPECT_TRUE(resumed["soundEnabled"]);

  const nlohmann::json base = readDump(dir.path / "base.json");
  EXPECT_EQ(base["autoSellLevel"], 1);
  EXPECT_EQ(base["clickPower"], 1);
  EXPECT_EQ(base["nextClickPowerPrice"], 300);
  EXPECT_TRUE(base["combinator"]["opened"]);
  EXPECT_EQ(base["combinator"]["price"], "-");
  EXPECT_FALSE(base["autoRaid"]);

  const nlohmann::json entered = readDump(dir.path / "entered.json");
  EXPECT_EQ(entered["state"], "dungeon");
  EXPECT_EQ(entered["dungeon"], 0);
  // Auto-raid switched on during a run only marks it.
  const nlohmann::json raiding = readDump(dir.path / "raiding.json");
  EXPECT_TRUE(raiding["autoRaid"]);
  EXPECT_EQ(raiding["floor"], entered["floor"]);
  EXPECT_NE(r.output.find("door 0: no door of that dungeon is shown"), std::string::npos);
  // More games is hidden without a real page to open (the build's data has a placeholder).
  EXPECT_NE(r.output.find("press moreGames: that control is not shown"), std::string::npos);
  EXPECT_EQ(base["hud"]["moreGames"], 0);
}

}  // namespace
