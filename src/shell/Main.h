#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/system/DataLock.h"
#include "platform/system/InterstitialAds.h"
#include "platform/system/OutputFile.h"
#include "platform/system/StopSignals.h"
#include "platform/system/TimerQueue.h"
#include "platform/system/UsageTracker.h"
#include "platform/system/WebOpener.h"
#include "shell/Game.h"
#include "shell/Options.h"
#include "shell/ScriptRunner.h"
#include "shell/ScriptVerbs.h"

class AwayCatchUp;
class Showcase;

// The program's entry: reads the command line, opens the window (or runs
// headless), fixes the virtual stage and starts the game.
class Main {
 public:
  static int run(int argc, char** argv);
  ~Main();

  // The exit code of a run whose final save failed.
  static constexpr int kSaveFailedCode = 3;

 private:
  explicit Main(const Options& options);

  // Answers --help, --version and --check-data; nothing when the game should start.
  static std::optional<int> answerWithoutPlaying(const Options& opt);

  // The steps of a run, in order; each start step returns an exit code on failure.
  int play();
  // --export-save and --import-save; nothing when neither is asked for.
  std::optional<int> transferSave();
  // Saves the game and, when asked to wait, waits until the save is on disk
  // (quitting); false when that write failed.
  bool saveNow(bool wait);
  // One game per data folder: a second one on the same folder stops here with exit code 2.
  std::optional<int> lockDataDir();
  std::optional<int> loadScript();
  void seedRandomness();
  std::optional<int> openDataDir();
  std::optional<int> openUsageLog();
  std::optional<int> openWindow();
  // The window's place from the last run, with the command line's size and full screen over it.
  std::optional<platform::WindowPlace> rememberedWindow() const;
  // Keeps where the window is now for the next run.
  void rememberWindow();
  std::filesystem::path windowFile() const;
  void startServices();
  // The phone setting: asked for, or this build's default unless the desktop was.
  bool mobileSetting() const;
  std::optional<int> startGame();
  void listenToSystem();
  // The time away: at the start from the save (or --away), and when the
  // window comes back after frames stood still in the background.
  void catchUpAtStart();
  void noteBackground();
  void catchUpInForeground();
  void startCatchUp(double awaySeconds, double playSeconds, bool autoRaid);
  int finish();
  // The run's exit code, told in a line when a signal stopped it or the final save failed.
  int exitCode(bool saved) const;

  // One frame: the script's input, the game's update, then the script's records.
  void frame(double dt);
  void runScriptInput();
  void runScriptOutput();
  ScriptVerbs::Context scriptContext();
  bool systemKey(platform::KeyCode key, bool down);
  void screenshot(const std::filesystem::path& path, platform::OutputFile::Mode mode);
  void dump(const std::filesystem::path& path);

  // Made in this order and gone in the reverse one: the game before the
  // services it runs on, the window last. The signal handlers come first so
  // that the window's library leaves them in place.
  platform::StopSignals stopSignals_;
  Options opt_;
  ScriptRunner script_;
  std::filesystem::path dataDir_;
  // Held until the game and its writes are gone.
  std::shared_ptr<platform::DataLock> dataLock_;
  platform::UsageTracker tracker_;
  platform::Application app_;
  platform::AudioSystem audio_;
  platform::TimerQueue timers_;
  platform::WebOpener web_;
  platform::InterstitialAds ads_;
  platform::ParticleSystem particles_;
  GameServices services_;
  std::shared_ptr<Game> game_;
  std::unique_ptr<Showcase> showcase_;
  std::unique_ptr<AwayCatchUp> away_;
  bool awayChecked_ = false;
  // When the window went to the background: the wall clock and the frame.
  double backgroundWall_ = 0;
  uint64_t backgroundTick_ = 0;

  uint64_t tick_ = 0;
  int failures_ = 0;
  std::vector<ScriptRunner::Command> after_;  // this tick's commands that act after the update
};
