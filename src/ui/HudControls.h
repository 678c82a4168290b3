#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/Container.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/display/TouchPhase.h"

class World;

// The player's controls in the HUD: the tap-power panel (level and the next
// level's price, green while the purse holds it and red while it does not; a
// tap buys it) with what a tap deals and heals now and at the next level
// under it, the auto-sell level with its lower and raise
// halves, and the row of sound, pause, more-games and auto-raid buttons at the
// top right. A control's alpha is its state: 1 shown and active, 0.5 shown as
// off, 0 hidden. Hidden controls still get touches; each handler checks the
// alpha it needs. More games is left out altogether (not visible, no place in
// the row) when the game data names no real page for it.
class HudControls {
 public:
  // Puts the controls into the HUD layer.
  explicit HudControls(World& world);
  // Takes the controls out of the HUD: their handlers point here.
  ~HudControls();
  HudControls(const HudControls&) = delete;
  HudControls& operator=(const HudControls&) = delete;

  World& world;

  std::shared_ptr<platform::Container> holderClickPower;
  std::shared_ptr<platform::Image> bgClickPower;
  std::shared_ptr<platform::TextField> lvlClickPowerTxt, nextClickPowerTxt;
  // Under the panel (and the auto-sell control): a tap's damage and heal now and at the next level.
  std::shared_ptr<platform::TextField> tapPowerNextTxt;
  // Frames of purchase swell left, the tilt it aims for, and the scale's spring.
  int32_t clickPowerBuyed = 0;
  double drClickPower = 0, springClickPower = 0;
  bool hoveredClickPower = false;

  std::shared_ptr<platform::Container> holderAutoSell;
  std::shared_ptr<platform::Image> autoSellBg;
  std::shared_ptr<platform::TextField> autoSellTxt;
  // The lower (left) and raise (right) halves, for the press verb.
  std::shared_ptr<platform::TextField> autoSellDown, autoSellUp;

  std::shared_ptr<platform::Image> soundBtn, pauseBtn, sponsor, autoBtn;
  double sponsorSpring = 0;
  bool sponsorHovered = false;

  // Stage x above which a tap on the auto-sell control raises the level.
  static constexpr float kAutoSellSplit = 61;
  // Frames a purchase makes the tap-power panel swell.
  static constexpr int32_t kPurchaseFrames = 10;
  // The price's colours: the purse holds it, it does not, no next level.
  static constexpr uint32_t kAffordableColour = 0x7CFF6A, kUnaffordableColour = 0xFF6A5A, kPlainColour = 0xFFFFFF;

  // Whether the purse holds the next level's price (false at the highest level).
  bool tapPowerAffordable() const;
  // The damage and heal a tap gives now and at the next level, as shown.
  std::string tapPowerPreview() const;

  // The tap-power level and the next level's price.
  void setClickPowerTexts(const std::string& level, const std::string& price);
  // A purchase: the panel swells and tilts towards a random angle.
  void startPurchase();
  void refreshAutoSell();
  // Anchors the top-right row to the stage width.
  void resize(float stageWidth);
  // The springs of the tap-power panel and the more-games button, and the
  // price's colour for the gold held now.
  void update();

  // The touch handlers; true when the touch was used and goes no further.
  bool touchClickPower(platform::TouchPhase phase);
  bool touchAutoSell(platform::TouchPhase phase, float stageX);
  bool touchSound(platform::TouchPhase phase);
  bool touchPause(platform::TouchPhase phase);
  bool touchSponsor(platform::TouchPhase phase);
  bool touchAutoRaid(platform::TouchPhase phase);
  // Auto-raid goes off as by a tap on its button (the pause screen's exit and delete).
  void switchAutoRaidOff();
  // Auto-raid goes on as by a tap on its button, shown or not (a catch-up of the time away).
  void switchAutoRaidOn();

  // Which controls show when.
  // On the title screen, every frame: the HUD is hidden but the sound button.
  void showForTitle();
  // Leaving the title screen: with the tutorial done the whole HUD shows
  // (the auto-sell control only after a reset), the buttons with their
  // states; the pause button always.
  void showLeavingTitle(bool tutorialDone, int32_t resetLevel);
  // The tutorial: only the sound and pause buttons.
  void showForTutorial();
  // A new floor after the tutorial hid the HUD: everything shows again, with
  // auto-raid shown as off and the auto-sell control hidden.
  void showOnNextFloor();
  // The sound and auto-raid buttons at 1 when on, 0.5 when off.
  void showSwitches();

 private:
  // Auto-raid was switched on: from the base the raid starts at once.
  void raidFromBase();
  std::shared_ptr<platform::Image> button(const std::string& picture, const std::string& name);
  // The price's colour for the gold held now; the preview follows the panel's alpha.
  void showAffordable();
  // The scale spring shared by the panel and the more-games button.
  static void spring(platform::DisplayObject& object, double target, double& velocity);
};
