#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "world/OwningList.h"

class Bullet;
class Party;
class Message;
class SpriteEntity;
class TileEntity;
class Tooltip;

// What the world asks of the game's flow: where the game is, the moves
// between the base and the dungeons, the dungeon doors, the banner and the
// party's remarks, the world's clock and the live floating pieces. The
// director implements it. What the interface and the tutorial hear from the
// world goes through the party instead.
class WorldFlow {
 public:
  virtual ~WorldFlow() = default;

  // Where the game is.
  // The title screen.
  virtual bool onTitle() const = 0;
  // The base, its first visit (and the one after a reset) included.
  virtual bool inBase() const = 0;
  // The base after its first visit.
  virtual bool inBaseProper() const = 0;
  virtual bool inDungeon() const = 0;
  // The pause screen is up.
  virtual bool paused() const = 0;

  // The moves.
  virtual void goBase() = 0;
  virtual void enterDungeon(int index) = 0;
  virtual void nextLevel() = 0;
  virtual void goSecret() = 0;
  // The pause: the world holds still until the player resumes.
  virtual void pause() = 0;
  virtual void resume() = 0;
  // A change of floor, dungeon or run asked for by an effect (a floor skip, a
  // dungeon change, the prestige reset). It takes hold when the world next
  // moves: at the end of the entities' turn, or once a world held by the
  // freeze counter or the pause moves again; going home does not carry it out
  // early. One waits at a time: asked for again meanwhile, it is refused (false).
  virtual bool changeFloorSoon(std::function<void()> change) = 0;

  // The dungeon doors of the base.
  virtual bool isUnlocked(int index) const = 0;
  virtual double dungeonPrice(int index) const = 0;
  // Pays for the door's dungeon and opens it.
  virtual void unlockDungeon(TileEntity& door) = 0;

  // The floor banner.
  virtual void showBanner(const std::string& text) = 0;

  // The party's words.
  // The first living hero says the text after `delay` seconds.
  virtual void sayLater(const std::string& text, double delay) = 0;
  // Entry i of a message list of the data file ("" when there is none).
  virtual std::string message(const std::string& list, int i) const = 0;

  // The clock.
  // World ticks since the floor began (they stop while the world is frozen).
  virtual int32_t worldTick() const = 0;
  // The title screen's update counter.
  virtual int32_t titleTick() const = 0;
  // The world stands still for that many frames (a hit's weight, a hero joining).
  virtual void freeze(int32_t frames) = 0;
  virtual bool frozen() const = 0;

  // The live pieces, each list their one owner: made there, marked when
  // they end and freed at the end of the frame.
  virtual OwningList<Bullet>& bullets() = 0;
  virtual OwningList<Message>& floatingTexts() = 0;
  virtual OwningList<Tooltip>& tooltips() = 0;
  // Asks every tooltip to fade out.
  virtual void removeTooltips() = 0;

  // The player's party, the heroes and what the world knows of the player.
  // The flow sets it as soon as its party begins to be built (a plain read:
  // the entities ask for it on every turn).
  Party& party() const { return *party_; }

  // The hero who died last; the camera looks at it when the whole party is dead.
  virtual void heroFell(SpriteEntity* hero) = 0;
  // Null once that hero is gone.
  virtual SpriteEntity* lastFallenHero() const = 0;

 protected:
  Party* party_ = nullptr;
};
