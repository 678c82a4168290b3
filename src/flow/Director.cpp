#include "flow/Director.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "actors/AI.h"
#include "actors/Bullet.h"
#include "actors/Hero.h"
#include "flow/Confirm.h"
#include "flow/BaseHint.h"
#include "flow/Controls.h"
#include "flow/Player.h"
#include "flow/SaveData.h"
#include "flow/Tutorial.h"
#include "items/Combinator.h"
#include "platform/system/InterstitialAds.h"
#include "core/ImagePool.h"
#include "core/MyUtils.h"
#include "ui/CombinatorPanel.h"
#include "ui/HudControls.h"
#include "ui/InfoBox.h"
#include "ui/IntroText.h"
#include "ui/ItemBoard.h"
#include "ui/ItemUI.h"
#include "ui/Inventory.h"
#include "ui/Menu.h"
#include "ui/Message.h"
#include "ui/Tooltip.h"
#include "world/Feedback.h"
#include "world/GameContent.h"
#include "world/Layers.h"
#include "world/LevelManager.h"
#include "world/Pointer.h"
#include "world/Room.h"
#include "world/SpriteEntityManager.h"
#include "world/TileEntity.h"
#include "world/TileEntityManager.h"
#include "world/World.h"
#include "world/WorldConstants.h"

namespace {

// What the details box keeps clear of: the speech bubbles (the lesson's among
// them), the base's door labels, the floor banner and the open panels.
std::vector<InfoBox::KeepClear> keepClearOf(const Director& d) {
  std::vector<InfoBox::KeepClear> out;
  for (const Tooltip* t : d.tooltipList) {
    if (const platform::Rect r = t->stageBounds(); !r.empty()) out.push_back({r, true});
  }
  if (const platform::Rect banner = d.introText->shownBounds(); !banner.empty()) out.push_back({banner, true});
  // The open panels, as far as they have slid in: the combining panel's
  // preview and price are read as closely as a bubble, the inventory's
  // cells less so.
  if (const Inventory* inventory = d.player->inventoryPanel.get(); inventory && inventory->opened) {
    out.push_back({inventory->bg->bounds(nullptr), false});
  }
  if (const CombinatorPanel* panel = d.player->combinatorPanel.get(); panel && panel->model.opened) {
    out.push_back({panel->bg->bounds(nullptr), true});
  }
  return out;
}

}  // namespace

Director::Director(const World::Setup& setup, platform::InterstitialAds* adverts, const std::string& saveFolder)
    : world(setup, *this),
      confirm(world),
      ads(adverts),
      juggler(world.juggler()),
      levelManager(&world.level()),
      tileEntityManager(&world.tileGrid()),
      spriteEntityManager(&world.sprites()) {
  if (ads) {
    ads->onDismissed = [this] { adEnd(); };
    ads->onLeaveApplication = [this] { adEnd(); };
  }
  tutorial = std::make_unique<Tutorial>(*this);
  baseHint = std::make_unique<BaseHint>(*this);
  // The pause screen takes touches only while the game is paused.
  if (world.layers().pause) world.layers().pause->touchable = false;
  player = std::make_unique<Player>(this);
  introText = std::make_unique<IntroText>(world);
  infoBox = std::make_unique<InfoBox>(world);
  // Item widgets describe their record in the details box.
  player->itemBoard->showDetails = [this](const ItemUI& widget) { infoBox->showWidget(widget); };
  infoBox->keepClear = [this] { return keepClearOf(*this); };
  player->itemBoard->hideDetails = [this] { infoBox->hide(); };
  player->createHero("warrior");
  saveData = std::make_unique<SaveData>(*this, saveFolder);
  saveData->load();
  // A start keeps auto-raid off; a catch-up of the time away switches it on
  // again as the game was left. It goes back to the last dungeon: one with a
  // door when that is open, or one of those reached through an effect.
  player->awayClock.autoRaid = std::exchange(player->autoRaid, false);
  const int last = player->lastDungeonIndex;
  if (!isUnlocked(last) && last != world::kDracosLair && last != world::kDragonNest)
    player->lastDungeonIndex = world::kWildlands;
  // The title and pause screens; the title's backdrop draws are taken back
  // when it is left.
  controls = std::make_unique<Controls>(*this);
  menu = std::make_unique<Menu>(world, *controls, player->cursor.get());
  streamAtTitle_ = MyUtils::gameRandomStream();
  init();
}

// The members go in the reverse of their order: the pieces over the world,
// the screens, the save, the player (its widgets before the heroes they
// show), the entities (before the tiles they stand on), the tiles, and last
// the scheduler, whose calls reach nothing by then but through handles.
Director::~Director() {
  if (ads) {
    ads->onDismissed = nullptr;
    ads->onLeaveApplication = nullptr;
  }
}

void Director::init() { state = DirectorState::Menu; }

void Director::heroFell(SpriteEntity* hero) { lastDeadHero = hero; }

std::string Director::dungeonName(int index) const {
  const DungeonRecord* rec = levelManager->dungeon(index);
  return rec ? rec->name : "";
}

// Gives an empty text for a missing list, an index out of range or an entry that is not a string,
// so callers need no check of their own.
std::string Director::message(const std::string& list, int i) const {
  const nlohmann::json& data = world.data();
  auto lines = data.find(list);
  if (lines == data.end() || !lines->is_array() || i < 0 || i >= static_cast<int>(lines->size())) return "";
  const nlohmann::json& line = lines->at(static_cast<size_t>(i));
  return line.is_string() ? line.get<std::string>() : "";
}

void Director::sayLater(const std::string& text, double delay) {
  // The text is copied into the call because the caller's string may be gone by then. The speaker
  // is chosen when the delay ends: whoever is the first living hero at that moment.
  juggler.delayedCall([this, text] { player->sayFirstHero(text); }, delay);
}

std::optional<std::string> Director::randomMessage(const std::string& list) const {
  const nlohmann::json& data = world.data();
  auto lines = data.find(list);
  if (lines == data.end() || !lines->is_array() || lines->empty()) return std::nullopt;
  // The bounds are the first and last index, so a list of three lines asks for 0 to 2.
  int i = static_cast<int>(MyUtils::cosmeticRndInt(0, static_cast<double>(lines->size()) - 1));
  return message(list, i);
}

void Director::sayRandom(const std::string& list, double keep) {
  std::optional<std::string> text = randomMessage(list);
  if (!text) return;
  auto hero = player->firstLivingHero();
  // A line that is not a string arrives here as an empty text and is passed over without a word.
  if (hero && !text->empty()) hero->say(*text, true, keep);
}

void Director::placeParty(int x, int y, bool revive) {
  player->deployHeroesAt(x, y, revive);
  // The camera follows the first hero in the list, whether or not that hero is alive.
  if (!player->heroes.empty()) world.feedback().cameraFollow(player->heroes.front()->image);
}

void Director::goBase() {
  Feedback& feedback = world.feedback();
  // Adverts: show one when loaded, else ask for one for a later return.
  if (ads) {
    ads->setIds(kAdPublisherId, kAdUnitId);
    if (ads->isLoaded()) {
      pause();
      ads->show();
    } else {
      ads->load();
    }
  }
  // Release idle pictures; run every pending delayed action now. A floor
  // change an effect asked for is not run here, where the base would undo it:
  // it waits for the world to move again, in the base.
  std::function<void()> waiting = takeFloorChange();
  world.images().dispose();
  juggler.advanceTime(10000);
  // The base, or the start of the lessons, on a world made new.
  const TutorialState tut = player->tutorialState;
  state = (tut == TutorialState::Intro || tut == TutorialState::Reset) ? DirectorState::StartGame : DirectorState::Base;
  reset();
  feedback.holdQualityCheck(30);
  // The base map with its doors.
  levelManager->init(world::kBaseDungeon);
  // The party on its cells, revived and healed.
  placeParty(14, 11, true);
  const std::pair<int, int> cells[] = {{14, 11}, {15, 11}, {14, 12}, {15, 12}};
  for (size_t i = 0; i < player->heroes.size() && i < 4; ++i) {
    auto& hero = player->heroes[i];
    hero->life = hero->lifeMax;
    if (hero->lifeBar) hero->lifeBar->update();
    if (i > 0) hero->addTo(cells[i].first, cells[i].second);
  }
  // Camera on a point 150 units below the first hero's cell.
  feedback.cameraScale(1);
  feedback.cameraMeasure();
  if (!player->heroes.empty()) {
    auto& first = *player->heroes.front();
    feedback.cameraFrame(world::cellCentre(first.posX), world::cellCentre(first.posY) + 150);
  }
  // Automatic re-entry, two seconds on, unless the player has done otherwise
  // meanwhile: tapped a door (the party is already in), switched AUTO off, or
  // looked into the mirror (the reset's lines are told in the base first).
  if (player->autoRaid && player->lastDungeonIndex != world::kDracosLair) {
    juggler.delayedCall(
        [this] {
          const TutorialState lesson = player->tutorialState;
          const bool baseLesson = lesson == TutorialState::Intro || lesson == TutorialState::Reset;
          if (state == DirectorState::Base && player->autoRaid && !baseLesson) enterDungeon(player->lastDungeonIndex);
        },
        2);
  }
  // Music.
  feedback.stopMusic(false);
  feedback.playMusic("shop", true);
  // The base tutorials step on as the party arrives; at their first
  // entry the floor is hidden, and fades in from the next.
  if (player->tutorialState == TutorialState::Intro || player->tutorialState == TutorialState::Reset) {
    tutorial->arrivedInBase();
    if (player->tutorial == 0) world.layers().sprite->alpha = world.layers().tile->alpha = 0;
  }
  // A word after a lost raid.
  if (player->tutorialState == TutorialState::Dead) {
    player->tutorialState = TutorialState::Ended;
    if (std::optional<std::string> text = randomMessage("AfterDeadMsg")) sayLater(*text, 1.5);
  }
  if (waiting) changeFloorSoon(std::move(waiting));
  baseHint->arrived();
}

void Director::enterDungeon(int index) {
  tick = 0;
  Feedback& feedback = world.feedback();
  feedback.holdQualityCheck(30);
  state = DirectorState::Dungeon;
  reset();
  infoBox->hide();
  levelManager->init(index);
  tileEntityManager->hideAll();
  int sx = 15, sy = 1;
  if (!levelManager->roomList.empty()) {
    sx = levelManager->roomList.front()->centerX;
    sy = levelManager->roomList.front()->centerY;
  }
  placeParty(sx, sy, true);
  player->stats.reachedFloor(index, levelManager->currentLevel);
  player->lastDungeonIndex = index;
  feedback.stopMusic(false);
  feedback.playMusic("game", false);
  if (player->tutorialState == TutorialState::Intro) {
    player->tutorialState = TutorialState::Dungeon0;
    player->tutorial = -1;
    feedback.cameraScale(1.5);
  } else if (player->tutorialState == TutorialState::Reset) {
    player->tutorialState = TutorialState::Ended;
    MyUtils::showChilds(*world.layers().ui);
    player->combinator->show = true;
  }
  if (index != world::kTheEnd && player->tutorialState != TutorialState::Dungeon0)
    showBanner(dungeonName(index) + "\n 1st floor");
  feedback.cameraFrame(world::cellCentre(sx), world::cellCentre(sy));
  if (index == world::kTheEnd) {
    juggler.delayedCall(
        [this] {
          world.feedback().cameraMeasure();
          for (auto& h : player->heroes) {
            if (h->ai) h->ai->state = AIState::Wait;
          }
          player->sayFirstHero(message("EndMsg", 0));
          juggler.delayedCall(
              [this] {
                player->sayFirstHero(message("EndMsg", 1));
                for (auto& h : player->heroes) {
                  if (h->ai) h->ai->state = AIState::Attack;
                }
              },
              4);
          juggler.delayedCall([this] { player->sayFirstHero(message("EndMsg", 2)); }, 8);
        },
        1.5);
  }
}

void Director::nextLevel() {
  tick = 0;
  world.feedback().holdQualityCheck(30);
  const int dungeon = levelManager->currentDungeonIndex;
  if (dungeon == world::kSecretFloor) return;
  if (!levelManager->bossLevel) {
    player->goingNext = false;
    // A party that died on its way down ends its raid here: a floor without a
    // living hero would wait for ever.
    if (!player->heroes.empty() && !player->firstLivingHero()) {
      player->everybodyDead();
      return;
    }
    ++playCounters.floorsCleared;
    levelManager->clear();
    levelManager->nextLevel();
    player->stats.add(Statistics::Count::FloorsCleared);
    player->stats.reachedFloor(dungeon, levelManager->currentLevel);
    tileEntityManager->hideAll();
    int sx = 15, sy = 1;
    if (!levelManager->roomList.empty()) {
      sx = levelManager->roomList.front()->centerX;
      sy = levelManager->roomList.front()->centerY;
    }
    placeParty(sx, sy, false);
    world.feedback().cameraFrame(world::cellCentre(sx), world::cellCentre(sy));
    if (levelManager->bossLevel) {
      showBanner("BEWARE\nEvil draws near...");
    } else {
      showBanner(dungeonName(dungeon) + "\n " + MyUtils::ordinal(levelManager->currentLevel) + " floor");
    }
    player->showHUDOnNextFloor();
    if (player->tutorialState == TutorialState::Dungeon0_1) {
      juggler.delayedCall([this] { player->sayFirstHero(message("Dungeon0_1Msg", 0)); }, 4);
      juggler.delayedCall(
          [this] {
            player->sayFirstHero(message("Dungeon0_1Msg", 1));
            player->tutorialState = TutorialState::Ended;
          },
          8);
    }
  } else {
    player->stats.add(Statistics::Count::FloorsCleared);
    player->stats.add(Statistics::Count::RaidsWon);
    ++playCounters.floorsCleared;
    ++playCounters.bossesCleared;
    goBase();
    sayLater("Dungeon cleared!\nGood job!", 1);
  }
}

// Uses the base map as the secret floor. The enemy, the dungeon index and the state are set after
// goBase, which loads the base and sets a state of its own.
void Director::goSecret() {
  goBase();
  spriteEntityManager->addLoneEnemy("none", 16, 16);
  levelManager->currentDungeonIndex = world::kSecretFloor;
  state = DirectorState::Dungeon;
  showBanner("UNKNOWN\n NaNth floor");
  sayLater("What did you do???", 1);
}

// Puts a floor change off until the juggler next advances, so an entity can ask for one during its
// own update without the floor being cleared under the running loops. Only one can wait: a second
// request, or an empty one, is refused with false.
bool Director::changeFloorSoon(std::function<void()> change) {
  if (floorChangeCall_ || !change) return false;
  floorChange_ = std::move(change);
  floorChangeCall_ = juggler.delayedCall(
      [this] {
        // The slot is emptied before the change runs, so goBase does not find the same change
        // still waiting and queue it again.
        if (std::function<void()> change = takeFloorChange()) change();
      },
      0);
  return true;
}

// Cancels the scheduled call and hands its action to the caller, who decides when it runs; the
// result is empty when nothing waits.
std::function<void()> Director::takeFloorChange() {
  if (!floorChangeCall_) return {};
  juggler.remove(floorChangeCall_);
  floorChangeCall_ = 0;
  return std::exchange(floorChange_, nullptr);
}

void Director::reset() {
  player->goingNext = false;
  levelManager->clear();
}

// The record is a decimal number used as a row of flags. The leading 1 keeps the zeros in place,
// and the digit at position index tells whether that dungeon is open: 110000 opens dungeon 1 but
// not 2. The Wildlands need no flag.
bool Director::isUnlocked(int index) const {
  if (index == world::kWildlands) return true;
  std::string digits = std::to_string(player->dungeons);
  if (index < 1 || index > world::kTheEnd || static_cast<int>(digits.size()) <= index) return false;
  return digits[index] == '1';
}

double Director::dungeonPrice(int index) const {
  const DungeonRecord* rec = levelManager->dungeon(index);
  return rec && rec->price ? *rec->price : INFINITY;
}

void Director::unlockDungeon(TileEntity& door) {
  int i = door.data.value("index", 0);
  if (i < 0 || i > world::kTheEnd) return;
  // The End holds the last digit of the record.
  player->dungeons += static_cast<int32_t>(std::pow(10, world::kTheEnd - i));
  player->getGold(-dungeonPrice(i));
  world.feedback().sound("sell", 1);
  // The door's label says what it says in a base built from the save.
  if (std::shared_ptr<TileEntity> labelled = levelManager->labelledDoor(i)) {
    for (Tooltip* t : tooltipList) {
      if (t->hangsOver(labelled->image.get()) || t->hangsOver(door.image.get())) t->remove();
    }
    Tooltip::create(world, levelManager->doorLabel(i), labelled);
  }
}

void Director::pause() {
  if (state == DirectorState::Pause) return;
  world.feedback().stopMusic(false);
  // From now on a touch lands on the pause screen, even before it has faded in.
  world.layers().pause->visible = true;
  world.layers().pause->touchable = true;
  prevState = state;
  state = DirectorState::Pause;
}

void Director::resume() {
  if (state != DirectorState::Pause) return;
  world.feedback().resumeMusic();
  world.layers().pause->touchable = false;
  menu->disarmDelete();
  menu->closeStatistics();
  state = prevState;
}

void Director::resize() { player->resize(); }

void Director::showBanner(const std::string& text) {
  bannerText = text;
  introText->show(text);
}

// The menu is built late in the constructor and dropped early in the destructor, so it can be null
// here.
int32_t Director::titleTick() const { return menu ? menu->tick : 0; }

void Director::leaveTitle() {
  // Restored before goBase, so the base is set up from the stream as it was copied at the end of
  // construction, however long the title was shown.
  MyUtils::gameRandomStream() = streamAtTitle_;
  tick = 0;
  goBase();
  // Overrides the state goBase picked, which is Base for a player past the tutorial.
  state = DirectorState::StartGame;
}

void Director::removeTooltips() {
  for (Tooltip* t : tooltipList) t->remove();
}

void Director::updateTexts() {
  messageList.updateBackwards();
  std::vector<platform::Rect> kept{introText ? introText->shownBounds() : platform::Rect{}};
  // The combining button stands over the world at the top middle, where the base's speakers talk.
  if (player && player->combinatorPanel) {
    const platform::Image& icon = *player->combinatorPanel->icon;
    if (icon.alpha > 0 && icon.visible && icon.parent()) kept.push_back(icon.bounds(nullptr));
  }
  Tooltip::keepApart(tooltipList, kept);
  tooltipList.updateBackwards();
}

void Director::update(double frameTime) {
  if (sleep == 0) ++tick;
  if (state != DirectorState::Pause && state != DirectorState::Menu) player->stats.framePlayed();
  if (state != DirectorState::Pause) {
    if (sleep == 0) {
      spriteEntityManager->update();
      tileEntityManager->update();
      bulletList.updateBackwards();
    }
    infoBox->update();
    if (sleep == 0) juggler.advanceTime(frameTime);
    if (sleep == 0) baseHint->update();
    introText->update();
    updateTexts();
    player->itemBoard->drag.followPointer(world.pointer());
  }
  menu->update();
  player->update();
  saveData->update();
  // The end of the frame: what was removed during it is freed.
  spriteEntityManager->sweep();
  bulletList.sweep();
  messageList.sweep();
  tooltipList.sweep();
}
