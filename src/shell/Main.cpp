#include "shell/Main.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

#include "actors/Hero.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/system/DataDir.h"
#include "platform/system/InterstitialAds.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/system/SdlUrlLauncher.h"
#include "platform/system/TimerQueue.h"
#include "platform/system/UsageTracker.h"
#include "platform/system/WebOpener.h"
#include "shell/Game.h"
#include "shell/MyUtils.h"
#include "shell/Options.h"
#include "shell/ScriptRunner.h"
#include "shell/Showcase.h"
#include "shell/StateDump.h"
#include "world/DataChecker.h"
#include "world/LevelManager.h"
#include "world/Room.h"
#include "world/SpriteEntityManager.h"

#include <algorithm>

namespace {

void progressLine(const Game& game, uint64_t tick) {
  const Director* d = game.director.get();
  std::string where = "-";
  if (d && d->state == "dungeon") {
    where = std::to_string(d->levelManager->currentDungeonIndex) + ":" + std::to_string(d->levelManager->currentLevel);
  }
  int alive = 0, party = 0;
  if (d) {
    party = d->player->partySize();
    for (const auto& h : d->player->heroes) alive += h->alive();
  }
  // The purse as the HUD shows it, then the exact amount for scripts that add it up.
  const double gold = d ? d->player->gold() : 0;
  std::printf("tick %llu  state %s  floor %s  gold %s (%.0f)  party %d/%d\n", static_cast<unsigned long long>(tick),
              d ? d->state.c_str() : game.state.c_str(), where.c_str(), MyUtils::ezNum(gold).c_str(), gold, alive,
              party);
  std::fflush(stdout);
}

// What the script's tapenemy and taphero verbs touch: the shown living enemy
// nearest the first living hero, or the living hero with the smallest share of life.
std::shared_ptr<Actor> scriptTarget(const Game& game, bool hero) {
  const Director* d = game.director.get();
  if (!d || d->state != "dungeon") return nullptr;
  std::shared_ptr<Actor> best;
  double bestScore = 0;
  if (hero) {
    for (const auto& h : d->player->heroes) {
      if (!h->alive() || h->life >= h->lifeMax) continue;
      const double share = static_cast<double>(h->life) / h->lifeMax;
      if (!best || share < bestScore) best = h, bestScore = share;
    }
    return best;
  }
  const std::shared_ptr<Hero> first = d->player->firstLivingHero();
  if (!first) return nullptr;
  for (const auto& e : d->spriteEntityManager->enemies) {
    auto a = std::dynamic_pointer_cast<Actor>(e);
    if (!a || !a->alive() || !a->image || !a->image->visible || !a->image->parent()) continue;
    const double dist = first->getDistTo(*a);
    if (!best || dist < bestScore) best = a, bestScore = dist;
  }
  return best;
}

std::string timestamp() {
  std::time_t t = std::time(nullptr);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", std::localtime(&t));
  return buf;
}

}  // namespace

int Main::run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options opt;
  std::string error;
  if (!Options::parse(args, opt, error)) {
    std::fprintf(stderr, "marrowdeep: %s\n", error.c_str());
    return 2;
  }
  if (opt.help) {
    std::fputs(Options::usage().c_str(), stdout);
    return 0;
  }
  if (opt.version) {
    std::printf("marrowdeep %s\n", MD_VERSION);
    return 0;
  }
  if (opt.checkData) return DataChecker::commandLine(opt.checkDataFile);

  ScriptRunner script;
  if (opt.script && !script.load(*opt.script, error)) {
    std::fprintf(stderr, "marrowdeep: %s\n", error.c_str());
    return 2;
  }

  // Randomness: one generator for the game, one for cosmetics; --seed fixes both.
  uint64_t cosmeticSeed = std::random_device{}();
  if (opt.seed) {
    MyUtils::seed(*opt.seed);
    cosmeticSeed = *opt.seed ^ 0x9E3779B97F4A7C15ull;
  }
  platform::ParticleSystem::seed(cosmeticSeed);

  std::optional<std::filesystem::path> dirOverride;
  if (opt.dataDir) dirOverride = *opt.dataDir;
  std::string dirError;
  std::filesystem::path dataDir = platform::DataDir::resolve(dirOverride, &dirError);
  if (dataDir.empty()) {
    std::fprintf(stderr, "marrowdeep: cannot use the data folder: %s\n", dirError.c_str());
    return 1;
  }

  platform::UsageTracker tracker;
  if (opt.usageLog && !tracker.setLogFile(*opt.usageLog)) {
    std::fprintf(stderr, "marrowdeep: cannot write the usage log '%s'\n", opt.usageLog->c_str());
    return 1;
  }

  platform::AppConfig config;
  config.headless = opt.headless;
  config.width = opt.width;
  config.height = opt.height;
  config.fullscreen = opt.fullscreen;
  config.fixedStep = opt.headless || opt.seed.has_value() || opt.script.has_value();
  platform::Application app;
  if (!app.init(config, &error)) {
    std::fprintf(stderr, "marrowdeep: %s (try --headless)\n", error.c_str());
    return 1;
  }

  platform::AudioSystem audio;
  audio.init(!opt.mute && !opt.headless);
  platform::TimerQueue timers;
  platform::WebOpener web;
  if (!app.headless()) web.launcher = platform::sdlOpenUrl;
  platform::InterstitialAds ads;
  platform::ParticleSystem particles;

  GameServices services;
  services.app = &app;
  services.audio = &audio;
  services.timers = &timers;
  services.web = &web;
  services.tracker = &tracker;
  services.ads = &ads;
  services.particles = &particles;
  services.dataDir = dataDir.string();

  bool mobile = opt.mobile || (MD_MOBILE_DEFAULT && !opt.desktop);
  auto game = Game::create(services, mobile, MD_DEBUG_DEFAULT, app.stage().stageWidth, app.stage().stageHeight);
  app.stage().addChild(game);
  if (game->state == "failed") {
    for (const auto& e : game->initErrors) std::fprintf(stderr, "marrowdeep: %s\n", e.c_str());
    return 1;
  }
  if (!mobile) app.setSystemCursorVisible(false);
  std::unique_ptr<Showcase> showcase;
  if (opt.showcase) showcase = std::make_unique<Showcase>(game.get());

  uint64_t tick = 0;
  int failures = 0;
  auto screenshot = [&](const std::filesystem::path& path) {
    std::string why;
    if (app.screenshot(path, &why)) {
      std::printf("screenshot %s\n", path.string().c_str());
    } else {
      std::fprintf(stderr, "marrowdeep: screenshot %s failed: %s\n", path.string().c_str(), why.c_str());
      ++failures;
    }
  };
  auto dump = [&](const std::filesystem::path& path) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << StateDump::build(*game, tick).dump(2) << "\n";
    if (!f) {
      std::fprintf(stderr, "marrowdeep: cannot write the dump '%s'\n", path.string().c_str());
      ++failures;
    }
  };

  app.onStageResize = [&] {
    game->setStageSize(app.stage().stageWidth, app.stage().stageHeight);
    if (game->state == "init") game->onResize();
  };
  app.onSystemKey = [&](int code, bool down) {
    if (code == 122) {  // F11
      if (down) app.toggleFullscreen();
      return true;
    }
    if (code == 123) {  // F12
      if (down) {
        auto dir = dataDir / "screenshots";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        screenshot(dir / ("marrowdeep-" + timestamp() + ".png"));
      }
      return true;
    }
    return false;
  };
  app.betweenFrames = [&] { timers.poll(); };

  std::vector<ScriptRunner::Command> after;
  app.onFrame = [&](double dt) {
    after.clear();
    script.runDue(tick, [&](const ScriptRunner::Command& c) {
      auto& stage = app.stage();
      auto num = [&](size_t i) { return std::stof(c.args[i]); };
      if (c.verb == "tap") {
        stage.touch(platform::TouchPhase::Began, num(0), num(1));
        stage.touch(platform::TouchPhase::Ended, num(0), num(1));
      } else if (c.verb == "down") {
        stage.touch(platform::TouchPhase::Began, num(0), num(1));
      } else if (c.verb == "move") {
        stage.touch(platform::TouchPhase::Moved, num(0), num(1));
      } else if (c.verb == "up") {
        stage.touch(platform::TouchPhase::Ended, num(0), num(1));
      } else if (c.verb == "hover") {
        stage.touch(platform::TouchPhase::Hover, num(0), num(1));
      } else if (c.verb == "tapcell") {
        platform::Point p{32 * num(0) + 16, 32 * num(1) + 16};
        if (game->layers.main) p = game->layers.main->localToGlobal(p);
        stage.touch(platform::TouchPhase::Began, p.x, p.y);
        stage.touch(platform::TouchPhase::Ended, p.x, p.y);
      } else if (c.verb == "tapenemy" || c.verb == "taphero") {
        // A player's tap: on the shown enemy nearest the party, or on the most hurt hero.
        if (auto target = scriptTarget(*game, c.verb == "taphero")) {
          platform::Point p = game->layers.sprite->localToGlobal(target->bodyCentre());
          stage.touch(platform::TouchPhase::Began, p.x, p.y);
          stage.touch(platform::TouchPhase::Ended, p.x, p.y);
        }
      } else if (c.verb == "key" || c.verb == "keydown" || c.verb == "keyup") {
        int code = ScriptRunner::keyCode(c.args[0]);
        if (c.verb != "keyup") app.onKey(true, code, false);
        if (c.verb != "keydown") app.onKey(false, code, false);
      } else if (c.verb == "enter") {
        if (game->director) game->director->enterDungeon(std::clamp(static_cast<int>(num(0)), 0, 7));
      } else if (c.verb == "nextfloor") {
        if (game->director) game->director->nextLevel();
      } else if (c.verb == "openrooms") {
        if (game->director) {
          for (auto& room : game->director->levelManager->roomList) room->open();
        }
      } else {
        after.push_back(c);
      }
    });
    game->update(dt);
    particles.advanceTime(dt);
    for (const auto& c : after) {
      if (c.verb == "screenshot") screenshot(c.args[0]);
      if (c.verb == "dump") dump(c.args[0]);
      if (c.verb == "quit") app.quit();
    }
    ++tick;
    if (app.headless() && opt.progressEvery > 0 && tick % opt.progressEvery == 0) progressLine(*game, tick);
    if (opt.ticks && tick >= *opt.ticks) app.quit();
  };

  app.run();
  showcase.reset();
  tracker.setLogFile({});
  app.stage().removeChildren();
  return failures ? 1 : 0;
}
