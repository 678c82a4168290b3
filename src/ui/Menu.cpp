#include "ui/Menu.h"

#include <cmath>
#include <utility>

#include "actors/Party.h"
#include "platform/display/Container.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/display/TouchEvent.h"
#include "core/ImagePool.h"
#include "core/MyUtils.h"
#include "core/PageAddress.h"
#include "ui/Cursor.h"
#include "ui/InterfaceHooks.h"
#include "ui/StatisticsPanel.h"
#include "world/Feedback.h"
#include "world/Layers.h"
#include "world/LevelManager.h"
#include "world/Viewport.h"
#include "world/World.h"
#include "world/WorldFlow.h"

namespace {

float pictureWidth(const platform::Image& p) { return p.localBounds().width; }
float pictureHeight(const platform::Image& p) { return p.localBounds().height; }

// Eases `value` a share of the way to `target`.
void ease(float& value, double target, double share) { value += static_cast<float>((target - value) * share); }

constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000;
// Where the option buttons' pictures have their lamp: its centre's distance from the right end.
constexpr float kLampFromRight = 15;

}  // namespace

Menu::Menu(World& context, InterfaceHooks& requests, Cursor* glove) : world(context), hooks(requests), cursor(glove) {
  const Layers& layers = world.layers();
  holder = std::make_shared<platform::Container>();
  layers.menu->addChild(holder);
  sponsor = picture("sponsor", holder);
  title = picture("title", holder);
  tap = picture("tap", holder);
  moreGames = picture("moreGames", holder);
  storeAndroid = picture("storeAndroid", holder);
  storeIos = picture("storeIos", holder);
  sponsor->pivotX = pictureWidth(*sponsor) / 2;
  sponsor->pivotY = pictureHeight(*sponsor) / 2;
  sponsor->y = world.viewport().height / 2.0f;
  title->pivotX = pictureWidth(*title) / 2;
  title->pivotY = pictureHeight(*title) / 2;
  title->y = 120;
  title->setScale(0.5f);
  title->touchable = false;
  tap->y = 200;
  tap->touchable = false;
  for (auto* p : {&sponsor, &title, &tap, &moreGames}) (*p)->alpha = 0;
  moreGames->name = "titleMoreGames";
  storeAndroid->name = "storeAndroid";
  storeIos->name = "storeIos";
  // A button that would open no real page is not shown (nor pressed).
  const nlohmann::json& data = world.data();
  moreGames->visible = !PageAddress::find(data, "SponsorUrl").empty();
  storeAndroid->visible = !PageAddress::find(data, "androidUrl").empty();
  storeIos->visible = !PageAddress::find(data, "iosUrl").empty();
  layoutTitle();

  // The pause layer shows and takes touches from the moment the game pauses
  // (see the director); its buttons take them once the screen is laid out.
  pauseCatcher = platform::TextField::create(world.viewport().width, world.viewport().height);
  layers.pause->addChild(pauseCatcher);
  pauseHolder = std::make_shared<platform::Container>();
  pauseHolder->touchable = false;
  layers.pause->addChild(pauseHolder);
  layers.pause->visible = false;
  layers.pause->alpha = 0;
  sponsorPause = picture("sponsor", pauseHolder);
  exitBtn = picture("exit", pauseHolder);
  if (!world.isMobile()) shaderBtn = picture("shader", pauseHolder);
  screenshakeBtn = picture("screenshake", pauseHolder);
  inventoryPauseBtn = picture("inventoryPause", pauseHolder);
  for (auto [button, lamp] : {std::pair{&shaderBtn, &shaderLamp}, std::pair{&screenshakeBtn, &screenshakeLamp},
                              std::pair{&inventoryPauseBtn, &inventoryPauseLamp}}) {
    if (!*button) continue;
    *lamp = picture("optionLamp", pauseHolder);
    (*lamp)->touchable = false;
  }
  tapPause = picture("tap", pauseHolder);
  tapPause->touchable = false;
  deleteBtn = picture("delete", pauseHolder);
  deleteBtn->alpha = 0.5f;
  statsBtn = picture("statsBtn", pauseHolder);
  statsBtn->name = "stats";
  exitBtn->name = "exit";
  if (shaderBtn) shaderBtn->name = "shader";
  screenshakeBtn->name = "screenshake";
  inventoryPauseBtn->name = "inventoryPause";
  deleteBtn->name = "delete";
  statsPanel = std::make_unique<StatisticsPanel>(world, *layers.pause);
  layoutPause();

  if (cursor) cursor->logo = sponsor;

  onBegan(sponsor, [this](platform::Event& e) { touchSponsor(e); });
  onBegan(moreGames, [this](platform::Event& e) { touchSponsor(e); });
  onBegan(storeAndroid, [this](platform::Event& e) { touchStore(e, "androidUrl"); });
  onBegan(storeIos, [this](platform::Event& e) { touchStore(e, "iosUrl"); });
  Party& party = world.party();
  if (shaderBtn) onBegan(shaderBtn, [this, &party](platform::Event& e) { touchOption(e, party.shader, "shader"); });
  onBegan(screenshakeBtn, [this, &party](platform::Event& e) { touchOption(e, party.screenshake, "screenshake"); });
  onBegan(inventoryPauseBtn, [this, &party](platform::Event& e) { touchOption(e, party.inventoryPause, "pause"); });
  onBegan(exitBtn, [this](platform::Event& e) { touchExit(e); });
  onBegan(deleteBtn, [this](platform::Event& e) { touchDelete(e); });
  onBegan(statsBtn, [this](platform::Event& e) { touchStatistics(e); });
}

Menu::~Menu() {
  statsPanel.reset();
  holder->removeFromParent();
  pauseHolder->removeFromParent();
  pauseCatcher->removeFromParent();
  if (cursor) cursor->shownPressed = false;
}

std::shared_ptr<platform::Image> Menu::picture(const char* name, const std::shared_ptr<platform::Container>& into) {
  auto image = world.images().getImage(name);
  into->addChild(image);
  return image;
}

// The cast relies on the listener being registered for the touch type alone. Moves and releases
// are dropped here, so the handlers need no phase check of their own.
void Menu::onBegan(const std::shared_ptr<platform::Image>& button, std::function<void(platform::Event&)> handler) {
  button->addEventListener(platform::TouchEvent::kType, [handler = std::move(handler)](platform::Event& e) {
    if (static_cast<platform::TouchEvent&>(e).phase == platform::TouchPhase::Began) handler(e);
  });
}

void Menu::openPage(const char* urlKey) {
  const std::string url = PageAddress::find(world.data(), urlKey);
  if (!url.empty()) world.feedback().openPage(url);
}

// Touches -----------------------------------------------------------------

void Menu::touchSponsor(platform::Event& e) {
  // Off the title the handler returns before stopPropagation(), so the touch travels on to other
  // listeners.
  if (!world.flow().onTitle()) return;
  openPage("SponsorUrl");
  e.stopPropagation();
}

void Menu::touchStore(platform::Event& e, const char* urlKey) {
  openPage(urlKey);
  e.stopPropagation();
}

void Menu::touchOption(platform::Event& e, bool& option, const char* which) {
  if (exitBtn->alpha <= 0.5f) return;
  // `option` refers to the flag inside Party, so this flip is the whole change; updatePause()
  // reads the same flag to light the button. The tests below see the new value, which is why the
  // samples play when an option is turned on and not when it is turned off.
  option = !option;
  const std::string name = which;
  if (option && name == "shader") world.feedback().filterPulse(5);
  // A sample of what the option does.
  if (option && name == "screenshake") world.feedback().cameraShake(10, 10);
  e.stopPropagation();
}

void Menu::touchExit(platform::Event& e) {
  if (exitBtn->alpha <= 0.5f) return;
  WorldFlow& flow = world.flow();
  flow.resume();
  if (world.party().autoRaid) hooks.switchAutoRaidOff();
  flow.goBase();
  // The run is left; the touch must not also count as the base's first tap.
  e.stopPropagation();
}

void Menu::touchDelete(platform::Event& e) {
  if (!deleteArmed()) {
    deleteBtn->alpha = 1;
  } else {
    disarmDelete();
    InterfaceHooks& requests = hooks;
    hooks.ask("Delete saved data?", [&requests] { requests.deleteSavedGame(); });
  }
  e.stopPropagation();
}

void Menu::touchStatistics(platform::Event& e) {
  if (exitBtn->alpha <= 0.5f) return;
  disarmDelete();
  statsPanel->open();
  e.stopPropagation();
}

bool Menu::closeStatistics() {
  if (!statsPanel->opened()) return false;
  statsPanel->close();
  return true;
}

void Menu::disarmDelete() { deleteBtn->alpha = 0.5f; }

// The button's alpha is the only record of being armed, so easing or fading it anywhere else would
// arm or disarm it as a side effect.
bool Menu::deleteArmed() const { return deleteBtn->alpha > 0.5f; }

// Leaving the title ----------------------------------------------------------

void Menu::start() {
  // The HUD as a finished tutorial left it, and the pause button.
  hooks.showHUDForStart();
  // The base fades in from black.
  world.layers().main->alpha = 0;
  punchLogo(false);
  hooks.leaveTitle();
  tick = 0;
}

// Every frame ---------------------------------------------------------------

void Menu::update() {
  // Counts in every state, so the wait in fadeToWorld() also runs on while the game is paused.
  ++tick;
  WorldFlow& flow = world.flow();
  // The title is tested first and wins over a pause if both hold.
  if (flow.onTitle()) {
    updateTitle();
  } else if (flow.paused()) {
    updatePause();
  } else {
    fadeToWorld(flow.inBase());
  }
}

void Menu::fadeToWorld(bool inBase) {
  const Layers& layers = world.layers();
  // The fades below only change alpha, so both holders are closed to touches at once and not when
  // they have faded out.
  pauseHolder->touchable = false;
  holder->touchable = false;
  // The HUD follows the world in, unless the tutorial or the hide key holds it.
  const bool hudHeld = !layers.ui->touchable;
  if (inBase) {
    // Each frame keeps 0.8 of the remaining alpha: starting from 1, about 0.00001 is left after 50
    // frames, so hiding the layer afterwards is not noticeable.
    ease(layers.menu->alpha, 0, 0.2);
    // The base waits until the title is gone, then appears out of black: main's alpha goes 0.2,
    // 0.36, 0.49 and so on. The dungeon branch below starts that fade without waiting.
    if (tick > 50) {
      layers.menu->visible = false;
      ease(layers.main->alpha, 1, 0.2);
      if (world.party().tutorialState != TutorialState::Intro && !hudHeld) layers.ui->alpha = layers.main->alpha;
    }
  } else {
    // A dungeon entered before the title had faded (a door tapped at once):
    // the title goes on fading and stops taking touches.
    ease(layers.menu->alpha, 0, 0.2);
    if (tick > 50) layers.menu->visible = false;
    ease(layers.main->alpha, 1, 0.2);
    if (!hudHeld) layers.ui->alpha = layers.main->alpha;
  }
  ease(layers.pause->alpha, 0, 0.2);
}

void Menu::updatePause() {
  const Layers& layers = world.layers();
  const Party& party = world.party();
  pauseHolder->touchable = true;
  const struct {
    platform::Image* button;
    platform::Image* lamp;
    bool on;
  } options[] = {{shaderBtn.get(), shaderLamp.get(), party.shader},
                 {screenshakeBtn.get(), screenshakeLamp.get(), party.screenshake},
                 {inventoryPauseBtn.get(), inventoryPauseLamp.get(), party.inventoryPause}};
  for (const auto& [button, lamp, on] : options) {
    if (!button) continue;
    ease(button->alpha, on ? 1 : 0.5, 0.4);
    lamp->visible = on;
    lamp->alpha = button->alpha;
  }
  // The statistics panel stands alone over the paused game.
  pauseHolder->visible = !statsPanel->opened();
  layers.pause->visible = true;
  ease(layers.pause->alpha, 1, 0.2);
  ease(layers.main->alpha, 0.1, 0.2);
  ease(layers.ui->alpha, 0, 0.2);
  layoutPause();
}

void Menu::updateTitle() {
  const Layers& layers = world.layers();
  const double t = tick;
  const float H = world.viewport().height;
  // The title's buttons take touches, the pause screen's do not.
  pauseHolder->touchable = false;
  holder->touchable = true;
  layoutTitle();
  // A new backdrop floor now and then, and the title music.
  if (tick == 30 || tick % 300 == 0) buildBackdrop();
  if (tick == 30) world.feedback().playMusic("title", false);
  // The logo: punched about while it rises to the middle, then resting.
  const float logoHalf = pictureHeight(*sponsor) / 2;
  if (tick < 120) {
    ease(sponsor->y, H / 2.0, 0.4);
    punchLogo(tick > 30 && MyUtils::cosmeticRandom() < 0.05);
  } else {
    punchLogo(false);
    ease(sponsor->y, H - logoHalf - 20, 0.4);
  }
  ease(sponsor->rotation, 0, 0.5);
  ease(sponsor->alpha, 1, 0.2);
  // The title layer fades in over a darkened world.
  layers.menu->visible = true;
  ease(layers.menu->alpha, 1, 0.2);
  if (tick < 30) {
    layers.main->alpha = 0;
  } else {
    ease(layers.main->alpha, 0.1, 0.01);
  }
  hooks.hideHUDOnTitle();
  // The title pulses.
  if (tick > 100) {
    ease(title->alpha, 1, 0.05);
    float scale = title->scaleX;
    ease(scale, 0.9 + 0.1 * std::sin(t * 0.05), 0.1);
    title->setScale(scale);
    title->rotation += static_cast<float>(0.0025 * std::sin(t * 0.045));
  }
  // The more-games button and the blinking "tap" line.
  if (tick > 150) ease(moreGames->alpha, 1, 0.1);
  if (tick > 180) ease(tap->alpha, 0.55 + 0.45 * std::sin(t * 0.1), 0.2);
  tap->y -= static_cast<float>(0.2 * std::sin(t * 0.1 - 0.1));
  // The red overlay breathes.
  world.feedback().easeRedOverlay(0.55 + 0.45 * std::sin(t * 0.05), 0.2);
}

void Menu::punchLogo(bool punched) {
  if (punched) {
    world.feedback().sound("hit", 0.3);
    sponsor->rotation += static_cast<float>(MyUtils::cosmeticRnd(-0.5, 0.5));
    sponsor->color = kRed;
    world.feedback().cameraShake(10, 20);
  } else {
    // Takes back the colour alone; the twist from a punch is eased out by updateTitle().
    sponsor->color = kWhite;
  }
  if (cursor) cursor->shownPressed = punched;
}

// The title's floors are only a backdrop: their draws are the cosmetic
// stream's, and leaving the title puts the game's stream back (see the
// director), so what is shown here never changes a seeded game.
void Menu::buildBackdrop() {
  LevelManager& level = world.level();
  // These fields describe the floor to build, so they are set before createLevel(). Their earlier
  // values are overwritten and not kept.
  level.currentDungeonIndex = static_cast<int32_t>(MyUtils::cosmeticRndInt(0, 4));
  level.currentLevel = static_cast<int32_t>(MyUtils::cosmeticRndInt(1, 2));
  level.bossLevel = false;
  world.feedback().holdQualityCheck(15);
  level.createLevel();
  ++backdrops;
}

// The logo and title have centred pivots, so W / 2 centres them; the other pictures are placed by
// their left edge and need half their width taken off. The logo's y is an input here, since
// updateTitle() animates it.
void Menu::layoutTitle() {
  const float W = world.viewport().width, H = world.viewport().height;
  sponsor->x = W / 2;
  title->x = W / 2;
  tap->x = (W - pictureWidth(*tap)) / 2;
  const float logoTop = sponsor->y - pictureHeight(*sponsor) / 2;
  moreGames->x = (W - pictureWidth(*moreGames)) / 2;
  moreGames->y = logoTop - 60;
  storeAndroid->x = 10;
  storeAndroid->y = H - pictureHeight(*storeAndroid) - 10;
  storeIos->x = W - pictureWidth(*storeIos) - 10;
  storeIos->y = H - pictureHeight(*storeIos) - 10;
}

void Menu::layoutPause() {
  const float W = world.viewport().width, H = world.viewport().height;
  pauseCatcher->setBoxSize(W, H);
  auto centre = [W](platform::Image& p) { p.x = (W - pictureWidth(p)) / 2; };
  centre(*sponsorPause);
  sponsorPause->y = H - pictureHeight(*sponsorPause) - 20;
  centre(*exitBtn);
  exitBtn->y = sponsorPause->y - 20 - pictureHeight(*exitBtn);
  centre(*tapPause);
  tapPause->y = 0.3f * H - pictureHeight(*tapPause) / 2 - 80;
  // The options in a row under the prompt: inventory pause, shader, screen shake.
  const float rowY = tapPause->y + pictureHeight(*tapPause) + 25;
  const float middle = pictureWidth(*screenshakeBtn);
  const float middleX = (W - middle) / 2;
  if (shaderBtn) shaderBtn->x = middleX, shaderBtn->y = rowY;
  inventoryPauseBtn->x = middleX - 5 - pictureWidth(*inventoryPauseBtn);
  inventoryPauseBtn->y = rowY;
  screenshakeBtn->x = middleX + middle + 5;
  screenshakeBtn->y = rowY;
  // The statistics and the delete buttons side by side under the options.
  statsBtn->x = W / 2 - 5 - pictureWidth(*statsBtn);
  deleteBtn->x = W / 2 + 5;
  deleteBtn->y = statsBtn->y = rowY + pictureHeight(*screenshakeBtn) + 25;
  statsPanel->layout();
  // Each lit lamp over its button's unlit one, at the right end, halfway down.
  for (auto [button, lamp] : {std::pair{shaderBtn.get(), shaderLamp.get()},
                              std::pair{screenshakeBtn.get(), screenshakeLamp.get()},
                              std::pair{inventoryPauseBtn.get(), inventoryPauseLamp.get()}}) {
    if (!button) continue;
    lamp->x = button->x + pictureWidth(*button) - kLampFromRight - pictureWidth(*lamp) / 2;
    lamp->y = button->y + pictureHeight(*button) / 2 - 0.5f - pictureHeight(*lamp) / 2;
  }
}
