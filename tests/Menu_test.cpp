/*
 * Drives the title and pause screens through a whole game built on a stage, using simulated taps,
 * keys and frames, then reads back director, menu, player and layer state. A test usually taps
 * from the title into the base, pauses, runs frames so the fade-in finishes, and only then taps
 * buttons, because taps during the fade are ignored. Googletest builds a new fixture for each
 * test; loops that need a fresh game inside one test call TearDown and SetUp themselves. That
 * replaces the game, so pointers and references into the old one must be fetched again, while the
 * recorded web pages carry over.
 */
#include "ui/Menu.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actors/Hero.h"
#include "flow/Confirm.h"
#include "flow/Controls.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "platform/audio/AudioSystem.h"
#include "platform/display/Image.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"
#include "platform/system/TimerQueue.h"
#include "platform/system/WebOpener.h"
#include "services/Camera.h"
#include "services/SoundManager.h"
#include "shell/Bg.h"
#include "shell/Embed.h"
#include "shell/Game.h"
#include "core/MyUtils.h"
#include "ui/HudControls.h"
#include "ui/StatisticsPanel.h"
#include "ui/Tooltip.h"
#include "ui/Wallet.h"
#include "world/LevelManager.h"

namespace {

// A desktop game on a stage, as the program opens it: on the title screen.
struct Screens : ::testing::Test {
  platform::AudioSystem audio;
  // The clock always reads zero, so the passing of time in these tests comes from the frames that
  // are run and not from the machine's speed.
  platform::TimerQueue timers{[] { return uint64_t{0}; }};
  platform::WebOpener web;
  std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>();
  std::shared_ptr<Game> game;
  // Director and menu are borrowed from the game and reassigned by SetUp; they must not be used
  // once that game is gone.
  Director* director = nullptr;
  Menu* menu = nullptr;

  void SetUp() override {
    GameServices s;
    s.audio = &audio;
    s.timers = &timers;
    s.web = &web;
    game = Game::create(s, false, true, 800, 450);
    // A failed assertion here leaves SetUp before the director and menu are set.
    ASSERT_EQ(game->state, GameState::Init);
    stage->addChild(game);
    director = game->director.get();
    menu = director->menu.get();
  }
  void TearDown() override { stage->removeChildren(); }

  // Sixty frames make one second of game time, so frames(30) is half a second.
  void frames(int n) {
    for (int i = 0; i < n; ++i) game->update(1.0 / 60);
  }
  // Both touch phases land on the same point with no frame between them, so whatever the tap
  // causes can be checked before the next update.
  void tapAt(float x, float y) {
    stage->touch(platform::TouchPhase::Began, x, y);
    stage->touch(platform::TouchPhase::Ended, x, y);
  }
  // A tap in the middle of a picture, where it is drawn.
  void tap(const platform::DisplayObject& picture) {
    // The bounds are read at the moment of the tap, so a moved or rescaled picture is still hit. A
    // picture at x 100, y 40, 60 wide and 20 high is tapped at 130, 50.
    const platform::Rect r = picture.bounds(nullptr);
    tapAt(r.x + r.width / 2, r.y + r.height / 2);
  }
  // Keys go straight to the game, while taps go through the stage. The release follows at once, so
  // two calls are two separate presses.
  void key(int code) {
    platform::KeyboardEvent down(platform::KeyboardEvent::kDown, static_cast<platform::KeyCode>(code));
    game->dispatchEvent(down);
    platform::KeyboardEvent up(platform::KeyboardEvent::kUp, static_cast<platform::KeyCode>(code));
    game->dispatchEvent(up);
  }
  // Started, in the base, and paused with the pause screen faded in.
  void pausedInBase() {
    tapAt(20, 20);
    frames(60);
    director->pause();
    frames(30);
    // An assertion in a helper returns only from the helper; the calling test would carry on after
    // a failure.
    ASSERT_GT(game->layers.pause->alpha, 0.3f);
  }
};

TEST_F(Screens, TheGameOpensOnTheTitleAndATapOnNoButtonStartsIt) {
  // Zero taps before any update has run, and 400 taps after the backdrop has been rebuilt, so the
  // start does not depend on how far the title has got.
  for (int before : {0, 10, 400}) {
    TearDown();
    SetUp();
    EXPECT_EQ(director->state, DirectorState::Menu);
    frames(before);
    tapAt(20, 20);
    EXPECT_EQ(director->state, DirectorState::StartGame) << "after " << before << " frames";
    EXPECT_EQ(menu->tick, 0);
    EXPECT_TRUE(web.opened.empty());
  }
}

// The title's buttons that open a web page show only when the data file
// names a real page. The build's data holds placeholder addresses: the store
// badges and more-games are hidden, a tap where a badge would be starts the
// game as any tap on no button does, and the logo opens nothing. With real
// addresses each button shows and opens its page without starting the game.
TEST_F(Screens, PageButtonsShowAndOpenOnlyForRealPages) {
  frames(200);
  for (const platform::Image* b : {menu->moreGames.get(), menu->storeAndroid.get(), menu->storeIos.get()})
    EXPECT_FALSE(b->visible) << b->name;
  // The logo goes first because it leaves the title up; the badge tap below starts the game and
  // ends the title.
  tap(*menu->sponsor);
  EXPECT_TRUE(web.opened.empty());
  EXPECT_EQ(director->state, DirectorState::Menu) << "the logo is a button, opening nothing";
  tap(*menu->storeIos);
  EXPECT_TRUE(web.opened.empty());
  EXPECT_EQ(director->state, DirectorState::StartGame);

  TearDown();
  SetUp();
  // Fetched after SetUp, since the data belongs to the game just built. The addresses must be
  // written before the second menu is constructed from them.
  nlohmann::json& data = game->embed->json;
  data["SponsorUrl"] = "https://gloomlight.games/";
  data["androidUrl"] = "https://play.gloomlight.games/marrowdeep";
  data["iosUrl"] = "https://apps.gloomlight.games/marrowdeep";
  // The title as built from that data, in front of the one built before.
  Menu real(*game->world, *director->controls, nullptr);
  frames(5);
  const struct {
    const char* what;
    platform::Image* button;
    const char* urlKey;
  } cases[] = {{"logo", real.sponsor.get(), "SponsorUrl"},
               {"more games", real.moreGames.get(), "SponsorUrl"},
               {"android badge", real.storeAndroid.get(), "androidUrl"},
               {"ios badge", real.storeIos.get(), "iosUrl"}};
  for (const auto& c : cases) {
    // Cleared for each button so that exactly one page, and the right one, is credited to this
    // tap. The logo and more-games share an address, so a leftover entry could hide a button that
    // opened nothing.
    web.opened.clear();
    EXPECT_TRUE(c.button->visible) << c.what;
    tap(*c.button);
    EXPECT_EQ(director->state, DirectorState::Menu) << c.what;
    ASSERT_EQ(web.opened.size(), 1u) << c.what;
    EXPECT_EQ(web.opened[0], data[c.urlKey].get<std::string>()) << c.what;
  }
}

TEST_F(Screens, TitleRebuildsItsBackdropAndPlaysItsMusicThenFadesToTheBase) {
  // Frame 29 is the last one without a backdrop and frame 30 builds the first. The counts then
  // reach two by frame 300 (30 + 270) and three by frame 600.
  frames(29);
  EXPECT_EQ(menu->backdrops, 0);
  EXPECT_EQ(game->layers.main->alpha, 0);
  frames(1);
  EXPECT_EQ(menu->backdrops, 1);
  EXPECT_EQ(game->soundManager->lastTrack, "title");
  EXPECT_FALSE(director->levelManager->roomList.empty()) << "a dungeon floor behind the title";
  frames(270);
  EXPECT_EQ(menu->backdrops, 2);
  frames(300);
  EXPECT_EQ(menu->backdrops, 3);
  EXPECT_NEAR(game->layers.menu->alpha, 1, 1e-3);

  tapAt(20, 20);
  // Starting only begins the cross-fade: the base is still fully transparent here, the title is
  // still visible after 50 frames, and by frame 80 it is hidden with the base nearly opaque.
  EXPECT_EQ(game->layers.main->alpha, 0);
  frames(50);
  EXPECT_TRUE(game->layers.menu->visible);
  frames(30);
  EXPECT_FALSE(game->layers.menu->visible);
  EXPECT_GT(game->layers.main->alpha, 0.9f);
  EXPECT_EQ(game->soundManager->lastTrack, "shop");
}

// What the title shows never changes the game that follows it.
TEST_F(Screens, HowLongTheTitleStaysUpNeverChangesASeededGame) {
  std::vector<double> draws;
  for (int before : {1, 650}) {
    // Seeding comes before SetUp so that random draws made while building the game belong to the
    // seeded sequence too.
    MyUtils::seed(77);
    TearDown();
    SetUp();
    frames(before);
    tapAt(20, 20);
    // The next draw shows where the sequence stands. One frame builds no backdrop and 650 frames
    // build three, so a title drawing from the game's generator would make the two values differ.
    draws.push_back(MyUtils::random());
  }
  EXPECT_EQ(draws[0], draws[1]);
}

TEST_F(Screens, EscOpensAndClosesThePauseScreenButNotOnTheTitle) {
  key(27);
  EXPECT_EQ(director->state, DirectorState::Menu);
  tapAt(20, 20);
  key(27);
  EXPECT_EQ(director->state, DirectorState::Pause);
  // The state before the pause is remembered, and the second Esc returns to it.
  EXPECT_EQ(director->prevState, DirectorState::StartGame);
  frames(30);
  EXPECT_TRUE(game->layers.pause->visible);
  EXPECT_NEAR(game->layers.main->alpha, 0.1, 0.05);
  key(27);
  EXPECT_EQ(director->state, DirectorState::StartGame);
  // A held key's repeats do not flip it back and forth.
  platform::KeyboardEvent repeat(platform::KeyboardEvent::kDown, static_cast<platform::KeyCode>(27), true);
  game->dispatchEvent(repeat);
  EXPECT_EQ(director->state, DirectorState::StartGame);
}

TEST_F(Screens, ATapOnNoButtonResumesOnceThePauseScreenShowsAndTheLogoOpensNothing) {
  tapAt(20, 20);
  frames(60);
  director->pause();
  tapAt(20, 20);
  EXPECT_EQ(director->state, DirectorState::Pause) << "still fading in";
  frames(30);
  // Unlike the logo on the title, which swallows its tap, this one counts as a tap on no button
  // when there is no page to open, so it resumes the game.
  tap(*menu->sponsorPause);
  EXPECT_EQ(director->state, DirectorState::StartGame);
  EXPECT_TRUE(web.opened.empty());
}

// While the pause screen is up only its own buttons act. A tap where a HUD
// control or a base door's label shows behind it, delivered as the stage
// delivers it, resumes the game and does nothing else; during the fade-in it
// does nothing at all.
TEST_F(Screens, ATapBehindThePauseScreenOnlyResumes) {
  enum class Behind { TapPower, AutoRaid, DoorLabel };
  const struct {
    const char* what;
    bool inBase;
    Behind behind;
  } cases[] = {{"tap power in a dungeon", false, Behind::TapPower},
               {"auto-raid in a dungeon", false, Behind::AutoRaid},
               {"tap power in the base", true, Behind::TapPower},
               {"auto-raid in the base", true, Behind::AutoRaid},
               {"the Wildlands door label", true, Behind::DoorLabel}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Player& p = *director->player;
    p.tutorialState = TutorialState::Ended;
    tapAt(20, 20);
    frames(80);
    if (!c.inBase) director->enterDungeon(0);
    frames(30);
    // getGold adds its argument, so passing the difference brings the purse to exactly 50000: with
    // 120 in hand it adds 49880. A known sum makes any spending behind the pause screen show up.
    p.getGold(50000 - p.gold());
    const DirectorState before = director->state;
    const platform::DisplayObject* target = nullptr;
    if (c.behind == Behind::TapPower) target = p.hud->holderClickPower.get();
    if (c.behind == Behind::AutoRaid) target = p.hud->autoBtn.get();
    // Among tooltips whose target takes touches, the last in the list wins. If there is none, the
    // target stays null and the assertion below stops the test.
    for (Tooltip* t : director->tooltipList) {
      if (c.behind == Behind::DoorLabel && t->target.touch) target = t->holder.get();
    }
    ASSERT_TRUE(target);
    // The point is worked out before pausing, so both taps below land where the control was
    // showing during play.
    const platform::Rect r = target->bounds(nullptr);
    const float x = r.x + r.width / 2, y = r.y + r.height / 2;
    auto nothingActed = [&] {
      EXPECT_EQ(p.clickPower, 1);
      EXPECT_EQ(p.gold(), 50000);
      EXPECT_FALSE(p.autoRaid);
      // Where the game is, or returns to from the pause.
      EXPECT_EQ(director->paused() ? director->prevState : director->state, before);
    };
    // The same point is tapped twice: once during the fade-in, where the pause must hold, and once
    // after 30 frames, where it must resume.
    key(27);
    tapAt(x, y);
    EXPECT_EQ(director->state, DirectorState::Pause) << "still fading in";
    nothingActed();
    frames(30);
    tapAt(x, y);
    EXPECT_EQ(director->state, before) << "resumed";
    nothingActed();
  }
}

TEST_F(Screens, OptionButtonsFlipTheirOptionAndSwitchingShakeOnShakesOnce) {
  pausedInBase();
  Player& p = *director->player;
  const struct {
    platform::Image* button;
    bool* option;
  } cases[] = {{menu->shaderBtn.get(), &p.shader},
               {menu->screenshakeBtn.get(), &p.screenshake},
               {menu->inventoryPauseBtn.get(), &p.inventoryPause}};
  // Two taps put each option back as it was, so the cases do not affect one another or the checks
  // after the loop.
  for (const auto& c : cases) {
    const bool was = *c.option;
    tap(*c.button);
    EXPECT_NE(*c.option, was) << c.button->name;
    tap(*c.button);
    EXPECT_EQ(*c.option, was) << c.button->name;
    EXPECT_EQ(director->state, DirectorState::Pause) << "the option buttons keep the pause screen";
  }
  frames(10);
  EXPECT_NEAR(menu->screenshakeBtn->alpha, p.screenshake ? 1 : 0.5, 0.01) << "alpha shows the option";

  ASSERT_TRUE(p.screenshake);
  // The loop has already switched shake on once, so its leftover shake is cleared before
  // measuring.
  game->camera->shakeTime = 0;
  tap(*menu->screenshakeBtn);
  EXPECT_EQ(game->camera->shakeTime, 0) << "switched off: no shake";
  tap(*menu->screenshakeBtn);
  EXPECT_EQ(game->camera->shakeTime, 10) << "switched on: one sample shake";

  // Forced off first, so that the single tap switches the shader on, and the timer is zeroed so
  // that the 5 can only come from that tap.
  p.shader = false;
  game->bg->critTimer = 0;
  tap(*menu->shaderBtn);
  EXPECT_EQ(game->bg->critTimer, 5);
}

// The statistics button opens its panel over the paused game; a tap anywhere
// or Esc closes it and the game stays paused (the tap reaches nothing under
// the panel), and the next Esc resumes.
TEST_F(Screens, TheStatisticsPanelOpensFromThePauseScreenAndClosesLeavingItPaused) {
  pausedInBase();
  director->player->stats.add(Statistics::Count::EnemiesKilled, 42);
  StatisticsPanel& panel = *menu->statsPanel;
  EXPECT_FALSE(panel.opened());
  tap(*menu->statsBtn);
  ASSERT_TRUE(panel.opened());
  // The pause buttons are hidden and shown again over the following frames, not by the tap itself,
  // hence the short runs here and after closing.
  frames(2);
  EXPECT_FALSE(menu->pauseHolder->visible) << "the pause screen's buttons give way to the panel";
  // The newlines on both sides require 42 to fill a line of its own; 142 or 420 would not match.
  EXPECT_NE(panel.counts[1]->text().find("\n42\n"), std::string::npos) << panel.counts[1]->text();

  struct Closer {
    const char* how;
    std::function<void()> close;
  };
  const Closer closers[] = {
      {"a tap where the delete button is, under the panel", [this] { tap(*menu->deleteBtn); }},
      {"a tap in a corner", [this] { tapAt(5, 5); }},
      {"Esc", [this] { key(27); }},
  };
  for (const Closer& c : closers) {
    SCOPED_TRACE(c.how);
    // The panel is still open from above on the first pass; later passes reopen it, which also
    // shows that the pause buttons work again after closing.
    if (!panel.opened()) tap(*menu->statsBtn);
    ASSERT_TRUE(panel.opened());
    c.close();
    frames(2);
    EXPECT_FALSE(panel.opened());
    EXPECT_EQ(director->state, DirectorState::Pause);
    // The first closer taps where the delete button lies, so an armed delete would mean the tap
    // had gone through the panel.
    EXPECT_FALSE(menu->deleteArmed());
    EXPECT_TRUE(menu->pauseHolder->visible);
  }
  key(27);
  EXPECT_NE(director->state, DirectorState::Pause);
  // Left by a resume, the panel does not wait for the next pause.
  director->pause();
  frames(30);
  tap(*menu->statsBtn);
  director->resume();
  EXPECT_FALSE(panel.opened());
}

TEST_F(Screens, DeleteAsksOnTheSecondTapAndResumingDisarmsIt) {
  pausedInBase();
  tap(*menu->deleteBtn);
  EXPECT_TRUE(menu->deleteArmed());
  EXPECT_TRUE(director->confirm.hidden);
  director->resume();
  EXPECT_FALSE(menu->deleteArmed());
  director->pause();
  frames(30);
  tap(*menu->deleteBtn);
  // Had the arming survived the resume, this single tap would already have brought up the
  // question.
  EXPECT_TRUE(director->confirm.hidden) << "one tap after a resume only arms it";
  tap(*menu->deleteBtn);
  // Asking uses up the arming, so another delete needs two taps again.
  EXPECT_FALSE(menu->deleteArmed());
  EXPECT_FALSE(director->confirm.hidden);
  EXPECT_EQ(director->confirm.text, "Delete saved data?");
  EXPECT_EQ(director->state, DirectorState::Pause);
}

TEST_F(Screens, DeletingStartsOverWithOneFreshWarriorAndNoKeepsEverything) {
  for (bool yes : {false, true}) {
    TearDown();
    SetUp();
    tapAt(20, 20);
    frames(60);
    Player& p = *director->player;
    // The tutorial, second hero, levels, gold and reset count are all moved off their starting
    // values, so each check after a deletion sees a real change.
    director->player->tutorialState = TutorialState::Ended;
    p.createHero("healer");
    p.heroes.front()->levelUp(4, false);
    p.getGold(500);
    p.reset = 2;
    director->enterDungeon(0);
    frames(10);
    director->pause();
    frames(30);
    tap(*menu->deleteBtn);
    tap(*menu->deleteBtn);
    // The question is answered while still paused; the game is then resumed and given 185 frames,
    // just over three seconds, to settle before anything is checked.
    if (yes) {
      director->confirm.yes();
    } else {
      director->confirm.no();
    }
    director->resume();
    frames(3 * 60 + 5);
    if (!yes) {
      EXPECT_EQ(director->state, DirectorState::Dungeon);
      EXPECT_EQ(p.heroes.size(), 2u);
      EXPECT_EQ(p.reset, 2);
      // At least 500 and not exactly 500, because the dungeon run goes on during those frames and
      // may add gold.
      EXPECT_GE(p.gold(), 500);
    } else {
      EXPECT_EQ(director->state, DirectorState::StartGame) << "home to the first tutorial";
      ASSERT_EQ(p.heroes.size(), 1u);
      // The same player reference is read after the deletion, so this relies on the player being
      // reset in place and not replaced.
      EXPECT_EQ(p.heroes[0]->data.value("texture", ""), "warrior");
      EXPECT_EQ(p.heroes[0]->level, 1);
      EXPECT_TRUE(p.heroes[0]->alive());
      EXPECT_EQ(p.gold(), 0);
      EXPECT_EQ(p.reset, 0);
      EXPECT_EQ(p.tutorialState, TutorialState::Intro);
    }
  }
}

TEST_F(Screens, ExitLeavesTheRunForTheBaseWithAutoRaidOff) {
  tapAt(20, 20);
  frames(60);
  // Auto-raid is switched on before entering, so that leaving has something to turn off.
  director->player->autoRaid = true;
  director->enterDungeon(0);
  frames(5);
  director->pause();
  frames(30);
  tap(*menu->exitBtn);
  EXPECT_FALSE(director->player->autoRaid);
  EXPECT_TRUE(director->inBase());
  // Being in the base right after the tap is not enough: over three seconds more are run to catch
  // a raid that starts again by itself.
  frames(200);
  EXPECT_TRUE(director->inBase()) << "no re-entry";
}

}  // namespace
