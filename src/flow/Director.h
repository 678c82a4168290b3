#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flow/AwaySummary.h"
#include "flow/Confirm.h"
#include "flow/DirectorState.h"
#include "platform/system/Juggler.h"
#include "platform/system/RandomStream.h"
#include "world/EntityHandle.h"
#include "world/World.h"
#include "world/WorldConstants.h"
#include "world/WorldFlow.h"

class Controls;
class InfoBox;
class IntroText;
class SaveData;
class Player;
class LevelManager;
class TileEntityManager;
class TileEntity;
class SpriteEntityManager;
class SpriteEntity;
class Message;
class Tooltip;
class Actor;
class Bullet;
class Menu;
class Tutorial;
class BaseHint;
namespace platform {
class InterstitialAds;
}

// The game-state machine and owner of the world: it builds the world's
// context first, on the game's setup and with itself as the flow (the world
// builds its scheduler, path search, level generator, tile grid and entities),
// then the yes/no question and the player's party, and moves between the base
// and the dungeons.
class Director : public WorldFlow {
 public:
  // `ads` may be null (no advertising). The saved game lives in `saveFolder`
  // (none: nothing is kept).
  Director(const World::Setup& setup, platform::InterstitialAds* ads, const std::string& saveFolder = "");
  ~Director() override;

  World world;
  // The game's yes/no question.
  Confirm confirm;
  platform::InterstitialAds* ads;
  DirectorState state = DirectorState::Menu;
  // The state to come back to from the pause screen (set by pause()).
  DirectorState prevState = DirectorState::Base;
  int32_t tick = 0;
  // The frames the world stands still (a hit's weight, a hero joining).
  int32_t sleep = 0;
  // The world's parts, as the world built them.
  platform::Juggler& juggler;
  LevelManager* const levelManager;
  TileEntityManager* const tileEntityManager;
  SpriteEntityManager* const spriteEntityManager;
  std::unique_ptr<Player> player;
  std::unique_ptr<SaveData> saveData;
  // The hero who died last; the camera looks at it when the whole party is dead.
  EntityHandle<SpriteEntity> lastDeadHero;
  // The title and pause screens.
  std::unique_ptr<Menu> menu;
  // The heroes' lessons: steps, the kept bubble, the timed remarks.
  std::unique_ptr<Tutorial> tutorial;
  // What the party suggests in the base while AUTO is off.
  std::unique_ptr<BaseHint> baseHint;
  // The bullets, floating texts and tooltips, each list their one owner.
  OwningList<Bullet> bulletList;
  OwningList<Message> messageList;
  OwningList<Tooltip> tooltipList;
  // The floor banner and the last text it was given.
  std::unique_ptr<IntroText> introText;
  std::string bannerText;
  // The details box of the hero, enemy or item touched last.
  std::unique_ptr<InfoBox> infoBox;
  // What the title and pause screens and the root's touches and keys ask for.
  std::unique_ptr<Controls> controls;
  // What play counts that the game's state does not keep (for the welcome-back summary).
  AwaySummary::Counters playCounters;

  // The advertising publisher and interstitial unit: settings of the build.
  static constexpr const char* kAdPublisherId = "marrowdeep";
  static constexpr const char* kAdUnitId = "marrowdeep-interstitial";

  void init();
  void goBase() override;
  void enterDungeon(int index = world::kWildlands) override;
  void nextLevel() override;
  void goSecret() override;
  void pause() override;
  void resume() override;
  // The title screen's last step (its request through the controls).
  void leaveTitle();
  void adEnd() { resume(); }
  void resize();
  void reset();
  bool onTitle() const override { return state == DirectorState::Menu; }
  bool inBase() const override { return state == DirectorState::Base || state == DirectorState::StartGame; }
  bool inBaseProper() const override { return state == DirectorState::Base; }
  bool inDungeon() const override { return state == DirectorState::Dungeon; }
  bool paused() const override { return state == DirectorState::Pause; }
  // The unlock record: dungeon i is open when digit i of the player's
  // six-digit `dungeons` number is 1 (dungeon 0 always).
  bool isUnlocked(int index) const override;
  double dungeonPrice(int index) const override;
  std::string dungeonName(int index) const;
  void unlockDungeon(TileEntity& door) override;
  // Kept on the juggler; going home sets it aside and schedules it again.
  bool changeFloorSoon(std::function<void()> change) override;
  // Asks every tooltip to fade out (each leaves the list 30 frames later).
  void removeTooltips() override;
  // Every floating text, then every tooltip, each list from its last entry
  // to its first.
  void updateTexts();
  void showBanner(const std::string& text) override;
  // The first living hero says the text (after `delay` seconds when given).
  void sayLater(const std::string& text, double delay) override;
  // The first living hero says a random line of a message list of the data
  // file; the bubble goes after `keep` seconds.
  void sayRandom(const std::string& list, double keep = 2.25);
  // Entry i of a message list of the data file ("" when there is none).
  std::string message(const std::string& list, int i) const override;
  void update(double frameTime);

  int32_t worldTick() const override { return tick; }
  int32_t titleTick() const override;
  void freeze(int32_t frames) override { sleep = frames; }
  bool frozen() const override { return sleep != 0; }
  OwningList<Bullet>& bullets() override { return bulletList; }
  OwningList<Message>& floatingTexts() override { return messageList; }
  OwningList<Tooltip>& tooltips() override { return tooltipList; }
  void heroFell(SpriteEntity* hero) override;
  SpriteEntity* lastFallenHero() const override { return lastDeadHero.get(); }

 private:
  // The player sets itself as the party the moment its own construction
  // begins: the widgets it builds read it while they are built.
  friend class Player;

  void placeParty(int x, int y, bool revive);
  // A random entry of a message list of the data file ("" when that entry is
  // no text); none, and no draw, when the list is missing or empty.
  std::optional<std::string> randomMessage(const std::string& list) const;
  // Takes the waiting floor change off the scheduler (empty when none waits).
  std::function<void()> takeFloorChange();

  // The game's stream as the title screen found it: the title's backdrop
  // floors draw from it, and leaving the title puts it back, so a seeded game
  // goes the same however long the title was up.
  platform::RandomStream streamAtTitle_;

  std::function<void()> floorChange_;
  uint64_t floorChangeCall_ = 0;  // its call on the juggler; 0 when none waits
};
