/*
 * Builds the HUD's touch controls and ties them to the party, the sound and the flow between base
 * and dungeon. Each touch passes through a small adapter to the handler of its control, which
 * changes the party or asks the flow or the sound for something, then sets texts or alphas to
 * match. Alpha doubles as state: several handlers read it back to decide whether a press counts,
 * so code that shows or hides the layer also decides which presses work. The per-frame update
 * animates the panel and the sponsor button and brings the price colour and the tap preview in
 * line with the gold and the alphas of the moment.
 */
#include "ui/HudControls.h"

#include <cmath>
#include <initializer_list>

#include "actors/Party.h"
#include "platform/display/TouchEvent.h"
#include "core/ImagePool.h"
#include "core/MyUtils.h"
#include "core/PageAddress.h"
#include "world/Feedback.h"
#include "world/Layers.h"
#include "world/ProgressBounds.h"
#include "world/Viewport.h"
#include "world/World.h"
#include "world/WorldConstants.h"
#include "world/WorldFlow.h"

using platform::TouchPhase;

namespace {

// Forwards the control's touches to its handler; a used touch goes no further.
template <typename Handler>
void listen(platform::DisplayObject& control, Handler handler) {
  // The handler is copied into the listener and here holds a plain pointer to the HudControls, so
  // the listener must be removed before that object ends.
  control.addEventListener(platform::TouchEvent::kType, [handler](platform::Event& e) {
    auto& touch = static_cast<platform::TouchEvent&>(e);
    if (handler(touch)) e.stopPropagation();
  });
}

// A one-line white text that starts empty; the caller places it and fills it later.
std::shared_ptr<platform::TextField> label(float w, float h, platform::HAlign align) {
  auto t = platform::TextField::create(w, h, "", "AlwaysTogether16", 16, 0xFFFFFF);
  t->setHAlign(align);
  t->setWordWrap(false);
  return t;
}

// The panels stand at the left under the wallet.
constexpr float kLeft = 11;
constexpr float kClickPowerTop = 78;
constexpr float kAutoSellTop = 136;
// The row at the top right: gaps between the buttons and from the edge.
constexpr float kRowGap = 10;
// The tap preview under the tap-power panel, or under the auto-sell control while that shows.
constexpr float kPreviewGap = 4, kPreviewWidth = 170, kPreviewHeight = 36;

}  // namespace

HudControls::HudControls(World& context) : world(context) {
  platform::Container& ui = *world.layers().ui;

  holderClickPower = std::make_shared<platform::Container>();
  holderClickPower->name = "tapPower";
  bgClickPower = world.images().getImage("tapPowerBg");
  holderClickPower->addChild(bgClickPower);
  const float w = bgClickPower->width(), h = bgClickPower->height();
  // The panel picture's size sets the layout: the level takes x 4 to 48, and the price,
  // right-aligned from x 44, ends 8 short of the panel's right edge.
  lvlClickPowerTxt = label(44, 24, platform::HAlign::Center);
  lvlClickPowerTxt->setPosition(4, h - 26);
  nextClickPowerTxt = label(w - 52, 24, platform::HAlign::Right);
  nextClickPowerTxt->setPosition(44, h - 26);
  holderClickPower->addChild(lvlClickPowerTxt);
  holderClickPower->addChild(nextClickPowerTxt);
  // Outside the panel's holder, so the purchase swell leaves it standing.
  tapPowerNextTxt = platform::TextField::create(kPreviewWidth, kPreviewHeight, "", "AlwaysTogether16", 16, 0xFFFFFF);
  tapPowerNextTxt->name = "tapPowerNext";
  tapPowerNextTxt->setHAlign(platform::HAlign::Left);
  tapPowerNextTxt->setOutline(0x000000, 2);
  tapPowerNextTxt->touchable = false;
  tapPowerNextTxt->setPosition(kLeft + kPreviewGap, kClickPowerTop + h + kPreviewGap);
  // The pivot sits in the middle so that the swell and the tilt work around the panel's centre.
  // The position is moved by the same half size, which keeps the top left corner at kLeft,
  // kClickPowerTop while the panel is at rest.
  holderClickPower->pivotX = w / 2;
  holderClickPower->pivotY = h / 2;
  holderClickPower->setPosition(kLeft + w / 2, kClickPowerTop + h / 2);
  listen(*holderClickPower, [this](platform::TouchEvent& t) { return touchClickPower(t.phase); });
  ui.addChild(holderClickPower);
  ui.addChild(tapPowerNextTxt);

  holderAutoSell = std::make_shared<platform::Container>();
  autoSellBg = world.images().getImage("autoSell");
  holderAutoSell->addChild(autoSellBg);
  const float aw = autoSellBg->width(), ah = autoSellBg->height();
  autoSellTxt = label(aw, 20, platform::HAlign::Center);
  autoSellTxt->setPosition(0, ah - 21);
  autoSellTxt->touchable = false;
  holderAutoSell->addChild(autoSellTxt);
  // The split is a stage x while the halves lie inside the holder, so kLeft is taken off: 61 - 11
  // gives a lower half 50 wide, and the raise half takes the rest. Moving the holder means keeping
  // the split in step with it.
  autoSellDown = platform::TextField::create(kAutoSellSplit - kLeft, ah);
  autoSellDown->name = "autoSellDown";
  autoSellUp = platform::TextField::create(aw - (kAutoSellSplit - kLeft), ah);
  autoSellUp->name = "autoSellUp";
  autoSellUp->x = kAutoSellSplit - kLeft;
  holderAutoSell->addChild(autoSellDown);
  holderAutoSell->addChild(autoSellUp);
  holderAutoSell->setPosition(kLeft, kAutoSellTop);
  listen(*holderAutoSell, [this](platform::TouchEvent& t) { return touchAutoSell(t.phase, t.globalX); });
  ui.addChild(holderAutoSell);
  // The party is not registered yet: auto-sell starts at 0 and auto-raid off.
  autoSellTxt->setText("0");

  soundBtn = button("soundBtn", "sound");
  listen(*soundBtn, [this](platform::TouchEvent& t) { return touchSound(t.phase); });
  pauseBtn = button("pauseBtn", "pause");
  listen(*pauseBtn, [this](platform::TouchEvent& t) { return touchPause(t.phase); });
  sponsor = button("moreGames", "moreGames");
  sponsor->alignPivotCenter();
  // Shown only when the data names a real page to open.
  sponsor->visible = !PageAddress::find(world.data(), "SponsorUrl").empty();
  listen(*sponsor, [this](platform::TouchEvent& t) { return touchSponsor(t.phase); });
  autoBtn = button("autoBtn", "autoRaid");
  listen(*autoBtn, [this](platform::TouchEvent& t) { return touchAutoRaid(t.phase); });
  soundBtn->alpha = world.feedback().soundEnabled() ? 1 : 0.5f;
  autoBtn->alpha = 0.5f;
  // Comes last because the row is laid out from all four buttons and needs the sponsor button's
  // visibility and pivot already set.
  resize(world.viewport().width);
}

HudControls::~HudControls() {
  // Only the direct children of the HUD layer are listed; the labels and the auto-sell halves sit
  // inside their holders and leave with them.
  for (platform::DisplayObject* control :
       std::initializer_list<platform::DisplayObject*>{holderClickPower.get(), tapPowerNextTxt.get(),
                                                       holderAutoSell.get(), soundBtn.get(),
                                                       pauseBtn.get(), sponsor.get(), autoBtn.get()}) {
    control->removeEventListeners();
    control->removeFromParent();
  }
}

std::shared_ptr<platform::Image> HudControls::button(const std::string& picture, const std::string& name) {
  auto image = world.images().getImage(picture);
  image->name = name;
  world.layers().ui->addChild(image);
  return image;
}

// The preview is worked out from the party and not from the two texts, so the party must already
// hold the new level when this is called.
void HudControls::setClickPowerTexts(const std::string& level, const std::string& price) {
  lvlClickPowerTxt->setText(level);
  nextClickPowerTxt->setText(price);
  tapPowerNextTxt->setText(tapPowerPreview());
  showAffordable();
}

// Runs every frame from update, so methods that show or hide the HUD need only set alphas: the
// preview takes its panel's alpha and moves to the right place on the next frame.
void HudControls::showAffordable() {
  const bool top = world.party().clickPower >= world::kMaxTapPower;
  nextClickPowerTxt->color = top ? kPlainColour : tapPowerAffordable() ? kAffordableColour : kUnaffordableColour;
  // The preview shows and hides with its panel, under whichever control is lowest.
  tapPowerNextTxt->alpha = holderClickPower->alpha;
  const float under = holderAutoSell->alpha > 0 ? kAutoSellTop + autoSellBg->height()
                                                : kClickPowerTop + bgClickPower->height();
  tapPowerNextTxt->y = under + kPreviewGap;
}

bool HudControls::tapPowerAffordable() const {
  const Party& party = world.party();
  // Gold equal to the price is enough.
  return party.clickPower < world::kMaxTapPower && party.gold() >= party.clickPowerPrice();
}

std::string HudControls::tapPowerPreview() const {
  const Party& party = world.party();
  const int32_t now = party.clickPower;
  // The heal as a tap's floating number shows it: whole points.
  auto heal = [&party](int32_t level) { return MyUtils::numberText(std::floor(party.tapHealAt(level))); };
  auto damage = [&party](int32_t level) { return MyUtils::ezNum(party.tapDamageAt(level)); };
  // At the highest level there is no next one to ask the party for, so only the present values are
  // written.
  if (now >= world::kMaxTapPower) return "Tap damage " + damage(now) + "\nTap heal " + heal(now);
  return "Tap damage " + damage(now) + " -> " + damage(now + 1) + "\nTap heal " + heal(now) + " -> " + heal(now + 1);
}

void HudControls::startPurchase() {
  // The count is set, not added to: a second purchase during the swell starts the 10 frames again
  // with a new tilt.
  clickPowerBuyed = kPurchaseFrames;
  drClickPower = MyUtils::cosmeticRnd(-0.35, 0.35);
}

void HudControls::refreshAutoSell() { autoSellTxt->setText(std::to_string(world.party().autoSellLevel)); }

void HudControls::resize(float stageWidth) {
  // From the right edge inwards: sound, pause, more games, auto-raid; a
  // button that is not shown leaves no gap.
  float right = stageWidth - kRowGap;
  // With a stage 800 wide and buttons 40 wide, the first has its left edge at 750, the next at
  // 700. Adding the pivot makes this hold for the sponsor button too, whose pivot is at its
  // centre.
  for (platform::Image* b : {soundBtn.get(), pauseBtn.get(), sponsor.get(), autoBtn.get()}) {
    if (!b->visible) continue;
    const float bw = b->region().width();
    b->x = right - bw + b->pivotX;
    b->y = kRowGap + b->pivotY;
    right -= bw + kRowGap;
  }
}

// Moves the scale towards the target with some overshoot. From scale 1 at rest with target 1.25: d
// is 0.25, velocity becomes 0.025 and the scale 1 + 0.0875 + 0.025 = 1.1125. The velocity carries
// over between frames, so each object needs its own variable.
void HudControls::spring(platform::DisplayObject& object, double target, double& velocity) {
  const double d = target - object.scaleX;
  velocity += 0.1 * d;
  if (d != 0 || velocity != 0) object.setScale(static_cast<float>(object.scaleX + 0.35 * d + velocity));
}

void HudControls::update() {
  platform::Container& panel = *holderClickPower;
  double target = 1;
  // A running purchase swell wins over hovering. The tilt covers 35% of the remaining angle each
  // frame: towards 0.3 it goes 0, 0.105, 0.173.
  if (clickPowerBuyed > 0) {
    target = 1.25;
    panel.rotation += static_cast<float>((drClickPower - panel.rotation) * 0.35);
    --clickPowerBuyed;
  } else {
    if (hoveredClickPower) target = 1.1;
    panel.rotation += static_cast<float>((0 - panel.rotation) * 0.35);
  }
  spring(panel, target, springClickPower);
  spring(*sponsor, sponsorHovered ? 1.1 : 1, sponsorSpring);
  // The gold changes by the frame (loot, sales): the price says at once whether it is held.
  showAffordable();
}

bool HudControls::touchClickPower(TouchPhase phase) {
  // Set before the early return, so any phase other than Hover also ends the hover swell.
  hoveredClickPower = phase == TouchPhase::Hover;
  if (phase != TouchPhase::Began || holderClickPower->alpha <= 0.5f) return false;
  world.party().upgradeClickPower();
  world.feedback().sound("button", 1);
  return true;
}

bool HudControls::touchAutoSell(TouchPhase phase, float stageX) {
  // The tap-power panel decides, not the control's own alpha.
  if (phase != TouchPhase::Began || holderClickPower->alpha <= 0.5f) return false;
  int32_t& level = world.party().autoSellLevel;
  // A press exactly on the split counts as the lower half. Lowering stops at 1, and a level still
  // at 0 stays there; the touch is used up either way.
  if (stageX > kAutoSellSplit) {
    ++level;
  } else if (level > 1) {
    --level;
  }
  refreshAutoSell();
  return true;
}

bool HudControls::touchSound(TouchPhase phase) {
  if (phase != TouchPhase::Began) return false;
  Feedback& feedback = world.feedback();
  const bool on = !feedback.soundEnabled();
  // The new setting goes in before the click is requested, so the click falls under the new state.
  feedback.setSoundEnabled(on);
  feedback.sound("button", 1);
  soundBtn->alpha = on ? 1 : 0.5f;
  // Switching on has to pick the music for where the player is; outside base and dungeon none is
  // started.
  if (!on) {
    feedback.stopMusic(false);
  } else if (world.flow().inBase()) {
    feedback.playMusic("shop", false);
  } else if (world.flow().inDungeon()) {
    feedback.playMusic("game", false);
  }
  return true;
}

bool HudControls::touchPause(TouchPhase phase) {
  if (phase != TouchPhase::Began) return false;
  world.flow().pause();
  world.feedback().sound("button", 1);
  return true;
}

bool HudControls::touchSponsor(TouchPhase phase) {
  sponsorHovered = phase == TouchPhase::Hover;
  if (phase != TouchPhase::Began || sponsor->alpha <= 0.5f) return false;
  const std::string url = PageAddress::find(world.data(), "SponsorUrl");
  // The address is looked up again at the press; with none to open, the touch still counts as
  // used.
  if (!url.empty()) world.feedback().openPage(url);
  return true;
}

void HudControls::switchAutoRaidOff() {
  // Already off means no click and no change, so callers need not check first.
  if (!world.party().autoRaid) return;
  world.party().autoRaid = false;
  world.feedback().sound("button", 1);
  autoBtn->alpha = 0.5f;
}

bool HudControls::touchAutoRaid(TouchPhase phase) {
  // Below 0.5, not at it: 0.5 is how this button looks when off, and it must still take the tap
  // that switches it on.
  if (phase != TouchPhase::Began || autoBtn->alpha < 0.5f) return false;
  Party& party = world.party();
  party.autoRaid = !party.autoRaid;
  world.feedback().sound("button", 1);
  autoBtn->alpha = party.autoRaid ? 1 : 0.5f;
  if (party.autoRaid) raidFromBase();
  return true;
}

void HudControls::switchAutoRaidOn() {
  Party& party = world.party();
  if (party.autoRaid) return;
  party.autoRaid = true;
  world.feedback().sound("button", 1);
  autoBtn->alpha = 1;
  raidFromBase();
}

// From the base the raid starts at once; during a run (or paused) the switch
// is only marked. Draco's Lair and the Dragon Nest are reached through
// effects, never re-entered.
void HudControls::raidFromBase() {
  const int last = world.party().lastDungeonIndex;
  if (world.flow().inBase() && last != world::kDracosLair && last != world::kDragonNest) world.flow().enterDungeon(last);
}

void HudControls::showSwitches() {
  soundBtn->alpha = world.feedback().soundEnabled() ? 1 : 0.5f;
  autoBtn->alpha = world.party().autoRaid ? 1 : 0.5f;
}

void HudControls::showForTitle() {
  MyUtils::hideChilds(*world.layers().ui);
  soundBtn->alpha = world.feedback().soundEnabled() ? 1 : 0.5f;
}

void HudControls::showLeavingTitle(bool tutorialDone, int32_t resetLevel) {
  if (tutorialDone) {
    // Showing all the children comes first; the auto-sell and switch alphas set after it would
    // otherwise be overwritten.
    MyUtils::showChilds(*world.layers().ui);
    holderAutoSell->alpha = resetLevel > 0 ? 1 : 0;
    showSwitches();
  }
  pauseBtn->alpha = 1;
}

void HudControls::showForTutorial() {
  // The whole layer is hidden first, then the two buttons the tutorial keeps are brought back.
  MyUtils::hideChilds(*world.layers().ui);
  soundBtn->alpha = world.feedback().soundEnabled() ? 1 : 0.5f;
  pauseBtn->alpha = 1;
}

void HudControls::showOnNextFloor() {
  // The tap-power panel's alpha tells whether the HUD is hidden. While it shows, nothing is
  // touched, so an ordinary floor change keeps the alphas of the other controls.
  if (holderClickPower->alpha >= 0.5f) return;
  MyUtils::showChilds(*world.layers().ui);
  autoBtn->alpha = 0.5f;
  holderAutoSell->alpha = 0;
}
