#include "flow/Director.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "actors/AI.h"
#include "actors/Bullet.h"
#include "actors/Hero.h"
#include "flow/Confirm.h"
#include "flow/Player.h"
#include "flow/SaveData.h"
#include "flow/Tutorial.h"
#include "items/Combinator.h"
#include "platform/system/InterstitialAds.h"
#include "core/ImagePool.h"
#include "core/MyUtils.h"
#include "ui/HudControls.h"
#include "ui/InfoBox.h"
#include "ui/IntroText.h"
#include "ui/Inventory.h"
#include "ui/ItemBoard.h"
#include "ui/ItemUI.h"
#include "ui/Menu.h"
#include "ui/Message.h"
#include "ui/Tooltip.h"
#include "world/Feedback.h"
#include "world/GameContent.h"
#include "world/Layers.h"
#include "world/LevelManager.h"
#include "world/Pathfinder.h"
#include "world/Pointer.h"
#include "world/Room.h"
#include "world/SpriteEntityManager.h"
#include "world/TileEntity.h"
#include "world/TileEntityManager.h"
#include "world/World.h"
#include "world/WorldConstants.h"

Director::Director(World& context, Confirm& question, platform::InterstitialAds* adverts, const std::string& saveFolder)
    : world(context), confirm(question), ads(adverts) {
  if (ads) {
    ads->onDismissed = [this] { adEnd(); };
    ads->onLeaveApplication = [this] { adEnd(); };
  }
  tutorial = std::make_unique<Tutorial>(*this);
  pathFinder = std::make_unique<Pathfinder>();
  levelManager = std::make_unique<LevelManager>(world);
  tileEntityManager = std::make_unique<TileEntityManager>(world, world::kMapWidth, world::kMapHeight);
  spriteEntityManager = std::make_unique<SpriteEntityManager>(world);
  world.attach(*this, juggler, *pathFinder, *levelManager, *tileEntityManager, *spriteEntityManager);
  // The pause screen takes touches only while the game is paused.
  if (world.layers().pause) world.layers().pause->touchable = false;
  player = std::make_unique<Player>(this);
  world.attachParty(*player);
  introText = std::make_unique<IntroText>(world);
  infoBox = std::make_unique<InfoBox>(world);
  // Item widgets describe their record in the details box.
  player->itemBoard->showDetails = [this](const ItemUI& widget) { infoBox->showItem(widget.data()); };
  player->itemBoard->hideDetails = [this] { infoBox->hide(); };
  player->createHero("warrior");
  saveData = std::make_unique<SaveData>(*this, saveFolder);
  saveData->load();
  // The title and pause screens; the title's backdrop draws are taken back
  // when it is left.
  menu = std::make_unique<Menu>(world, player->cursor.get());
  streamAtTitle_ = MyUtils::gameRandomStream();
  init();
}

Director::~Director() {
  if (ads) {
    ads->onDismissed = nullptr;
    ads->onLeaveApplication = nullptr;
  }
  menu.reset();
  // Entities and tiles hand their pictures back to the pool on the way out.
  saveData.reset();
  juggler.purge();
  tooltipList.clear();
  messageList.clear();
  bulletList.clear();
  spriteEntityManager->clear();
  player->heroes.clear();
  spriteEntityManager->heroes.clear();
  tileEntityManager->clear();
}

void Director::init() { state = DirectorState::Menu; }

std::string Director::dungeonName(int index) const {
  const DungeonRecord* rec = levelManager->dungeon(index);
  return rec ? rec->name : "";
}

std::string Director::message(const std::string& list, int i) const {
  const nlohmann::json& data = world.data();
  auto lines = data.find(list);
  if (lines == data.end() || !lines->is_array() || i < 0 || i >= static_cast<int>(lines->size())) return "";
  const nlohmann::json& line = lines->at(static_cast<size_t>(i));
  return line.is_string() ? line.get<std::string>() : "";
}

void Director::sayLater(const std::string& text, double delay) {
  juggler.delayedCall([this, text] { player->sayFirstHero(text); }, delay);
}

std::optional<std::string> Director::randomMessage(const std::string& list) const {
  const nlohmann::json& data = world.data();
  auto lines = data.find(list);
  if (lines == data.end() || !lines->is_array() || lines->empty()) return std::nullopt;
  int i = static_cast<int>(MyUtils::cosmeticRndInt(0, static_cast<double>(lines->size()) - 1));
  return message(list, i);
}

void Director::sayRandom(const std::string& list, double keep) {
  std::optional<std::string> text = randomMessage(list);
  if (!text) return;
  auto hero = player->firstLivingHero();
  if (hero && !text->empty()) hero->say(*text, true, keep);
}

void Director::placeParty(int x, int y, bool revive) {
  player->deployHeroesAt(x, y, revive);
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
  // Automatic re-entry.
  if (player->autoRaid && player->lastDungeonIndex != world::kDracosLair) {
    juggler.delayedCall([this] { enterDungeon(player->lastDungeonIndex); }, 2);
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
    levelManager->clear();
    levelManager->nextLevel();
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
    showHUDOnNextFloor();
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
    goBase();
    sayLater("Dungeon cleared!\nGood job!", 1);
  }
}

void Director::goSecret() {
  goBase();
  spriteEntityManager->addLoneEnemy("none", 16, 16);
  levelManager->currentDungeonIndex = world::kSecretFloor;
  state = DirectorState::Dungeon;
  showBanner("UNKNOWN\n NaNth floor");
  sayLater("What did you do???", 1);
}

bool Director::changeFloorSoon(std::function<void()> change) {
  if (floorChangeCall_ || !change) return false;
  floorChange_ = std::move(change);
  floorChangeCall_ = juggler.delayedCall(
      [this] {
        if (std::function<void()> change = takeFloorChange()) change();
      },
      0);
  return true;
}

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
  if (inBase()) {
    for (auto& t : std::vector<std::shared_ptr<Tooltip>>(tooltipList)) {
      if (t->hangsOver(door.image.get())) t->remove();
    }
    Tooltip::create(world, i == world::kTheEnd ? "Exit" : "Enter dungeon", door.shared_from_this());
  }
  // The End holds the last digit of the record.
  player->dungeons += static_cast<int32_t>(std::pow(10, world::kTheEnd - i));
  player->getGold(-dungeonPrice(i));
  world.feedback().sound("sell", 1);
}

void Director::pause() {
  if (state == DirectorState::Pause) return;
  world.feedback().stopMusic(false);
  world.layers().pause->touchable = true;
  prevState = state;
  state = DirectorState::Pause;
}

void Director::resume() {
  if (state != DirectorState::Pause) return;
  world.feedback().resumeMusic();
  world.layers().pause->touchable = false;
  menu->disarmDelete();
  state = prevState;
}

void Director::resize() { player->resize(); }

void Director::showBanner(const std::string& text) {
  bannerText = text;
  introText->show(text);
}

int32_t Director::titleTick() const { return menu ? menu->tick : 0; }

void Director::startGame() {
  if (state == DirectorState::Menu) menu->start();
}

void Director::leaveTitle() {
  MyUtils::gameRandomStream() = streamAtTitle_;
  tick = 0;
  goBase();
  state = DirectorState::StartGame;
}

void Director::ask(const std::string& question, std::function<void()> action) {
  confirm.show(question, std::move(action));
}

void Director::ask(const std::string& question, std::function<void(double)> action, double arg) {
  confirm.show(question, std::move(action), arg);
}

void Director::hideInfoBox() { infoBox->hide(); }

// The pause screen's delete: the saved game starts over, the lone warrior
// falls, and the wiped party goes home once the game moves again.
void Director::deleteSavedGame() {
  saveData->clear();
  player->switchAutoRaidOff();
  if (Hero* warrior = player->firstHero()) warrior->die();
}

void Director::showHUDForStart() { player->showHUDForStart(); }

void Director::hideHUDOnTitle() { player->hideHUDOnTitle(); }

void Director::showHUDOnNextFloor() { player->showHUDOnNextFloor(); }

void Director::switchAutoRaidOff() { player->switchAutoRaidOff(); }

void Director::removeTooltips() {
  for (auto t : std::vector<std::shared_ptr<Tooltip>>(tooltipList)) t->remove();
}

namespace {

// Updates every entry from the last to the first, holding each one while it
// runs: an entry may leave its list during its own update.
template <typename T>
void updateBackwards(std::vector<std::shared_ptr<T>>& list) {
  for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<int>(list.size())) continue;
    auto entry = list[i];
    entry->update();
  }
}

}  // namespace

void Director::updateTexts() {
  updateBackwards(messageList);
  updateBackwards(tooltipList);
}

void Director::update(double frameTime) {
  if (sleep == 0) ++tick;
  if (state != DirectorState::Pause) {
    if (sleep == 0) {
      spriteEntityManager->update();
      tileEntityManager->update();
      updateBackwards(bulletList);
    }
    infoBox->update();
    if (sleep == 0) juggler.advanceTime(frameTime);
    introText->update();
    updateTexts();
    followPointer();
  }
  menu->update();
  player->update();
  saveData->update();
}

// ---------------------------------------------------------------- item widgets and the root's touches

void Director::followPointer() {
  std::shared_ptr<ItemUI> widget = dragged.lock();
  if (!widget || !widget->image) return;
  const Pointer& pointer = world.pointer();
  platform::Image& image = *widget->image;
  image.x += (static_cast<float>(pointer.globalX) - image.x) * 0.8f;
  image.y += (static_cast<float>(pointer.globalY) - image.y) * 0.8f;
}

void Director::select(const std::shared_ptr<ItemUI>& widget) {
  if (auto previous = selected.lock(); previous && previous->image) previous->image->color = 0xFFFFFF;
  selected = widget;
}

std::shared_ptr<ItemUI> Director::getItemByUID(int64_t uid) const {
  if (uid < 0) return nullptr;
  ItemBoard& board = *player->itemBoard;
  if (board.inventory) {
    if (auto widget = board.inventory->findByUID(uid)) return widget;
  }
  return board.findInSlots ? board.findInSlots(uid) : nullptr;
}

void Director::holdDrag() {
  std::shared_ptr<ItemUI> widget = dragged.lock();
  if (!widget || widget->type() != ItemPlace::Type::Inventory) {
    prevDraggedUID = -1;
    return;
  }
  if (widget->prevParent && widget->image) widget->prevParent->addChild(widget->image);
  if (widget->image) widget->image->setPosition(widget->initX, widget->initY);
  prevDraggedUID = widget->uid();
  dragged.reset();
}

void Director::resumeDrag() {
  if (prevDraggedUID < 0) return;
  const int64_t uid = prevDraggedUID;
  prevDraggedUID = -1;
  if (auto widget = getItemByUID(uid)) widget->drag();
}

bool Director::inventoryOpen() const {
  const Inventory* panel = player ? player->inventoryPanel.get() : nullptr;
  return panel && panel->opened;
}

void Director::closeInventory() {
  if (player && player->inventoryPanel) player->inventoryPanel->close();
}

void Director::touchBegan() {
  // The tutorial steps on in "startGame", and in a dungeon while its step's
  // name holds "Dungeon".
  const TutorialState t = player->tutorialState;
  const bool dungeonStep = t == TutorialState::Dungeon0 || t == TutorialState::Dungeon0_1;
  if (state == DirectorState::StartGame || (state == DirectorState::Dungeon && dungeonStep)) advanceTutorial();
}

void Director::advanceTutorial() { tutorial->advance(); }

void Director::tutorialItemPickedUp() { tutorial->itemPickedUp(); }

void Director::tutorialInventoryToggled(bool opened) { tutorial->inventoryToggled(opened); }

void Director::tutorialEquipped() { tutorial->equipped(); }

void Director::closePanels() {
  ItemBoard& board = *player->itemBoard;
  if (board.hideDetails) board.hideDetails();
  closeInventory();
  if (board.closePortraits) board.closePortraits();
  if (board.closeCombinator) board.closeCombinator();
}

void Director::touchInPause() {
  if (state == DirectorState::Pause && world.layers().pause && world.layers().pause->alpha > 0.3f) resume();
}

void Director::askSellAll() {
  world.feedback().sound("button", 1);
  std::string question = "Sell ALL equipment";
  if (player->reset > 0) question += " under level " + std::to_string(player->autoSellLevel);
  confirm.show(question + "?", [this] {
    if (player->inventoryPanel) player->inventoryPanel->sellAll(player->autoSellLevel);
  });
}

void Director::toggleInventory() {
  if (player->inventoryPanel) player->inventoryPanel->toggle();
}
