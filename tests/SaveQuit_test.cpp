// However the real game ends, its progress is on disk when it is gone, and the
// next start brings it back; players can copy their save out and back in.
#include <algorithm>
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
#include "platform/system/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json readJson(const fs::path& p) {
  std::ifstream in(p);
  // Parsing without exceptions turns a missing, empty or cut file into a discarded value, so
  // callers see a failed is_object() or comparison instead of a throw.
  return json::parse(in, nullptr, false);
}

// The record under "game" as a start would read it.
json savedRecord(const fs::path& dir) {
  // A store that cannot be opened and a store without the record both end as a null json, which is
  // why callers test is_object() before they index the result.
  auto store = platform::KeyValueStore::open("marrowdeep", dir);
  auto record = store ? store->get("game") : std::nullopt;
  return record ? *record : json();
}

// A geared party of four at level 6 with a full inventory, in a raid, that
// says it is running with a screenshot at tick 40.
std::string partyScript(const fs::path& dir) {
  // There is no quit line here: each caller appends its own or ends the game by a signal. The
  // party is complete by tick 5, so the screenshot at tick 40 also proves that the setup commands
  // have run.
  return "at 2 party 6\nat 3 gear\nat 4 stock\nat 5 enter 0\nat 40 screenshot " + (dir / "ready.png").string() + "\n";
}

// What the next start shows of the saved game.
json restartDump(const fs::path& dir) {
  // The dump comes before the quit at the same tick 0, so it shows the state as loaded rather than
  // after some play.
  writeFile(dir / "again.txt", "at 0 dump " + (dir / "again.json").string() + "\nat 0 quit\n");
  // The saving runs use seed 1; a different seed here means that matching values come from the
  // save and not from repeated random draws.
  GameRun r = runGame("--headless --mute --seed 2 --progress 0 --data-dir '" + dir.string() + "' --script '" +
                      (dir / "again.txt").string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return readJson(dir / "again.json");
}

TEST(EndToEnd, QuittingInAnyWaySavesTheGame) {
  struct Mode {
    std::string name;
    bool window;
    int signal;  // 0: the script quits
  };
  // The env prefix below replaces the variable for the child, so the options already set are
  // carried over and the leak setting is appended to them.
  const std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  for (const Mode& m : {Mode{"headless, script quit", false, 0}, Mode{"headless, SIGTERM", false, SIGTERM},
                        Mode{"headless, SIGINT", false, SIGINT}, Mode{"window, script quit", true, 0},
                        Mode{"window, SIGTERM", true, SIGTERM}}) {
    if (m.window && !XServer::available()) continue;
    SCOPED_TRACE(m.name);
    TempDir dir;
    // In the signal modes the script has no end of its own, so only the signal can finish the
    // game.
    writeFile(dir.path / "s.txt", partyScript(dir.path) + (m.signal ? "" : "at 90 quit\n"));
    std::vector<std::string> args = {
        "--seed", "1", "--mute", "--data-dir", dir.path.string(), "--script", (dir.path / "s.txt").string()};
    std::vector<std::string> prefix;
    // Declared before the game, so it is destroyed after it: the display must outlive the window
    // that is open on it.
    std::unique_ptr<XServer> x;
    if (m.window) {
      x = std::make_unique<XServer>();
      ASSERT_FALSE(x->display().empty());
      prefix = {"env", "DISPLAY=" + x->display(), "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=" + asan + ":detect_leaks=0"};
    } else {
      args.push_back("--headless");
    }
    BackgroundGame game(prefix, args);
    // A signal sent before this line appears could reach a game that has no party or inventory
    // yet, and the checks below would fail.
    ASSERT_TRUE(game.waitFor("screenshot ", 60)) << game.output;
    if (m.signal) ASSERT_TRUE(game.signal(m.signal));
    const int code = game.finish(60);
    // A signalled game is expected to report 128 plus the signal number, as shells do: 143 for
    // SIGTERM (15), 130 for SIGINT (2).
    EXPECT_EQ(code, m.signal ? 128 + m.signal : 0) << game.output;

    const json record = savedRecord(dir.path);
    // This must stop the test on failure, because indexing a const json by an absent key is
    // undefined.
    ASSERT_TRUE(record.is_object() && record.contains("gold")) << game.output;
    EXPECT_EQ(record["heroes"], 4);
    EXPECT_EQ(record["Warrior"]["level"], 6);
    int items = 0;
    // A cell without a texture counts as an item, since the default "" also differs from
    // "emptyItem".
    for (const json& cell : record["inventory"]) items += cell.value("texture", "") != "emptyItem";
    EXPECT_EQ(items, 69);

    const json again = restartDump(dir.path);
    ASSERT_TRUE(again.is_object());
    EXPECT_EQ(again["gold"], record["gold"]);
    EXPECT_EQ(again["inventory"].size(), 69u);
    ASSERT_EQ(again["equipment"].size(), 4u);
    for (const json& hero : again["equipment"]) {
      // The record keeps each hero under its name, while the dump lists heroes in an array, so the
      // name from the dump is the key into the record.
      EXPECT_EQ(hero["slots"], record[hero["name"].get<std::string>()]["equipment"]) << hero["name"];
    }
    for (const json& hero : again["heroes"]) EXPECT_EQ(hero["level"], 6) << hero["name"];
  }
}

TEST(CommandLine, ASaveCanBeExportedAndImportedBack) {
  TempDir dir;
  const std::string data = " --data-dir '" + dir.path.string() + "'";
  const fs::path copy = dir.path / "backup.json";
  // Runs before any game has saved in this folder, so the export has nothing to copy and must fail
  // with 1.
  GameRun r = runGame("--export-save '" + copy.string() + "'" + data);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("there is no saved game to export"), std::string::npos) << r.output;

  writeFile(dir.path / "s.txt", partyScript(dir.path) + "at 50 quit\n");
  r = runGame("--headless --mute --seed 1 --progress 0 --script '" + (dir.path / "s.txt").string() + "'" + data);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  r = runGame("--export-save '" + copy.string() + "'" + data);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  json exported = readJson(copy);
  // The exported file is the bare record, without the "game" key that wraps it in the store's own
  // file.
  EXPECT_EQ(exported, savedRecord(dir.path));
  EXPECT_EQ(fs::status(copy).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);

  // A damaged or foreign file is refused and changes nothing.
  const std::string text = exported.dump();
  const fs::path broken = dir.path / "broken.json", foreign = dir.path / "foreign.json";
  const fs::path badField = dir.path / "bad.json";
  // Half of the text never closes the outermost object, so it is not valid JSON; the next two
  // files are valid JSON with the wrong content.
  writeFile(broken, text.substr(0, text.size() / 2));
  writeFile(foreign, R"({"name": "not a save"})");
  json bad = exported;
  bad["clickPower"] = "lots";
  writeFile(badField, bad.dump());
  // The last two entries are a path that does not exist and a folder. The record is compared after
  // each attempt, so a failure names the file that changed it.
  for (const fs::path& p : {broken, foreign, badField, dir.path / "missing.json", dir.path}) {
    r = runGame("--import-save '" + p.string() + "'" + data);
    EXPECT_EQ(r.exitCode, 1) << p << ": " << r.output;
    EXPECT_NE(r.output.find("marrowdeep: "), std::string::npos) << r.output;
    EXPECT_EQ(savedRecord(dir.path), exported) << p;
  }

  // A sound file replaces the save; the replaced one is the previous generation.
  json changed = exported;
  changed["gold"] = 4242.0;
  writeFile(dir.path / "changed.json", changed.dump());
  r = runGame("--import-save '" + (dir.path / "changed.json").string() + "'" + data);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("marrowdeep.json.bak"), std::string::npos) << r.output;
  // The backup is a whole store file, hence the "game" key. It is read before the restart below,
  // because a game that quits saves again and may replace this generation.
  EXPECT_EQ(readJson(dir.path / "marrowdeep.json.bak")["game"], exported);
  EXPECT_EQ(restartDump(dir.path)["gold"], 4242.0);

  // Asking for both at once is expected to give 2, unlike the 1 of an export or import that was
  // tried and failed.
  r = runGame("--export-save a --import-save b" + data);
  EXPECT_EQ(r.exitCode, 2);
}

// The game's own save file, its previous generation and a kept generation
// import as an export does; whatever the next start would set aside (nested
// too deep, items sharing an identity, a newer version's, no saved game) is
// refused and changes nothing.
TEST(CommandLine, TheGamesOwnSaveFilesImportAndWhatALoadWouldSetAsideDoesNot) {
  TempDir dir;
  const std::string data = " --data-dir '" + dir.path.string() + "'";
  writeFile(dir.path / "s.txt", partyScript(dir.path) + "at 45 save\nat 50 quit\n");
  for (int session = 0; session < 2; ++session) {
    GameRun r = runGame("--headless --mute --seed 1 --progress 0 --script '" + (dir.path / "s.txt").string() + "'" + data);
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
  const json saved = savedRecord(dir.path);
  ASSERT_TRUE(saved.contains("gold"));
  std::vector<fs::path> kept;
  for (const auto& e : fs::directory_iterator(dir.path / "generations")) kept.push_back(e.path());
  ASSERT_EQ(kept.size(), 1u) << "the second session kept the save it started from";

  // Each own file, its gold marked so that the import shows.
  struct Own {
    const char* name;
    fs::path source;
  };
  const Own own[] = {{"the save file", dir.path / "marrowdeep.json"},
                     {"its previous generation", dir.path / "marrowdeep.json.bak"},
                     {"a kept generation", kept[0]}};
  double mark = 1000;
  for (const Own& o : own) {
    SCOPED_TRACE(o.name);
    json store = readJson(o.source);
    ASSERT_TRUE(store.contains("game"));
    store["game"]["gold"] = ++mark;
    const fs::path copy = dir.path / "copy.json";
    writeFile(copy, store.dump());
    GameRun r = runGame("--import-save '" + copy.string() + "'" + data);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(savedRecord(dir.path)["gold"], mark);
  }

  const json current = savedRecord(dir.path);
  json deep = current, shared = current, newer = current;
  std::string nest = "1";
  for (int i = 0; i < 5000; ++i) nest = "[" + nest + "]";
  const json sword = {{"name", "Sword"}, {"family", "weapon"}, {"texture", "long_sword"}, {"level", 2}, {"UID", 7}};
  for (json& cell : shared["inventory"]) cell = sword;
  newer["version"] = 99;
  const std::string deepText = deep.dump().insert(1, "\"junk\": " + nest + ", ");
  // Nested as deep as a file may be: the save it would become is one level deeper.
  const std::string edgeText =
      deep.dump().insert(1, "\"junk\": " + std::string(255, '[') + "1" + std::string(255, ']') + ", ");
  struct Refused {
    const char* name;
    std::string text;
    const char* why;  // in the message
  };
  const Refused refused[] = {
      {"a field nested 5,000 deep", deepText, "not a saved game"},
      {"a field nested to the edge of what a save file may be", edgeText, "nested deeper"},
      {"items sharing an identity", shared.dump(), "UID"},
      {"a newer version's", newer.dump(), "newer version"},
      {"a store with no game in it", R"({"game": 5})", "not a saved game"},
      {"a deleted game", R"({"game": {}})", "not a saved game"},
      {"the same, as a store file", json{{"game", shared}}.dump(), "UID"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.name);
    writeFile(dir.path / "bad.json", c.text);
    GameRun r = runGame("--import-save '" + (dir.path / "bad.json").string() + "'" + data);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(c.why), std::string::npos) << r.output;
    EXPECT_EQ(savedRecord(dir.path), current);
  }
}

}  // namespace

namespace {

// The damage-tap counts that the kill events of a usage log report, in order.
std::vector<int> killTapCounts(const fs::path& log) {
  std::vector<int> counts;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    // A line that is not JSON becomes a discarded value, fails is_object() and is skipped.
    const json e = json::parse(line, nullptr, false);
    if (!e.is_object() || e.value("category", "") != "KILL") continue;
    const std::string text = e.value("text", "");
    const size_t at = text.find(" - damageTAPS: ");
    EXPECT_NE(text.find(" - healTAPS: "), std::string::npos) << text;
    // 15 is the length of " - damageTAPS: ", so the number starts right there; stoi stops at the
    // first character that is not a digit, which leaves the rest of the text out.
    if (at != std::string::npos) counts.push_back(std::stoi(text.substr(at + 15)));
  }
  return counts;
}

}  // namespace

// The tap counters go with the kill events of one run and are not saved: the
// next run counts from 0.
TEST(EndToEnd, KillEventsCountTheTapsOfTheirRunOnly) {
  TempDir dir;
  std::string taps = "at 5 enter 0\n";
  // One tap every 20 ticks from 100 to 2980, 145 in all.
  for (int t = 100; t < 3000; t += 20) taps += "at " + std::to_string(t) + " tapenemy\n";
  writeFile(dir.path / "taps.txt", taps + "at 3000 quit\n");
  writeFile(dir.path / "idle.txt", "at 5 enter 0\nat 3000 quit\n");
  // Both runs share the data folder, so the second starts from the first one's save, but each has
  // its own log, so their kill events do not mix.
  auto run = [&](const char* script, const char* log) {
    GameRun r = runGame("--headless --mute --seed 4 --progress 0 --data-dir '" + dir.path.string() + "' --usage-log '" +
                        (dir.path / log).string() + "' --script '" + (dir.path / script).string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return killTapCounts(dir.path / log);
  };
  const std::vector<int> tapped = run("taps.txt", "first.jsonl");
  ASSERT_FALSE(tapped.empty());
  EXPECT_GT(tapped.back(), 0);
  // The counts add up over the run, so a later kill never reports fewer taps than an earlier one.
  EXPECT_TRUE(std::is_sorted(tapped.begin(), tapped.end()));
  const std::vector<int> idle = run("idle.txt", "second.jsonl");
  ASSERT_FALSE(idle.empty());
  // Nothing is tapped in this run, so a count above 0 could only have been carried over from the
  // first.
  EXPECT_EQ(idle.back(), 0);
}
