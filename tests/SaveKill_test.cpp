// A game that is killed at any moment never loses its progress: a child
// process plays and saves as fast as it can and is killed with SIGKILL at a
// random moment, again and again. After every kill a restart must find a
// complete save that is no older than the last save whose write had finished,
// and no save may ever be found damaged.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "GameProcess.h"
#include "Gates.h"
#include "actors/Hero.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "flow/SaveData.h"
#include "flow/SaveRecord.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/system/DataLock.h"
#include "platform/system/KeyValueStore.h"
#include "platform/system/TimerQueue.h"
#include "shell/Game.h"
#include "core/MyUtils.h"
#include "shell/ScriptVerbs.h"
#include "ui/Wallet.h"

namespace {

namespace fs = std::filesystem;

// A few hundred kills on every build (fewer under the sanitizers, which run
// several times slower), a thousand with MD_GATES=long.
const int kKills = gates::pick(gates::kSanitized ? 100 : 200, 1000);

// Every kRaceEvery-th run a second game is started on the folder while the child saves.
constexpr int kRaceEvery = 20;

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each child's saves carry gold = run × kRun + the save's number, so the gold
// of a loaded save tells which save it was.
constexpr double kRun = 1e6;

// The child: plays the raid, saving every other frame, and reports the number
// of each save whose write has finished. Runs until it is killed.
[[noreturn]] void playAndSave(Game& game, int run, int report) {
  SaveData& save = *game.director->saveData;
  Player& player = *game.director->player;
  uint64_t told = 0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int frame = 0; std::chrono::steady_clock::now() < giveUp; ++frame) {
    game.update(1.0 / 60);
    if (frame % 2 == 0) {
      player.wallet->gold = run * kRun + static_cast<double>(save.saves + 1);
      save.save();
    }
    const uint64_t written = save.lastWritten();
    if (written != told && save.lastWriteOk()) {
      told = written;
      if (::write(report, &told, sizeof told) != sizeof told) _exit(3);
    }
  }
  _exit(0);
}

TEST(SaveKill, AKilledGameAlwaysRestartsFromItsLastFinishedSave) {
  // The saves go to a disk, beside the built game, not to the temporary folder: where that is a
  // memory file system (a tmpfs /tmp) a write is over before a kill can land in it.
  std::string pattern = (fs::path(MD_TEST_EXE).parent_path() / "md-kill-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;

  platform::AudioSystem audio;
  platform::TimerQueue timers{[] { return uint64_t{0}; }};
  platform::Application app;
  GameServices s;
  s.audio = &audio;
  s.timers = &timers;
  s.dataDir = dir.string();
  MyUtils::seed(5);
  auto game = Game::create(s, false, false, 800, 450);
  ASSERT_EQ(game->state, GameState::Init);
  // A full game: four geared heroes and a full inventory, in a raid. The
  // parent never saves: its writer's thread must not exist when it forks.
  Player& player = *game->director->player;
  for (const char* key : {"healer", "archer", "wizard"}) player.createHero(key);
  ScriptVerbs::Context c{app, *game, {}, {}};
  ScriptVerbs::find("gear")->run(c, {});
  ScriptVerbs::find("stock")->run(c, {});
  game->director->enterDungeon(1);
  ASSERT_EQ(game->director->saveData->saves, 0u);

  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> moment(0, 30000);  // microseconds
  double lastFinished = -1;
  int runsWithAFinishedSave = 0, killedMidWrite = 0;
  for (int run = 1; run <= kKills; ++run) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      playAndSave(*game, run, fds[1]);
    }
    ::close(fds[1]);
    // Every other run waits for a first finished write before its random
    // moment, so that however busy the machine is, many kills come after one.
    uint64_t number = 0, finished = 0;
    if (run % 2 == 0) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 5000) > 0 && ::read(fds[0], &number, sizeof number) == sizeof number) finished = number;
    }
    if (run % kRaceEvery == 0) {
      // A second game started on the folder while this one saves is refused and writes nothing there.
      const fs::path lock = dir / platform::DataLock::kFileName;
      const std::string holder = fileText(lock);
      const GameRun second = runGame("--headless --mute --progress 0 --ticks 30 --data-dir '" + dir.string() + "'");
      ASSERT_EQ(second.exitCode, 2) << "run " << run << ": " << second.output;
      ASSERT_NE(second.output.find("already running"), std::string::npos) << second.output;
      ASSERT_EQ(fileText(lock), holder);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(moment(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself in run " << run;
    while (::read(fds[0], &number, sizeof number) == sizeof number) finished = number;
    ::close(fds[0]);
    if (finished) {
      lastFinished = run * kRun + static_cast<double>(finished);
      ++runsWithAFinishedSave;
    }
    bool temporaryLeft = false;
    for (const auto& e : fs::directory_iterator(dir))
      temporaryLeft |= platform::KeyValueStore::isTemporaryName(SaveData::kStoreName, e.path().filename().string());
    killedMidWrite += temporaryLeft || !fs::exists(dir / "marrowdeep.json");

    // The restart: the store opens as the game opens it.
    auto store = platform::KeyValueStore::open(SaveData::kStoreName, dir);
    ASSERT_TRUE(store);
    for (const std::string& m : store->messages) {
      ASSERT_EQ(m.find("damaged"), std::string::npos) << "run " << run << ": " << m;
    }
    auto record = store->get(SaveData::kKey);
    if (lastFinished < 0 && !record) continue;
    ASSERT_TRUE(record) << "run " << run << ": no save after a finished one";
    const SaveRecord::Checked checked = SaveRecord::check(*record);
    ASSERT_TRUE(checked.isSave()) << "run " << run;
    ASSERT_TRUE(checked.faults.empty()) << "run " << run << ": " << checked.faults.front();
    ASSERT_EQ((*record)["inventory"].size(), 69u);
    ASSERT_EQ((*record)["heroes"], 4);
    ASSERT_GE((*record)["gold"].get<double>(), lastFinished) << "run " << run << ": an older save came back";
  }
  for (const auto& e : fs::directory_iterator(dir)) {
    EXPECT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos) << e.path();
  }
  // The kills landed where they matter: after finished saves and in the middle of writes.
  EXPECT_GT(runsWithAFinishedSave, kKills / 4);
  EXPECT_GT(killedMidWrite, kKills / 20);
  std::printf("kills %d, runs with a finished save %d, killed mid-write %d\n", kKills, runsWithAFinishedSave,
              killedMidWrite);
  // And the game itself starts from it.
  game.reset();
  game = Game::create(s, false, false, 800, 450);
  ASSERT_EQ(game->state, GameState::Init);
  EXPECT_GE(game->director->player->gold(), lastFinished);
  EXPECT_EQ(game->director->player->partySize(), 4);
  game.reset();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
