#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/Container.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "shell/GameState.h"
#include "shell/Quality.h"
#include "world/Layers.h"
#include "world/Viewport.h"
#include "world/World.h"

namespace platform {
class Application;
class AudioSystem;
class TimerQueue;
class WebOpener;
class UsageTracker;
class InterstitialAds;
class ParticleSystem;
class TextureAtlas;
class Event;
}  // namespace platform

class Embed;
class ImagePool;
class InputManager;
class Camera;
class SoundManager;
class Confirm;
class Director;
class Bg;
class GameFeedback;

// What the platform hands the game: the services it runs on.
struct GameServices {
  platform::Application* app = nullptr;
  platform::AudioSystem* audio = nullptr;
  platform::TimerQueue* timers = nullptr;
  platform::WebOpener* web = nullptr;
  platform::UsageTracker* tracker = nullptr;
  platform::InterstitialAds* ads = nullptr;
  platform::ParticleSystem* particles = nullptr;
  std::string dataDir;
};

// The root of the game: owns the shared services, the fourteen display layers,
// the world's context with its presentation, and the director, and runs the one
// per-frame update everything else hangs on.
class Game : public platform::Container {
 public:
  // One of the ten instances of the desktop screen filter.
  struct ScreenFilter {
    float strength, split;
  };

  Game(GameServices services, bool isMobile, bool debug);
  // Makes the game on a stage of the given size. The phone setting starts with
  // the splash picture and builds everything in its third frame; the desktop
  // setting builds at once (state Failed when an asset is broken).
  static std::shared_ptr<Game> create(GameServices services, bool isMobile, bool debug, float stageWidth,
                                      float stageHeight);
  ~Game() override;

  // Build settings.
  const bool isMobile;
  const bool debug;

  GameServices services;
  GameState state = GameState::Init;
  Viewport viewport;
  bool soundEnabled = true;
  // The time away is being played: no effect sounds (and no particles: see ParticleSystem::hold).
  bool catchingUp = false;
  // The welcome-back summary of this session (null when none was shown), for the dump.
  nlohmann::json awayReport;
  Quality quality = Quality::Medium;
  int32_t noQualityCheck = 0;

  // The game data, read only once loaded (the loader keeps the only writable copy).
  const nlohmann::json* json = nullptr;
  const platform::TextureAtlas* atlas = nullptr;

  std::unique_ptr<Embed> embed;
  std::unique_ptr<ImagePool> imagePool;
  std::unique_ptr<InputManager> input;
  std::unique_ptr<Camera> camera;
  std::unique_ptr<SoundManager> soundManager;
  std::unique_ptr<Director> director;
  // The director's world context and yes/no question.
  World* world = nullptr;
  Confirm* confirm = nullptr;
  std::unique_ptr<Bg> bg;

  std::shared_ptr<platform::TextField> debugTxt;
  std::vector<ScreenFilter> cacheFilter;
  int appliedFilter = -1;  // index into cacheFilter, -1 when none
  std::shared_ptr<platform::Image> splash;

  Layers layers;

  // Set when init() found broken or missing assets; the game cannot run.
  std::vector<std::string> initErrors;

  // Builds everything; returns false (with initErrors) when an asset is broken.
  bool init();
  void update(double frameTime);
  void onResize();
  // Whether the world stands still (a hit's weight, a hero joining).
  bool frozen() const;
  // Listens for key events (they arrive at the stage, above the root).
  void stageKeys(std::function<void(platform::Event&)> listener);
  // The sponsor's page, from the data file; empty when it names no real page.
  std::string sponsorUrl() const;
  void openSponsor();
  // Reads the stage size after a resize; called by Main.
  void setStageSize(float width, float height);

 private:
  // The world's presentation, lent to the world's context.
  std::unique_ptr<GameFeedback> feedback_;

  // The steps of init() after the assets, in order.
  void makeLayers();
  void makeFloorLabel();
  // The services and the director with its world.
  void makeServices();
  // What the game lends the world.
  World::Setup worldSetup() const;
  void stackLayers();
  void splashStep();
  void qualityCheck(double frameTime);
  void updateFloorLabel();
  void screenFilterStep();
  void goLowQuality();
  bool firstLoopFrame_ = true;
  float stageW_ = 800, stageH_ = 450;
};
