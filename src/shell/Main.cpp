#include "shell/Main.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "actors/Hero.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "flow/SaveData.h"
#include "platform/app/SdlMessageBox.h"
#include "platform/system/DataDir.h"
#include "platform/system/MessageText.h"
#include "platform/system/RandomStream.h"
#include "platform/system/SdlUrlLauncher.h"
#include "flow/AwayClock.h"
#include "shell/AwayCatchUp.h"
#include "shell/Embed.h"
#include "core/MyUtils.h"
#include "shell/SaveBackup.h"
#include "shell/Showcase.h"
#include "shell/StateDump.h"
#include "world/DataChecker.h"
#include "world/LevelManager.h"

namespace {

void progressLine(const Game& game, uint64_t tick) {
  const Director* d = game.director.get();
  std::string where = "-";
  if (d && d->state == DirectorState::Dungeon) {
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
              d ? name(d->state) : name(game.state), where.c_str(), MyUtils::ezNum(gold).c_str(), gold, alive, party);
  std::fflush(stdout);
}

std::string timestamp() {
  std::time_t t = std::time(nullptr);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", std::localtime(&t));
  return buf;
}

// The first free screenshot name of this second in dir: marrowdeep-<time>.png,
// then marrowdeep-<time>-2.png and so on.
std::filesystem::path freeScreenshotName(const std::filesystem::path& dir) {
  const std::string stem = "marrowdeep-" + timestamp();
  std::filesystem::path path = dir / (stem + ".png");
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(path, ec)); ++n) {
    path = dir / (stem + "-" + std::to_string(n) + ".png");
  }
  return path;
}

void printError(const std::string& message) {
  std::fprintf(stderr, "marrowdeep: %s\n", platform::MessageText::line(message).c_str());
}

}  // namespace

int Main::run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options opt;
  std::string error;
  if (!Options::parse(args, opt, error)) {
    printError(error);
    return 2;
  }
  if (auto code = answerWithoutPlaying(opt)) return *code;
  Main main(opt);
  return main.play();
}

Main::Main(const Options& options) : opt_(options) {}

Main::~Main() = default;

std::optional<int> Main::answerWithoutPlaying(const Options& opt) {
  if (opt.help) {
    std::fputs(Options::usage().c_str(), stdout);
    return 0;
  }
  if (opt.version) {
    std::printf("marrowdeep %s\n", MD_VERSION);
    return 0;
  }
  if (opt.checkData) return DataChecker::commandLine(opt.checkDataFile);
  return std::nullopt;
}

int Main::play() {
  if (auto code = loadScript()) return *code;
  seedRandomness();
  if (auto code = openDataDir()) return *code;
  if (auto code = lockDataDir()) return *code;
  if (auto code = transferSave()) return *code;
  if (auto code = openUsageLog()) return *code;
  // The pictures decode while the window opens.
  Embed::prefetch(mobileSetting() ? std::vector<std::string>{"splash.png", "atlas.png", "bg.png", "bgr.png"}
                                  : std::vector<std::string>{"atlas.png", "bg.png", "bgr.png"});
  if (auto code = openWindow()) return *code;
  startServices();
  if (auto code = startGame()) return *code;
  listenToSystem();
  app_.onFrame = [this](double dt) { frame(dt); };
  app_.run();
  return finish();
}

std::optional<int> Main::loadScript() {
  std::string error;
  if (opt_.script && !script_.load(*opt_.script, error)) {
    printError(error);
    return 2;
  }
  return std::nullopt;
}

void Main::seedRandomness() {
  // Two streams: the game's, and the cosmetic one for what is only seen or
  // heard; --seed fixes both, otherwise each seeds itself from the system.
  if (!opt_.seed) return;
  MyUtils::seed(*opt_.seed);
  platform::RandomStream::cosmetic().seed(*opt_.seed ^ 0x9E3779B97F4A7C15ull);
}

std::optional<int> Main::openDataDir() {
  std::optional<std::filesystem::path> dirOverride;
  if (opt_.dataDir) dirOverride = *opt_.dataDir;
  std::string dirError;
  dataDir_ = platform::DataDir::resolve(dirOverride, &dirError);
  if (dataDir_.empty()) {
    printError("cannot use the data folder: " + dirError);
    return 1;
  }
  if (!dirOverride) {
    if (std::string note = platform::DataDir::ignoredXdgNote(dataDir_); !note.empty()) printError(note);
  }
  return std::nullopt;
}

std::optional<int> Main::lockDataDir() {
  // An export only reads, and a game may run beside it.
  if (opt_.exportSave) return std::nullopt;
  platform::DataLock::Result lock = platform::DataLock::take(dataDir_);
  if (lock.outcome == platform::DataLock::Outcome::Taken) {
    dataLock_ = std::move(lock.lock);
    return std::nullopt;
  }
  if (lock.outcome == platform::DataLock::Outcome::Failed) {
    // A folder on a file system without locks still plays; the player is
    // warned. A folder the game cannot write is not saved to at all (the store
    // says so), so no second copy could clobber anything there.
    if (::access(dataDir_.c_str(), W_OK | X_OK) == 0)
      printError(lock.message + "; a second copy of the game on this folder would not be stopped");
    return std::nullopt;
  }
  printError(opt_.importSave ? "cannot import while " + lock.message : lock.message);
  // Started from a menu there is no terminal to read the line in.
  if (!opt_.headless && !opt_.script && !opt_.importSave) {
    platform::sdlShowStartError("Marrowdeep is already running",
                                "Marrowdeep is already running on this data folder (" + dataDir_.string() +
                                    ").\n\nSwitch to the game that is open, or close it first.");
  }
  return 2;
}

std::optional<int> Main::transferSave() {
  if (!opt_.exportSave && !opt_.importSave) return std::nullopt;
  std::string message;
  const int code = opt_.exportSave ? SaveBackup::exportTo(dataDir_, *opt_.exportSave, &message)
                                   : SaveBackup::importFrom(dataDir_, *opt_.importSave, &message);
  if (code == 0) {
    std::printf("%s\n", platform::MessageText::line(message).c_str());
  } else {
    printError(message);
  }
  return code;
}

bool Main::saveNow(bool wait) {
  if (!game_ || showcase_ || game_->state != GameState::Init || !game_->director) return true;
  SaveData& save = *game_->director->saveData;
  save.save();
  if (!wait) return true;
  save.finishWrites();
  return save.lastWriteOk();
}

std::optional<int> Main::openUsageLog() {
  std::string why;
  if (opt_.usageLog && !tracker_.setLogFile(*opt_.usageLog, &why)) {
    printError("cannot write the usage log " + platform::MessageText::quote(*opt_.usageLog) + ": " + why);
    return 1;
  }
  return std::nullopt;
}

std::optional<int> Main::openWindow() {
  platform::AppConfig config;
  config.headless = opt_.headless;
  config.width = opt_.width;
  config.height = opt_.height;
  config.fullscreen = opt_.fullscreen;
  config.fixedStep = opt_.headless || opt_.seed.has_value() || opt_.script.has_value();
  if (!opt_.headless) config.place = rememberedWindow();
  std::string error;
  if (!app_.init(config, &error)) {
    printError(error + " (try --headless)");
    return 1;
  }
  return std::nullopt;
}

void Main::startServices() {
  audio_.init(!opt_.mute && !opt_.headless);
  // Scripted and headless runs open no browser: the address is only recorded.
  if (!app_.headless() && !opt_.script) web_.launcher = platform::sdlOpenUrl;
  services_.app = &app_;
  services_.audio = &audio_;
  services_.timers = &timers_;
  services_.web = &web_;
  services_.tracker = &tracker_;
  services_.ads = &ads_;
  services_.particles = &particles_;
  services_.dataDir = dataDir_.string();
}

bool Main::mobileSetting() const { return opt_.mobile || (MD_MOBILE_DEFAULT && !opt_.desktop); }

std::optional<int> Main::startGame() {
  platform::Stage& stage = app_.stage();
  // The showcase goes first, so that its draws are the same whatever the game does at its start.
  if (opt_.showcase) {
    showcase_ = std::make_unique<Showcase>(stage.stageWidth, stage.stageHeight);
    for (const auto& e : showcase_->errors()) std::fprintf(stderr, "marrowdeep: %s\n", e.c_str());
    if (!showcase_->errors().empty()) return 1;
  }
  const bool mobile = mobileSetting();
  game_ = Game::create(services_, mobile, MD_DEBUG_DEFAULT, stage.stageWidth, stage.stageHeight);
  if (game_->state == GameState::Failed) {
    for (const auto& e : game_->initErrors) printError(e);
    return 1;
  }
  // The window's renderer takes the big pictures now (on the desktop; the phone loads
  // them after its splash), the red backdrop too while it is still hidden, so that no
  // decoded copy of them stays in memory until they are first drawn.
  if (game_->embed) {
    for (const auto& picture : game_->embed->pictures()) app_.preload(picture);
  }
  // The showcase is shown instead of the game, which then neither draws nor runs.
  stage.addChild(showcase_ ? showcase_->scene : game_);
  if (!mobile && !showcase_) app_.setSystemCursorVisible(false);
  return std::nullopt;
}

void Main::listenToSystem() {
  app_.onStageResize = [this] {
    game_->setStageSize(app_.stage().stageWidth, app_.stage().stageHeight);
    if (game_->state == GameState::Init) game_->onResize();
    if (showcase_) showcase_->resize(app_.stage().stageWidth, app_.stage().stageHeight);
  };
  app_.onSystemKey = [this](platform::KeyCode key, bool down) { return systemKey(key, down); };
  app_.betweenFrames = [this] { timers_.poll(); };
  app_.onBackground = [this] {
    saveNow(false);
    noteBackground();
  };
  app_.onForeground = [this] { catchUpInForeground(); };
}

std::filesystem::path Main::windowFile() const { return dataDir_ / "window.json"; }

std::optional<platform::WindowPlace> Main::rememberedWindow() const {
  std::string message;
  auto place = platform::WindowPlace::load(windowFile(), message);
  if (!message.empty()) printError(message);
  if (!place) return std::nullopt;
  if (opt_.windowGiven) {
    place->width = opt_.width;
    place->height = opt_.height;
    place->fullscreen = false;
  }
  if (opt_.fullscreen) place->fullscreen = true;
  return place;
}

void Main::rememberWindow() {
  auto place = app_.windowPlace();
  std::string error;
  if (place && !place->save(windowFile(), error)) printError("cannot keep the window's place: " + error);
}

int Main::finish() {
  // Nothing sounds after the last frame; the device is left for the process's end to close.
  audio_.shutdownForExit();
  // However the run ends (the window closed, a signal, a script's quit, the
  // last tick), the game is saved and the save is on disk before the exit.
  const bool saved = saveNow(true);
  rememberWindow();
  showcase_.reset();
  tracker_.setLogFile({});
  app_.stage().removeChildren();
  const int code = exitCode(saved);
  // The run's files are written: a stop signal from now on ends the program at once, with this code.
  platform::StopSignals::release(code);
  return code;
}

int Main::exitCode(bool saved) const {
  const int signal = platform::StopSignals::received();
  if (signal) {
    printError(std::string("stopped by ") + platform::StopSignals::name(signal) + " at tick " + std::to_string(tick_));
  }
  if (!saved) {
    // Whoever started the game must not take this run's progress for kept.
    printError("the game could not be saved before quitting; the last save that reached the disk is kept");
    return kSaveFailedCode;
  }
  // As a shell reports a program that a signal ended.
  if (signal) return 128 + signal;
  return failures_ ? 1 : 0;
}

bool Main::systemKey(platform::KeyCode key, bool down) {
  // The welcome-back screen takes no keys, and the game behind it none either.
  if (away_ && away_->open() && key != platform::KeyCode::F11 && key != platform::KeyCode::F12) return true;
  if (key == platform::KeyCode::F11) {
    if (down) app_.toggleFullscreen();
    return true;
  }
  if (key == platform::KeyCode::F12) {
    if (down) {
      auto dir = dataDir_ / "screenshots";
      std::error_code ec;
      std::filesystem::create_directories(dir, ec);
      // Names have one-second steps: a second picture in the same second gets the next free name.
      screenshot(freeScreenshotName(dir), platform::OutputFile::Mode::NewOnly);
    }
    return true;
  }
  return false;
}

void Main::catchUpAtStart() {
  // The phone's splash builds the game a few frames on: the time away waits for it.
  if (!showcase_ && (game_->state == GameState::Splash || game_->state == GameState::Splash2 ||
                     game_->state == GameState::Splash3))
    return;
  awayChecked_ = true;
  if (showcase_ || game_->state != GameState::Init || !game_->director || !game_->json) return;
  Director& director = *game_->director;
  const AwayClock& clock = director.player->awayClock;
  const double limit = AwayCatchUp::limitSeconds(*game_->json);
  const AwayClock::Gap gap =
      opt_.away ? AwayClock::given(static_cast<double>(*opt_.away), limit)
                : AwayClock::between(clock.leftAt, AwayClock::wallNow(), limit, AwayCatchUp::minimumSeconds(*game_->json));
  if (!gap.line.empty()) director.saveData->tell(gap.line);
  if (gap.plays()) startCatchUp(gap.away, gap.played, clock.autoRaid);
}

void Main::noteBackground() {
  backgroundWall_ = AwayClock::wallNow();
  backgroundTick_ = tick_;
}

// A window in the background goes on playing; what its frames did not play
// (the machine slept, the system held the game) is played now.
void Main::catchUpInForeground() {
  if (backgroundWall_ <= 0 || (away_ && away_->open()) || showcase_ || game_->state != GameState::Init) return;
  Director& director = *game_->director;
  const double ranFor = static_cast<double>(tick_ - backgroundTick_) / AwaySummary::kTicksPerSecond;
  const double limit = AwayCatchUp::limitSeconds(*game_->json);
  const AwayClock::Gap gap = AwayClock::between(backgroundWall_ + ranFor, AwayClock::wallNow(), limit,
                                                AwayCatchUp::minimumSeconds(*game_->json));
  backgroundWall_ = 0;
  // A paused game stands still however long it is left.
  if (!gap.plays() || director.paused()) return;
  startCatchUp(gap.away, gap.played, director.player->autoRaid);
}

void Main::startCatchUp(double awaySeconds, double playSeconds, bool autoRaid) {
  AwayCatchUp::Plan plan{awaySeconds, playSeconds, autoRaid};
  away_ = std::make_unique<AwayCatchUp>(*game_, plan,
                                        app_.headless() ? AwayCatchUp::Pace::Headless : AwayCatchUp::Pace::Window);
}

void Main::frame(double dt) {
  if (!awayChecked_) catchUpAtStart();
  runScriptInput();
  if (away_ && away_->open()) {
    // The game waits for the welcome-back screen; headless without a script nobody reads the summary.
    away_->frame();
    if (app_.headless() && !opt_.script && !away_->playing()) away_->close();
  } else {
    if (!showcase_) game_->update(dt);
    particles_.advanceTime(dt);
  }
  runScriptOutput();
  ++tick_;
  if (app_.headless() && opt_.progressEvery > 0 && tick_ % opt_.progressEvery == 0) progressLine(*game_, tick_);
  if (opt_.ticks && tick_ >= *opt_.ticks) app_.quit();
  if (platform::StopSignals::received()) app_.quit();
}

ScriptVerbs::Context Main::scriptContext() {
  return {app_, *game_, [this](const std::filesystem::path& p) { screenshot(p, platform::OutputFile::Mode::Replace); },
          [this](const std::filesystem::path& p) { dump(p); },
          [this](uint64_t ticks, std::string_view verb, std::vector<std::string> args) {
            ScriptRunner::Command c;
            c.tick = tick_ + ticks;
            c.verb = std::string(verb);
            c.args = std::move(args);
            script_.later(std::move(c));
          }};
}

void Main::runScriptInput() {
  after_.clear();
  ScriptVerbs::Context context = scriptContext();
  script_.runDue(tick_, [&](const ScriptRunner::Command& c) {
    const ScriptVerbs::Verb* verb = ScriptVerbs::find(c.verb);
    if (verb->when == ScriptVerbs::When::BeforeUpdate) {
      verb->run(context, c.args);
    } else {
      after_.push_back(c);
    }
  });
}

void Main::runScriptOutput() {
  ScriptVerbs::Context context = scriptContext();
  for (const auto& c : after_) ScriptVerbs::find(c.verb)->run(context, c.args);
}

void Main::screenshot(const std::filesystem::path& path, platform::OutputFile::Mode mode) {
  std::string why;
  if (app_.screenshot(path, mode, &why)) {
    std::printf("screenshot %s\n", path.string().c_str());
    std::fflush(stdout);  // for whoever waits for the picture
  } else {
    printError("screenshot " + platform::MessageText::quote(path.string()) + " failed: " + why);
    ++failures_;
  }
}

void Main::dump(const std::filesystem::path& path) {
  const std::string text = StateDump::build(*game_, tick_).dump(2) + "\n";
  std::string why;
  if (!platform::OutputFile::write(path, text, platform::OutputFile::Mode::Replace, &why)) {
    printError("cannot write the dump: " + why);
    ++failures_;
  }
}
