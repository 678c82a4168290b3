// Runs the real executable: headless, and in a window under Xvfb.
#include <gtest/gtest.h>

#include "GameProcess.h"
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/ImageCodec.h"

namespace fs = std::filesystem;

namespace {

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("marrowdeep-e2e-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

// A picture is "not blank" when it has many different colours.
size_t distinctColours(const fs::path& png) {
  std::ifstream f(png, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  auto pixels = platform::ImageCodec::decode(
      {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
  if (!pixels) return 0;
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < pixels->rgba.size(); i += 4 * 7) {
    colours.insert(pixels->rgba[i] << 16 | pixels->rgba[i + 1] << 8 | pixels->rgba[i + 2]);
  }
  return colours.size();
}

}  // namespace

TEST(EndToEnd, HelpVersionAndBadOptions) {
  GameRun help = runGame("--help");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* opt : {"--headless", "--ticks", "--script", "--seed", "--data-dir", "--usage-log", "--mobile",
                          "--check-data", "--version"}) {
    EXPECT_NE(help.output.find(opt), std::string::npos) << opt;
  }
  GameRun version = runGame("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output.rfind("marrowdeep ", 0), 0u);
  GameRun bad = runGame("--nonsense");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.output.find("unknown option"), std::string::npos);
}

TEST(EndToEnd, HeadlessScriptDumpsAndScreenshotsBothSettings) {
  for (const char* setting : {"--desktop", "--mobile"}) {
    TempDir dir;
    fs::path script = dir.path / "s.txt";
    writeFile(script, "at 40 tap 400 200\nat 50 screenshot " + (dir.path / "shot.png").string() + "\nat 60 dump " +
                          (dir.path / "state.json").string() + "\nat 61 quit\n");
    GameRun r = runGame(std::string("--headless --seed 3 ") + setting + " --data-dir '" + dir.path.string() +
                    "' --script '" + script.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_GT(distinctColours(dir.path / "shot.png"), 8u) << setting;
    std::ifstream f(dir.path / "state.json");
    nlohmann::json state = nlohmann::json::parse(f, nullptr, false);
    ASSERT_TRUE(state.is_object());
    EXPECT_EQ(state["tick"], 60);
    for (const char* key : {"state", "dungeon", "floor", "gold", "heroes", "enemies", "loot", "inventory",
                            "tutorialState"}) {
      EXPECT_TRUE(state.contains(key)) << key;
    }
    EXPECT_EQ(state["isMobile"], std::string(setting) == "--mobile");
  }
}

TEST(EndToEnd, ScriptErrorStopsBeforeTheGameStarts) {
  TempDir dir;
  writeFile(dir.path / "bad.txt", "at 10 tap 1 2\nat 20 explode\n");
  GameRun r = runGame("--headless --script '" + (dir.path / "bad.txt").string() + "'");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("bad.txt:2: unknown command 'explode'"), std::string::npos) << r.output;
}

TEST(EndToEnd, WindowUnderXvfbShowsAPicture) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  TempDir dir;
  fs::path shot = dir.path / "window.png";
  writeFile(dir.path / "s.txt", "at 30 screenshot " + shot.string() + "\nat 31 quit\n");
  GameRun r = runGame("--seed 1 --data-dir '" + dir.path.string() + "' --script '" + (dir.path / "s.txt").string() + "'",
                  // The GL driver that X loads and unloads leaves allocations the leak
                  // checker can no longer attribute; the headless runs check our own code.
                  "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" "
                  "xvfb-run -a -s '-screen 0 1280x720x24' ");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_GT(distinctColours(shot), 8u);
}
