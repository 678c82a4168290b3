#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flow/DirectorState.h"
#include "platform/system/Juggler.h"
#include "world/WorldConstants.h"

class Game;
class Player;
class LevelManager;
class Pathfinder;
class TileEntityManager;
class TileEntity;
class SpriteEntityManager;
class SpriteEntity;
class Message;
class Tooltip;
class Actor;
class Bullet;

// The game-state machine and owner of the world: the path search, the level
// generator, the tile grid, the entities and the player's party, the world's
// delayed-call scheduler, and the moves between the base and the dungeons.
class Director {
 public:
  explicit Director(Game* game);
  ~Director();

  Game* game;
  DirectorState state = DirectorState::Menu;
  // The state to come back to from the pause screen.
  DirectorState pausedState = DirectorState::Base;
  int32_t tick = 0;
  platform::Juggler juggler;
  std::unique_ptr<Pathfinder> pathFinder;
  std::unique_ptr<LevelManager> levelManager;
  std::unique_ptr<TileEntityManager> tileEntityManager;
  std::unique_ptr<SpriteEntityManager> spriteEntityManager;
  std::unique_ptr<Player> player;
  bool hideUI = false;
  // The hero who died last; the camera looks at it when the whole party is dead.
  std::weak_ptr<SpriteEntity> lastDeadHero;
  // The title screen's update counter (its backdrop drift follows it).
  int32_t menuTick = 0;
  // Live floating texts and tooltips; each adds itself when made and leaves
  // when it ends.
  std::vector<std::shared_ptr<Bullet>> bulletList;
  std::vector<std::shared_ptr<Message>> messageList;
  std::vector<std::shared_ptr<Tooltip>> tooltipList;
  // The floor banner's last text (the banner itself comes with the screens).
  std::string bannerText;

  // The advertising publisher and interstitial unit: settings of the build.
  static constexpr const char* kAdPublisherId = "marrowdeep";
  static constexpr const char* kAdUnitId = "marrowdeep-interstitial";

  void init();
  void goBase();
  void enterDungeon(int index = world::kWildlands);
  void nextLevel();
  void goSecret();
  void pause();
  void resume();
  void adEnd() { resume(); }
  void resize();
  void reset();
  bool inBase() const { return state == DirectorState::Base || state == DirectorState::StartGame; }
  // The unlock record: dungeon i is open when digit i of the player's
  // six-digit `dungeons` number is 1 (dungeon 0 always).
  bool isUnlocked(int index) const;
  double dungeonPrice(int index) const;
  std::string dungeonName(int index) const;
  void unlockDungeon(TileEntity& door);
  void closeInventory() {}
  // A change of floor, dungeon or run asked for by an effect (a floor skip, a
  // dungeon change, the prestige reset). It takes hold when the world next
  // moves: at the end of the entities' turn, or once a world held by the
  // freeze counter or the pause moves again; going home does not carry it out
  // early. One waits at a time: asked for again meanwhile, it is refused (false).
  bool changeFloorSoon(std::function<void()> change);
  // Asks every tooltip to fade out (each leaves the list 30 frames later).
  void removeTooltips();
  // Every floating text, then every tooltip, each list from its last entry
  // to its first (entries leave while it is walked).
  void updateTexts();
  void showBanner(const std::string& text) { bannerText = text; }
  // The first living hero says the text (after `delay` seconds when given).
  void sayLater(const std::string& text, double delay);
  // The first living hero says a random line of a message list of the data
  // file; the bubble goes after `keep` seconds.
  void sayRandom(const std::string& list, double keep = 2.25);
  // Entry i of a message list of the data file ("" when there is none).
  std::string message(const std::string& list, int i) const;
  void update(double frameTime);

 private:
  void placeParty(int x, int y, bool revive);
  // Takes the waiting floor change off the scheduler (empty when none waits).
  std::function<void()> takeFloorChange();

  std::function<void()> floorChange_;
  uint64_t floorChangeCall_ = 0;  // its call on the juggler; 0 when none waits
};
