// Runs the real executable: headless, and in a window under Xvfb.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "GameProcess.h"
#include "XServer.h"
#include "platform/render/ImageCodec.h"
#include "shell/Embed.h"

namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::optional<platform::PixelBuffer> readPicture(const fs::path& png) {
  const std::string bytes = readBytes(png);
  return platform::ImageCodec::decode({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}

// A picture is "not blank" when it has many different colours.
size_t distinctColours(const fs::path& png) {
  auto pixels = readPicture(png);
  if (!pixels) return 0;
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < pixels->rgba.size(); i += 4 * 7) {
    colours.insert(pixels->rgba[i] << 16 | pixels->rgba[i + 1] << 8 | pixels->rgba[i + 2]);
  }
  return colours.size();
}

// The share of a picture's pixels that are pure black: what no picture of the game covers.
double blackShare(const platform::PixelBuffer& p) {
  size_t black = 0;
  for (size_t i = 0; i + 3 < p.rgba.size(); i += 4) black += p.rgba[i] == 0 && p.rgba[i + 1] == 0 && p.rgba[i + 2] == 0;
  return p.rgba.empty() ? 1 : static_cast<double>(black) / (p.rgba.size() / 4);
}

// The rows at the bottom of a picture that hold nothing but pure black.
int blackRowsAtTheBottom(const platform::PixelBuffer& p) {
  int rows = 0;
  for (int y = p.height - 1; y >= 0; --y, ++rows) {
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* px = p.at(x, y);
      if (px[0] || px[1] || px[2]) return rows;
    }
  }
  return rows;
}

// The command line of a headless run with its own data folder and a script.
std::string headlessRun(const TempDir& dir, const std::string& options, const std::string& script) {
  writeFile(dir.path / "s.txt", script);
  return "--headless --seed 4 " + options + " --data-dir '" + dir.path.string() + "' --script '" +
         (dir.path / "s.txt").string() + "'";
}

bool haveXvfb() { return XServer::available(); }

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
    for (const char* key :
         {"state", "dungeon", "floor", "gold", "heroes", "enemies", "loot", "inventory", "tutorialState"}) {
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
  if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  TempDir dir;
  fs::path shot = dir.path / "window.png";
  writeFile(dir.path / "s.txt", "at 30 screenshot " + shot.string() + "\nat 31 quit\n");
  GameRun r =
      runInWindow("--seed 1 --data-dir '" + dir.path.string() + "' --script '" + (dir.path / "s.txt").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_GT(distinctColours(shot), 8u);
}

// Without a sound card the game runs silently and says so in one line of its
// own; the sound library's complaints stay off standard error. ALSA is sent to
// a card that no machine has, so the run is the same with or without a card.
TEST(EndToEnd, WithoutASoundCardOneLineSaysTheGameIsSilent) {
  if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  TempDir dir;
  writeFile(dir.path / "s.txt", "at 20 quit\n");
  GameRun r = runInWindow("--seed 1 --data-dir '" + dir.path.string() + "' --script '" +
                              (dir.path / "s.txt").string() + "'",
                          "SDL_AUDIODRIVER=alsa ALSA_CARD=NoSuchCard");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> aboutSound;
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.find("ALSA"), std::string::npos) << line;
    if (line.find("sound") != std::string::npos) aboutSound.push_back(line);
  }
  ASSERT_EQ(aboutSound.size(), 1u) << r.output;
  EXPECT_EQ(aboutSound[0].rfind("marrowdeep: ", 0), 0u) << aboutSound[0];
}

// The showcase is one still picture: the same a few frames in and hundreds of
// frames later, the same in the desktop and the phone setting, with the title
// in its place at the top.
TEST(EndToEnd, ShowcaseIsAStillSceneInBothSettings) {
  std::string scenes[2];
  for (int i = 0; const char* setting : {"--desktop", "--mobile"}) {
    TempDir dir;
    const fs::path first = dir.path / "first.png", later = dir.path / "later.png";
    GameRun r = runGame(
        headlessRun(dir, std::string("--showcase ") + setting,
                    "at 5 screenshot " + first.string() + "\nat 300 screenshot " + later.string() + "\nat 301 quit\n"));
    ASSERT_EQ(r.exitCode, 0) << setting << "\n" << r.output;
    scenes[i++] = readBytes(later);
    EXPECT_TRUE(readBytes(first) == scenes[i - 1]) << setting << ": the scene moved";
    auto picture = readPicture(later);
    ASSERT_TRUE(picture) << setting;
    ASSERT_EQ(picture->width, 1280);
    ASSERT_EQ(picture->height, 720);
    // The title's glyphs, in their colour, in the top rows.
    int title = 0;
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 500; ++x) {
        const uint8_t* p = picture->at(x, y);
        title += p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0x70;
      }
    }
    EXPECT_GT(title, 1000) << setting;
    EXPECT_GT(distinctColours(later), 200u) << setting;
  }
  EXPECT_TRUE(scenes[0] == scenes[1]) << "the phone setting shows another scene";
}

// Whatever the window's shape, the backdrop covers everything the floor does not.
TEST(EndToEnd, TheBackdropCoversEveryWindowShape) {
  for (const char* size : {"1280x720", "640x720", "480x900", "720x1280", "1280x400", "1000x1000"}) {
    TempDir dir;
    const fs::path shot = dir.path / "base.png";
    GameRun r = runGame(
        headlessRun(dir, std::string("--window ") + size, "at 30 screenshot " + shot.string() + "\nat 31 quit\n"));
    ASSERT_EQ(r.exitCode, 0) << size << "\n" << r.output;
    auto picture = readPicture(shot);
    ASSERT_TRUE(picture) << size;
    EXPECT_EQ(std::to_string(picture->width) + "x" + std::to_string(picture->height), size);
    EXPECT_EQ(blackRowsAtTheBottom(*picture), 0) << size;
    EXPECT_LT(blackShare(*picture), 0.01) << size;
  }
}

// Full screen and back, at any window size: the picture afterwards fills the
// window again, drawn for the window's own shape.
TEST(EndToEnd, FullScreenAndBackKeepsThePictureWhole) {
  if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  for (const char* size : {"640x720", "1000x600", "1280x720"}) {
    TempDir dir;
    const fs::path full = dir.path / "full.png", back = dir.path / "back.png", state = dir.path / "back.json";
    writeFile(dir.path / "s.txt", "at 20 key 122\nat 60 screenshot " + full.string() + "\nat 70 key 122\n" +
                                      "at 110 screenshot " + back.string() + "\nat 110 dump " + state.string() +
                                      "\nat 111 quit\n");
    GameRun r = runInWindow(std::string("--seed 1 --window ") + size + " --data-dir '" + dir.path.string() +
                            "' --script '" + (dir.path / "s.txt").string() + "'");
    ASSERT_EQ(r.exitCode, 0) << size << "\n" << r.output;
    auto inFull = readPicture(full), after = readPicture(back);
    ASSERT_TRUE(inFull && after) << size;
    EXPECT_EQ(inFull->width, 1280) << size << ": full screen is the whole screen";
    EXPECT_EQ(inFull->height, 720) << size;
    EXPECT_LT(blackShare(*inFull), 0.01) << size << ": the game fills the screen";
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(size, "%dx%d", &w, &h), 2);
    EXPECT_EQ(after->width, w) << size << ": back at the window's size";
    EXPECT_EQ(after->height, h) << size;
    EXPECT_EQ(blackRowsAtTheBottom(*after), 0) << size;
    EXPECT_LT(blackShare(*after), 0.01) << size;
    std::ifstream f(state);
    const nlohmann::json dump = nlohmann::json::parse(f, nullptr, false);
    ASSERT_TRUE(dump.is_object()) << size;
    EXPECT_FLOAT_EQ(dump["windowW"].get<float>(), 800) << size;
    EXPECT_FLOAT_EQ(dump["windowH"].get<float>(), 800.0f * h / w) << size << ": drawn for the window's shape";
  }
}

// The dump tells what the last frame cost: its draw calls and its time. A
// headless run draws nothing, so both stay 0 and its dumps repeat exactly.
TEST(EndToEnd, TheDumpShowsTheLastFramesDrawCallsAndTime) {
  TempDir dir;
  const fs::path state = dir.path / "state.json";
  writeFile(dir.path / "s.txt", "at 10 enter 0\nat 200 dump " + state.string() + "\nat 201 quit\n");
  const std::string args =
      "--seed 1 --data-dir '" + dir.path.string() + "' --script '" + (dir.path / "s.txt").string() + "'";
  auto lastFrame = [&state] {
    std::ifstream f(state);
    const nlohmann::json dump = nlohmann::json::parse(f, nullptr, false);
    return std::pair{dump.value("drawCalls", -1), dump.value("frameMicros", -1)};
  };
  GameRun headless = runGame("--headless " + args);
  ASSERT_EQ(headless.exitCode, 0) << headless.output;
  EXPECT_EQ(lastFrame(), std::pair(0, 0));
  if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  GameRun windowed = runInWindow(args);
  ASSERT_EQ(windowed.exitCode, 0) << windowed.output;
  const auto [drawCalls, micros] = lastFrame();
  EXPECT_GT(drawCalls, 0);
  EXPECT_GT(micros, 0);
}

// A whole raid of the Wildlands with nobody touching the game: floor after
// floor, the healer freed on floor 3, and home again after the boss floor or
// a wipe. Under the sanitizers this is the raid that must stay silent.
TEST(EndToEnd, AnUntouchedPartyRaidsTheWildlandsAndComesHome) {
  TempDir dir;
  writeFinishedTutorialSave(dir);
  writeFile(dir.path / "s.txt", "at 10 enter 0\nat 8999 dump " + (dir.path / "end.json").string() + "\n");
  GameRun r = runGame("--headless --mute --seed 4 --ticks 9000 --progress 60 --data-dir '" + dir.path.string() +
                      "' --script '" + (dir.path / "s.txt").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 4000);
  EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output.substr(0, 4000);

  // The floors in the order they were reached, with the party's size on each.
  std::vector<std::pair<int, int>> floors;  // floor, party size
  int lastAlive = -1, lastFloor = 0;
  bool home = false;
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) {
    char state[16] = {0}, where[16] = {0};
    int alive = 0, party = 0;
    if (std::sscanf(line.c_str(), "tick %*d state %15s floor %15s gold %*s %*s party %d/%d", state, where, &alive,
                    &party) != 4)
      continue;
    if (std::string(state) == "dungeon") {
      int dungeon = -1, floor = 0;
      ASSERT_EQ(std::sscanf(where, "%d:%d", &dungeon, &floor), 2) << line;
      EXPECT_EQ(dungeon, 0) << line;
      if (floors.empty() || floors.back().first != floor) floors.emplace_back(floor, party);
      lastAlive = alive;
      lastFloor = floor;
    } else if (std::string(state) == "base" && !floors.empty()) {
      home = true;
      break;
    }
  }
  ASSERT_GE(floors.size(), 3u) << r.output.substr(0, 4000);
  for (size_t i = 0; i < floors.size(); ++i) EXPECT_EQ(floors[i].first, static_cast<int>(i) + 1) << "floor by floor";
  EXPECT_EQ(floors[1].second, 1) << "the warrior alone on floor 2";
  EXPECT_EQ(floors[2].second, 2) << "the healer waits on floor 3";
  ASSERT_TRUE(home) << "the raid ends in the base";
  EXPECT_TRUE(lastAlive == 0 || lastFloor == 5) << "after a wipe or the boss floor, not halfway";

  std::ifstream f(dir.path / "end.json");
  ASSERT_TRUE(f.good());
  const nlohmann::json dump = nlohmann::json::parse(f);
  EXPECT_EQ(dump["state"], "base");
  ASSERT_EQ(dump["heroes"].size(), 2u);
  EXPECT_EQ(dump["heroes"][1]["name"], "Healer");
  EXPECT_GT(dump["heroes"][1]["level"].get<int>(), 1) << "the freed healer fought with the party";
  EXPECT_GT(dump["gold"].get<double>(), 0);
}

// The End won: a strong party walks in, the final boss comes for it and falls,
// the music turns to "end", the four lines of the ending are said 3, 7, 11
// and 15 s after the kill, and 4 s after the last the party is home in the
// base. The state is dumped every half second and read in order.
TEST(EndToEnd, AStrongPartyKillsTheFinalBossSeesTheEndingAndGoesHome) {
  TempDir dir;
  writeFinishedTutorialSave(dir);
  constexpr int kEvery = 30, kLast = 2400;
  std::vector<int> ticks{10};  // the first right after the end map is built
  for (int t = kEvery; t <= kLast; t += kEvery) ticks.push_back(t);
  auto dumpFile = [&dir](int t) { return dir.path / ("d" + std::to_string(t) + ".json"); };
  std::string script = "at 5 party 200\nat 10 enter 5\n";
  for (int t : ticks) script += "at " + std::to_string(t) + " dump " + dumpFile(t).string() + "\n";
  writeFile(dir.path / "s.txt", script);
  GameRun r = runGame("--headless --mute --seed 2 --progress 0 --ticks " + std::to_string(kLast + 1) + " --data-dir '" +
                      dir.path.string() + "' --script '" + (dir.path / "s.txt").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 4000);
  EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output.substr(0, 4000);
  std::vector<nlohmann::json> dumps;
  for (int t : ticks) {
    std::ifstream f(dumpFile(t));
    dumps.push_back(nlohmann::json::parse(f, nullptr, false));
    ASSERT_TRUE(dumps.back().is_object()) << "tick " << t;
  }
  const Embed data(nullptr);
  const nlohmann::json& finalBoss = data.json["Enemies"]["whiskerlord"];
  const nlohmann::json& lines = data.json["GameOverMsg"];
  ASSERT_EQ(lines.size(), 4u);

  // In The End with all four heroes; the final boss stands in the middle, in view, at full life.
  const nlohmann::json& first = dumps.front();
  ASSERT_EQ(first["state"], "dungeon");
  ASSERT_EQ(first["dungeon"], 5);
  ASSERT_EQ(first["heroes"].size(), 4u);
  for (const auto& h : first["heroes"]) EXPECT_EQ(h["level"], 200) << h["name"];
  ASSERT_EQ(first["enemies"].size(), 1u) << "the final boss and nobody else";
  const nlohmann::json& boss = first["enemies"][0];
  EXPECT_EQ(boss["name"], finalBoss["name"]);
  EXPECT_EQ(boss["cell"], nlohmann::json({16, 16}));
  EXPECT_TRUE(boss["visible"].get<bool>());
  EXPECT_EQ(boss["life"], boss["lifeMax"]);
  EXPECT_EQ(first["music"]["track"], "game");

  // The kill: the first dump without it. Until then the fight goes on in The End.
  size_t kill = 0;
  while (kill < dumps.size() && !dumps[kill]["enemies"].empty()) {
    EXPECT_EQ(dumps[kill]["state"], "dungeon") << "tick " << dumps[kill]["tick"];
    EXPECT_EQ(dumps[kill]["music"]["track"], "game") << "tick " << dumps[kill]["tick"];
    ++kill;
  }
  ASSERT_LT(kill, dumps.size()) << "the final boss never fell";
  ASSERT_GT(kill, 0u);
  EXPECT_LT(dumps[kill - 1]["enemies"][0]["life"], dumps[kill - 1]["enemies"][0]["lifeMax"]) << "it was fought";
  const int killTick = dumps[kill]["tick"];  // within one dump interval after the kill

  // The ending: the "end" music while the party stays, each line once, in order, on time.
  size_t home = kill;
  std::vector<std::pair<std::string, size_t>> said;      // each new line and the first dump showing it
  const nlohmann::json& entering = data.json["EndMsg"];  // the words on the way in may come late
  for (; home < dumps.size() && dumps[home]["state"] == "dungeon"; ++home) {
    const nlohmann::json& d = dumps[home];
    EXPECT_EQ(d["dungeon"], 5);
    EXPECT_EQ(d["music"], nlohmann::json({{"state", "play"}, {"track", "end"}})) << "tick " << d["tick"];
    EXPECT_TRUE(d["enemies"].empty()) << "tick " << d["tick"];
    for (const auto& text : d["speech"]) {
      const bool early = std::find(entering.begin(), entering.end(), text) != entering.end();
      if (!early && (said.empty() || said.back().first != text)) said.emplace_back(text, home);
    }
  }
  ASSERT_EQ(said.size(), 4u) << nlohmann::json(said).dump();
  const int due[] = {3, 7, 11, 15};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(said[i].first, lines[i]);
    EXPECT_NEAR(dumps[said[i].second]["tick"].get<int>() - killTick, due[i] * 60, kEvery) << said[i].first;
  }
  for (const auto& h : dumps[said[0].second]["heroes"]) EXPECT_EQ(h["aiState"], "wait") << "held for the first line";

  // What follows: the party goes home 19 s after the kill, whole, to the base's music.
  ASSERT_LT(home, dumps.size()) << "the party stayed in The End";
  const nlohmann::json& base = dumps[home];
  EXPECT_EQ(base["state"], "base");
  EXPECT_NEAR(base["tick"].get<int>() - killTick, 19 * 60, kEvery);
  EXPECT_EQ(base["music"]["track"], "shop");
  ASSERT_EQ(base["heroes"].size(), 4u);
  for (const auto& h : base["heroes"]) {
    EXPECT_FALSE(h["dead"].get<bool>()) << h["name"];
    EXPECT_EQ(h["life"], h["lifeMax"]) << h["name"];
  }
  for (size_t i = home; i < dumps.size(); ++i) EXPECT_EQ(dumps[i]["state"], "base") << "tick " << dumps[i]["tick"];
}

// What is only seen or heard draws from its own random stream, so a seeded
// run ends the same whatever the sound and screen-shake settings: with and
// without --mute (no audio device), with the sound switch off (no effect
// variant is ever drawn) and with the shake off (no shake offsets drawn).
TEST(EndToEnd, SoundAndScreenShakeNeverChangeASeededRun) {
  // A raid with fights, taps on enemies and heroes and every room opened.
  std::string actions = "at 10 enter 0\n";
  for (int t = 200; t < 6000; t += 150) {
    actions += "at " + std::to_string(t) + (t % 300 ? " taphero\n" : " tapenemy\n");
    if (t == 3200) actions += "at 3200 openrooms\n";
  }
  struct Case {
    const char* name;
    const char* options;
    const char* settings;  // script lines at tick 0
  };
  const Case cases[] = {
      {"sound and shake on", "", ""},
      {"--mute", "--mute", ""},
      {"sound switched off", "", "at 0 sound off\n"},
      {"shake off", "", "at 0 screenshake off\n"},
      {"all off, muted", "--mute", "at 0 sound off\nat 0 screenshake off\n"},
  };
  nlohmann::json reference;
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path dump = dir.path / "end.json";
    writeFile(dir.path / "s.txt", c.settings + actions + "at 6000 dump " + dump.string() + "\nat 6000 quit\n");
    GameRun r = runGame(std::string("--headless --seed 4 --progress 0 ") + c.options + " --data-dir '" +
                        dir.path.string() + "' --script '" + (dir.path / "s.txt").string() + "'");
    ASSERT_EQ(r.exitCode, 0) << c.name << "\n" << r.output.substr(0, 4000);
    std::ifstream f(dump);
    nlohmann::json state = nlohmann::json::parse(f, nullptr, false);
    ASSERT_TRUE(state.is_object()) << c.name;
    EXPECT_EQ(state["soundEnabled"], std::string(c.settings).find("sound off") == std::string::npos) << c.name;
    state.erase("soundEnabled");  // the settings themselves
    state["options"].erase("screenshake");
    state.erase("music");                           // and the music it silences
    state["menu"]["options"].erase("screenshake");  // the other setting
    state["hud"].erase("sound");                    // and the sound button showing the first
    state.erase("camera");                          // and the shake in where the world is shown
    if (reference.is_null()) {
      // Enough fighting that shakes, hit sounds and floating numbers came up many times.
      ASSERT_GT(state["heroes"][0]["experience"].get<double>() + state["heroes"][0]["level"].get<double>(), 2)
          << state.dump(1).substr(0, 2000);
      reference = state;
      continue;
    }
    EXPECT_TRUE(state == reference) << c.name << " ends otherwise: "
                                    << nlohmann::json::diff(reference, state).dump().substr(0, 600);
  }
}

// A player's visit of the screens, by the controls' names: the title, a run,
// the pause screen with an option changed, and the exit back to the base.
TEST(EndToEnd, FromTheTitleThroughAPauseWithAnOptionChangedAndOutToTheBase) {
  TempDir dir;
  writeFinishedTutorialSave(dir);
  const fs::path paused = dir.path / "paused.json", home = dir.path / "home.json";
  writeFile(dir.path / "s.txt", "at 5 dump " + (dir.path / "title.json").string() +
                                    "\nat 6 tap 20 20\n"
                                    "at 100 tapcell 6 14\n"
                                    "at 400 key esc\n"
                                    "at 440 press screenshake\n"
                                    "at 441 dump " +
                                    paused.string() +
                                    "\n"
                                    "at 450 key esc\n"
                                    "at 500 key esc\n"
                                    "at 540 press exit\n"
                                    "at 600 dump " +
                                    home.string() + "\nat 600 quit\n");
  GameRun r = runGame("--headless --seed 2 --progress 0 --data-dir '" + dir.path.string() + "' --script '" +
                      (dir.path / "s.txt").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 4000);
  EXPECT_EQ(r.output.find("is not shown"), std::string::npos) << r.output.substr(0, 4000);
  auto read = [](const fs::path& p) {
    std::ifstream f(p);
    return nlohmann::json::parse(f, nullptr, false);
  };
  const nlohmann::json title = read(dir.path / "title.json"), pause = read(paused), base = read(home);
  ASSERT_TRUE(title.is_object() && pause.is_object() && base.is_object());
  EXPECT_EQ(title["state"], "menu");
  EXPECT_EQ(title["menu"]["screen"], "title");
  EXPECT_EQ(pause["state"], "pause");
  EXPECT_EQ(pause["menu"]["prevState"], "dungeon");
  EXPECT_EQ(pause["menu"]["options"]["screenshake"], false);
  EXPECT_EQ(base["state"], "base");
  EXPECT_EQ(base["menu"]["options"]["screenshake"], false) << "the option stays as it was set";
}

// The pause screen's options show whether they are on by a lit green lamp;
// an option that is off shows none, whatever the brightness of its button.
// Both screenshots are taken with the options as the dump after them says,
// the second after every option was flipped.
TEST(EndToEnd, ThePauseOptionsShowALitLampOnlyWhenOn) {
  TempDir dir;
  writeFinishedTutorialSave(dir);
  const fs::path shots[] = {dir.path / "first.png", dir.path / "flipped.png"};
  const fs::path dumps[] = {dir.path / "first.json", dir.path / "flipped.json"};
  writeFile(dir.path / "s.txt", "at 6 tap 20 20\nat 80 key esc\n"
                                "at 130 screenshot " + shots[0].string() + "\nat 130 dump " + dumps[0].string() +
                                "\nat 131 press shader\nat 131 press screenshake\nat 131 press inventoryPause\n"
                                "at 170 screenshot " + shots[1].string() + "\nat 170 dump " + dumps[1].string() +
                                "\nat 171 quit\n");
  GameRun r = runGame("--headless --seed 2 --progress 0 --data-dir '" + dir.path.string() + "' --script '" +
                      (dir.path / "s.txt").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 4000);
  // The row of options on an 800 x 450 stage: inventory pause, screen filter,
  // screen shake, each 176 x 52 at y 107, the lamp within 25 units of its right end.
  const struct {
    const char* option;
    float left;
  } buttons[] = {{"inventoryPause", 131}, {"shader", 312}, {"screenshake", 493}};
  for (int shot = 0; shot < 2; ++shot) {
    auto picture = readPicture(shots[shot]);
    ASSERT_TRUE(picture);
    std::ifstream f(dumps[shot]);
    const nlohmann::json state = nlohmann::json::parse(f, nullptr, false);
    ASSERT_TRUE(state.is_object());
    const float k = picture->width / 800.0f;
    for (const auto& b : buttons) {
      // How much greener than red and blue the greenest pixel there is.
      int greenest = -255;
      for (int y = int((107 + 12) * k); y < int((107 + 40) * k); ++y) {
        for (int x = int((b.left + 176 - 25) * k); x < int((b.left + 176 - 5) * k); ++x) {
          const uint8_t* px = picture->at(x, y);
          greenest = std::max(greenest, int(px[1]) - std::max(int(px[0]), int(px[2])));
        }
      }
      const bool on = state["menu"]["options"][b.option].get<bool>();
      SCOPED_TRACE(std::string(b.option) + (on ? " on" : " off") + " in " + shots[shot].filename().string());
      if (on) {
        EXPECT_GT(greenest, 60);
      } else {
        EXPECT_LT(greenest, 20);
      }
    }
  }
}

// --seed makes a run repeatable, touches at screen positions included: what a
// tap there hits depends on where the shaken world is shown, so the stream of
// what is only seen is seeded too. Two runs of a busy raid dump the same state
// every 1500 ticks, apart from what the frames cost.
TEST(EndToEnd, ASeededRunRepeatsTapForTapAtScreenPositions) {
  constexpr int kEvery = 1500, kLast = 9000;
  auto dumpFile = [](const TempDir& dir, int t) { return dir.path / (std::to_string(t) + ".json"); };
  auto script = [&](const TempDir& dir) {
    std::mt19937 rng(11);
    auto below = [&](int n) { return std::to_string(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    std::string text = "at 10 enter 0\n";
    for (int t = 100; t <= kLast; t += 10) {
      const std::string at = "at " + std::to_string(t) + " ";
      if (t % 30 == 0) text += at + "tap " + below(1280) + " " + below(720) + "\n";
      if (t % 40 == 0) text += at + "tapenemy\n";
      if (t % 60 == 0) text += at + "taphero\n";
      if (t % 1000 == 500) text += at + "press inventory\n";
      if (t % 1000 == 510) text += at + "dragcell " + below(10) + " " + below(3) + " " + below(1280) + " 600 4\n";
      if (t % 1000 == 530) text += at + "press inventory\n";
      if (t % 700 == 350) text += at + "drag " + below(1280) + " " + below(720) + " " + below(1280) + " 700 6\n";
      if (t % kEvery == 0) text += at + "dump " + dumpFile(dir, t).string() + "\n";
    }
    return text + "at " + std::to_string(kLast) + " quit\n";
  };
  std::vector<nlohmann::json> runs[2];
  for (auto& dumps : runs) {
    TempDir dir;
    writeFinishedTutorialSave(dir);
    writeFile(dir.path / "s.txt", script(dir));
    GameRun r = runGame("--headless --mute --seed 5 --progress 0 --data-dir '" + dir.path.string() + "' --script '" +
                        (dir.path / "s.txt").string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 4000);
    for (int t = kEvery; t <= kLast; t += kEvery) {
      std::ifstream f(dumpFile(dir, t));
      nlohmann::json state = nlohmann::json::parse(f, nullptr, false);
      ASSERT_TRUE(state.is_object()) << "tick " << t;
      state.erase("frameMicros");
      state.erase("drawCalls");
      dumps.push_back(state);
    }
  }
  EXPECT_GT(runs[0].back()["gold"].get<double>() + runs[0].back()["lastItemUID"].get<double>(), 0) << "a busy raid";
  ASSERT_TRUE(runs[0].back().contains("camera")) << "where the world is shown is compared too";
  for (size_t i = 0; i < runs[0].size(); ++i) {
    ASSERT_TRUE(runs[0][i] == runs[1][i])
        << "tick " << runs[0][i]["tick"] << ": " << nlohmann::json::diff(runs[0][i], runs[1][i]).dump().substr(0, 600);
  }
}
