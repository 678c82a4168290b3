// The game opens its window as it was when it last closed: size, place and
// full screen, kept in window.json in the data folder.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "XServer.h"

namespace fs = std::filesystem;

namespace {

// Width and height from a PNG's header; 0 x 0 when it is none.
std::pair<int, int> pngSize(const fs::path& path) {
  // A missing file, or one shorter than the 24 bytes, gives 0 x 0, so a screenshot that was not
  // written fails the size comparison instead of matching by chance.
  std::ifstream f(path, std::ios::binary);
  // 24 bytes end just after the height: 8 of signature, 4 of chunk length, 4 of chunk type, then
  // width at 16 and height at 20.
  unsigned char h[24] = {};
  if (!f.read(reinterpret_cast<char*>(h), sizeof h)) return {0, 0};
  // PNG numbers are big-endian: a width of 900 is stored as 0, 0, 3, 132, and 3 * 256 + 132 = 900.
  auto be = [&](int at) { return int(h[at]) << 24 | int(h[at + 1]) << 16 | int(h[at + 2]) << 8 | int(h[at + 3]); };
  return {be(16), be(20)};
}

nlohmann::json readJson(const fs::path& path) {
  std::ifstream f(path);
  // With exceptions off, a missing or broken file comes back as a discarded value, which
  // is_object() rejects, so the test fails at its assertion instead of throwing.
  return nlohmann::json::parse(f, nullptr, false);
}

// A windowed run in dir that runs `script` (the file s.txt).
GameRun play(const TempDir& dir, const std::string& options, const std::string& script) {
  writeFile(dir.path / "s.txt", script);
  return runInWindow("--seed 1 --mute " + options + " --data-dir '" + dir.path.string() + "' --script '" +
                     (dir.path / "s.txt").string() + "'");
}

}  // namespace

// The four runs share one data folder and must stay in this order, since each opens with the
// window.json that the run before it left.
TEST(WindowMemory, TheNextRunOpensAsTheLastOneClosed) {
  if (!XServer::available()) GTEST_SKIP() << "Xvfb is not installed";
  TempDir dir;
  const fs::path file = dir.path / "window.json", shot = dir.path / "shot.png";
  GameRun first = play(dir, "--window 900x500", "at 10 quit\n");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const auto kept = readJson(file);
  ASSERT_TRUE(kept.is_object()) << first.output;
  EXPECT_EQ(kept["width"], 900);
  EXPECT_EQ(kept["height"], 500);
  EXPECT_EQ(kept["fullscreen"], false);
  // The test screen is 1280 wide, so a 900 wide window has its left edge at 190.
  EXPECT_EQ(kept["x"], (1280 - 900) / 2) << "centred on the first run";

  // The screenshot at 10 comes before the key at 11, so it shows the window as it opened, while
  // the file read after the run shows what the key changed.
  GameRun second = play(dir, "", "at 10 screenshot " + shot.string() + "\nat 11 key 122\nat 40 quit\n");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(pngSize(shot), std::pair(900, 500)) << "the remembered size";
  EXPECT_EQ(readJson(file)["fullscreen"], true) << "closed in full screen";
  EXPECT_EQ(readJson(file)["width"], 900) << "and the windowed size kept under it";

  // The same script now starts from full screen, so the same key leads back to the window.
  GameRun third = play(dir, "", "at 10 screenshot " + shot.string() + "\nat 11 key 122\nat 40 quit\n");
  ASSERT_EQ(third.exitCode, 0) << third.output;
  EXPECT_EQ(pngSize(shot), std::pair(1280, 720)) << "starts in full screen";
  EXPECT_EQ(readJson(file)["fullscreen"], false);
  EXPECT_EQ(readJson(file)["width"], 900) << "back to the remembered window";

  // --window wins over what was remembered.
  GameRun fourth = play(dir, "--window 640x400", "at 10 screenshot " + shot.string() + "\nat 11 quit\n");
  // 640x400 matches neither the remembered 900x500 nor the full screen, so only the option can
  // explain it.
  ASSERT_EQ(fourth.exitCode, 0) << fourth.output;
  EXPECT_EQ(pngSize(shot), std::pair(640, 400));
}

// A damaged or hostile file gives the default window, a message, and is
// replaced by a sound one when the game closes.
TEST(WindowMemory, ABadFileGivesTheDefaultWindowOnScreen) {
  if (!XServer::available()) GTEST_SKIP() << "Xvfb is not installed";
  struct Case {
    std::string text;
    std::pair<int, int> size;
    const char* message;
  };
  const std::vector<Case> cases{
      {"{\"x\": 1, ", {1280, 720}, "are damaged (it is not JSON)"},
      {R"({"x": -70000, "y": 90000, "width": 30000, "height": 20000, "fullscreen": false, "display": 9})",
       {1280, 720},
       ""},
      {R"({"x": 0, "y": 0, "width": 100000, "height": 500, "fullscreen": false, "display": 0})",
       {1280, 720},
       "'width' is out of range"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, because closing the game rewrites window.json and would hide the
    // next bad text.
    TempDir dir;
    const fs::path shot = dir.path / "shot.png";
    writeFile(dir.path / "window.json", c.text);
    GameRun r = play(dir, "", "at 10 screenshot " + shot.string() + "\nat 11 quit\n");
    // A failed assertion here leaves the whole test, so the cases after it do not run.
    ASSERT_EQ(r.exitCode, 0) << c.text << "\n" << r.output;
    EXPECT_EQ(pngSize(shot), c.size) << c.text;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.text << "\n" << r.output;
    const auto kept = readJson(dir.path / "window.json");
    ASSERT_TRUE(kept.is_object()) << c.text;
    // Together with the next check this pins the window sideways: one 1280 wide can only stand at
    // x = 0.
    EXPECT_GE(kept["x"].get<int>(), 0) << c.text << ": " << kept.dump();
    EXPECT_LE(kept["x"].get<int>() + kept["width"].get<int>(), 1280) << c.text << ": on the screen";
    EXPECT_LE(kept["y"].get<int>() + kept["height"].get<int>(), 720) << c.text << ": on the screen";
  }
}
