/*
 * Builds the game and runs its frame. On desktop create() calls init() at once; on mobile update()
 * first steps through the splash states and calls init() from the last of them. init() loads the
 * assets, makes the layers, then the services and the director with its world, which hold pointers
 * to objects the game owns, so the order of building and of teardown matters. Once the state is
 * Init, each update() runs the director first, then the background, sound, camera, confirm dialog
 * and screen filter.
 */
#include "shell/Game.h"

#include "flow/Confirm.h"
#include "flow/Controls.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "platform/app/Application.h"
#include "platform/app/Resources.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/TouchEvent.h"
#include "platform/system/WebOpener.h"
#include "services/Camera.h"
#include "services/InputManager.h"
#include "services/SoundManager.h"
#include "shell/Bg.h"
#include "shell/Embed.h"
#include "shell/GameFeedback.h"
#include "core/ImagePool.h"
#include "core/MyUtils.h"
#include "core/PageAddress.h"
#include "world/LevelManager.h"
#include "world/World.h"

namespace {
// The dark of the outline baked into the fonts.
constexpr uint32_t kHudOutline = 0x0B0A0D;
}  // namespace

Game::Game(GameServices s, bool mobile, bool dbg) : isMobile(mobile), debug(dbg), services(s) {}

std::shared_ptr<Game> Game::create(GameServices services, bool isMobile, bool debug, float stageWidth,
                                   float stageHeight) {
  auto game = std::make_shared<Game>(services, isMobile, debug);
  // Must come before the rest: onResize() and the splash take their size from the stage, not from
  // the window.
  game->setStageSize(stageWidth, stageHeight);
  if (isMobile) {
    // init() is put off so that the splash can be seen first. If its picture does not load, the
    // states still run and only the image is absent.
    game->state = GameState::Splash;
    std::string why;
    auto picture = Embed::loadPicture("splash.png", Embed::kScreenDensity, &why);
    if (picture.valid()) {
      game->splash = platform::Image::create(picture);
      game->splash->name = "splash";
      game->splash->setWidth(stageWidth);
      // The width sets scaleX, and copying it keeps the picture's proportions.
      game->splash->scaleY = game->splash->scaleX;
      // A raw pointer, because a shared_ptr in the listener would form a cycle: the game owns the
      // splash, the splash owns the listener.
      Game* raw = game.get();
      game->splash->addEventListener(platform::TouchEvent::kType, [raw](platform::Event& e) {
        auto& touch = static_cast<platform::TouchEvent&>(e);
        if (touch.phase != platform::TouchPhase::Began) return;
        raw->openSponsor();
        e.stopPropagation();
      });
      game->addChild(game->splash);
    }
  } else {
    // Fills the viewport before init() builds the world that reads it. The director, input and
    // background do not exist yet, so nothing else is resized.
    game->onResize();
    if (!game->init()) game->state = GameState::Failed;
  }
  return game;
}

std::string Game::sponsorUrl() const {
  // `json` is set by init(), so during the splash, where a tap can already ask for the address, it
  // is still null.
  if (json) return PageAddress::find(*json, "SponsorUrl");
  // Before the build the data file has not been read yet: look the address up directly.
  return PageAddress::find(nlohmann::json::parse(platform::Resources::text("data.json"), nullptr, false), "SponsorUrl");
}

void Game::openSponsor() {
  std::string url = sponsorUrl();
  if (!url.empty() && services.web) services.web->open(url);
}

Game::~Game() {
  // The world goes before the services it uses.
  director.reset();
  bg.reset();
}

bool Game::frozen() const { return director && director->frozen(); }

void Game::setStageSize(float width, float height) {
  stageW_ = width;
  stageH_ = height;
}

void Game::stageKeys(std::function<void(platform::Event&)> listener) {
  // With an application the keys are heard on its stage; without one they must be dispatched to
  // the game object itself.
  if (services.app) {
    auto& stage = services.app->stage();
    stage.addEventListener(platform::KeyboardEvent::kDown, listener);
    stage.addEventListener(platform::KeyboardEvent::kUp, listener);
  } else {
    addEventListener(platform::KeyboardEvent::kDown, listener);
    addEventListener(platform::KeyboardEvent::kUp, listener);
  }
}

bool Game::init() {
  // Assets.
  embed = std::make_unique<Embed>(this);
  if (!embed->ok()) {
    // Copied out so that the caller can read the messages from the game once create() or update()
    // has left it in the Failed state.
    initErrors = embed->errors;
    return false;
  }
  // These point into `embed`, which must therefore stay in place as long as the world uses them.
  json = &embed->json;
  atlas = &embed->atlas;

  makeLayers();
  makeFloorLabel();
  makeServices();
  stackLayers();

  // The screen filter instances, built once.
  cacheFilter.clear();
  // Entry 0 is no effect and entry 9 the strongest: 9/70, about 0.129, for strength and a tenth of
  // that for split.
  for (int i = 0; i < 10; ++i) cacheFilter.push_back({i / 70.0f, i / 700.0f});
  appliedFilter = 0;

  // No quality step-down while the first frames settle.
  noQualityCheck = 30;

  // The director has opened the title screen.
  return true;
}

// Layers.
void Game::makeLayers() {
  // Layers carry no name: a touch on them is a touch on nothing in particular.
  auto make = [] { return std::make_shared<platform::Container>(); };
  layers.bg = make();
  layers.main = make();
  layers.tile = make();
  layers.tileHolder = make();
  layers.sprite = make();
  layers.particle = make();
  layers.shadow = make();
  layers.message = make();
  layers.tooltip = make();
  layers.ui = make();
  layers.dragged = make();
  layers.menu = make();
  layers.pause = make();
  layers.cursor = make();
}

// The floor label.
void Game::makeFloorLabel() {
  if (!debug) return;
  debugTxt = platform::TextField::create(300, 30, "", "AlwaysTogether24", 24, 0xFFFFFF);
  // Read over bright walls: the small font's own outline is thinner than the purse amount's.
  debugTxt->setOutline(kHudOutline, 0.6f);
  debugTxt->setHAlign(platform::HAlign::Left);
  debugTxt->setVAlign(platform::VAlign::Top);
  debugTxt->touchable = false;
  debugTxt->x = 14;
  // Under the tap-power panel and the auto-sell control.
  debugTxt->y = 180;
  layers.ui->addChild(debugTxt);
}

// Services, the world's presentation, and the director with its world.
void Game::makeServices() {
  // The pool, input and feedback must exist before worldSetup(), which hands their raw pointers to
  // the world. Input gets the world and controls afterwards through attach(), as neither exists
  // until the director is built.
  imagePool = std::make_unique<ImagePool>(atlas);
  input = std::make_unique<InputManager>(
      *this, [this](InputManager::KeyListener listener) { stageKeys(std::move(listener)); }, layers.ui);
  feedback_ = std::make_unique<GameFeedback>(*this);
  soundManager = std::make_unique<SoundManager>(services.audio, services.timers, soundEnabled);
  director = std::make_unique<Director>(worldSetup(), services.ads, services.dataDir);
  world = &director->world;
  confirm = &director->confirm;
  camera = std::make_unique<Camera>(*world, layers.main);
  input->attach(*world, *director->controls);
  bg = std::make_unique<Bg>(this);
}

World::Setup Game::worldSetup() const {
  World::Setup setup;
  setup.data = json;
  setup.content = &embed->content;
  setup.atlas = atlas;
  setup.particles = {embed->healConfig, embed->bloodConfig, embed->fireConfig};
  setup.images = imagePool.get();
  // The layers and viewport are passed by address, so a later resize reaches the world without a
  // new setup.
  setup.layers = &layers;
  setup.viewport = &viewport;
  setup.pointer = input.get();
  setup.feedback = feedback_.get();
  setup.isMobile = isMobile;
  return setup;
}

// Layers in their drawing order.
void Game::stackLayers() {
  addChild(layers.bg);
  addChild(layers.main);
  layers.main->addChild(layers.tile);
  // Index 0 keeps the tile grid beneath anything else placed in the tile layer.
  layers.tile->addChildAt(layers.tileHolder, 0);
  layers.main->addChild(layers.sprite);
  layers.main->addChild(layers.particle);
  layers.main->addChild(layers.shadow);
  layers.main->addChild(layers.message);
  layers.main->addChild(layers.tooltip);
  addChild(layers.ui);
  addChild(layers.dragged);
  addChild(layers.menu);
  addChild(layers.pause);
  addChild(layers.cursor);
}

void Game::onResize() {
  // The viewport is written first because the resize() calls below work from the new size. The
  // null tests let this run before init().
  viewport.width = stageW_;
  viewport.height = stageH_;
  if (director) director->resize();
  if (input) input->resize();
  if (bg) bg->resize();
}

// Moves one state per call: Splash sizes the picture, Splash2 only passes a frame, Splash3 does
// the long blocking init(). The two earlier updates give the splash a chance to be drawn before
// that. In the Init state the same method fades the splash out.
void Game::splashStep() {
  if (state == GameState::Splash) {
    onResize();
    if (splash) splash->setWidth(viewport.width), splash->scaleY = splash->scaleX;
    state = GameState::Splash2;
    return;
  }
  if (state == GameState::Splash2) {
    state = GameState::Splash3;
    return;
  }
  if (state == GameState::Splash3) {
    if (!init()) {
      if (splash) splash->removeFromParent();
      state = GameState::Failed;
      return;
    }
    if (splash) addChild(splash);  // lifted above everything built
    state = GameState::Init;
    return;
  }
  if (splash) {
    // Repeated every frame, so that children added since then do not cover the fading picture.
    if (splash->parent() == this) setChildIndex(splash.get(), numChildren() - 1);
    // Loses a tenth each update: from 1 it drops below 0.05 after 29 updates, about half a second
    // at 60 updates a second.
    splash->alpha *= 0.9f;
    if (splash->alpha < 0.05f) {
      splash->removeFromParent();
      splash.reset();
    }
  }
}

void Game::goLowQuality() {
  quality = Quality::Low;
  if (bg) bg->bgRojo->visible = false;
  // Tiles switch to opaque drawing; the tile grid reads `quality` for new tiles.
  for (const auto& tile : layers.tileHolder->children()) tile->blendMode = platform::BlendMode::None;
}

void Game::qualityCheck(double frameTime) {
  // While noQualityCheck is above 0 each update only counts it down, so init()'s 30 gives 30
  // updates without a test. Desktop never tests.
  if (isMobile && noQualityCheck <= 0) {
    // One frame strictly between 0.06 and 0.1 seconds is enough, such as 0.07. Longer ones, say a
    // 0.5 second stall, are ignored as they say little about drawing speed.
    if (frameTime > 0.06 && frameTime < 0.1 && quality == Quality::Medium) {
      goLowQuality();
      noQualityCheck = 10;
    }
  } else {
    --noQualityCheck;
  }
}

void Game::updateFloorLabel() {
  if (!debug || !debugTxt) return;
  std::string text;
  // In the base and on the title the text stays empty, which blanks the label.
  if (!director->inBase() && !director->onTitle()) {
    text = MyUtils::ordinal(director->levelManager->currentLevel) + " floor";
    if (director->player->reset > 0) text += " - " + MyUtils::ordinal(director->player->reset) + " reset";
  }
  // The text is rebuilt every update but set only when it differs.
  if (debugTxt->text() != text) debugTxt->setText(text);
}

void Game::screenFilterStep() {
  if (isMobile) return;
  // The filter is for windows wider than 480 and up to 1024 units, and only with the player's
  // shader setting on.
  bool wanted = viewport.width > 480 && viewport.width <= 1024 && director->player->shader;
  if (wanted) {
    // The clamp keeps the index within the ten built filters: a critTimer of 25 picks entry 9, and
    // 4 picks entry 4. An index below 0 means the filter was off, so it is picked anew.
    if (bg->critTimer > 0 || appliedFilter < 0) appliedFilter = std::clamp(bg->critTimer, 0, 9);
  } else {
    appliedFilter = -1;
  }
  if (services.app) {
    if (appliedFilter >= 0) {
      const ScreenFilter& f = cacheFilter[appliedFilter];
      services.app->setScreenFilter(true, f.strength, f.split);
    } else {
      services.app->setScreenFilter(false, 0, 0);
    }
  }
}

void Game::update(double frameTime) {
  if (state == GameState::Failed) return;
  // Until init() has succeeded the director and services are null, so nothing past this point may
  // run.
  if (state != GameState::Init) {
    splashStep();
    return;
  }
  if (firstLoopFrame_) {
    firstLoopFrame_ = false;
    // Has to be done here, as screenFilterStep() returns at once on mobile and would never switch
    // the filter off.
    if (isMobile) {
      appliedFilter = -1;
      if (services.app) services.app->setScreenFilter(false, 0, 0);
    }
  }
  splashStep();
  qualityCheck(frameTime);
  updateFloorLabel();
  // Counts updates, not seconds, and goes down before the director runs, so a sleep of 1 already
  // reads 0 in this update.
  if (director->sleep != 0) --director->sleep;
  director->update(frameTime);
  if (quality != Quality::Low) bg->update();
  // Follows the director, so music started in this update gets its first fade step at once.
  soundManager->update();
  camera->update();
  confirm->update();
  // Comes after bg->update(), so it reads the critical-hit strength as this frame left it.
  screenFilterStep();
}
