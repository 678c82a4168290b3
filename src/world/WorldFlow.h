#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Bullet;
class ItemUI;
class Message;
class SpriteEntity;
class TileEntity;
class Tooltip;

// What the world asks of the game's flow: where the game is, the moves
// between the base and the dungeons, the dungeon doors, the party's remarks,
// the world's clock and the live floating pieces. The director implements it.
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

  // The title and pause screens.
  // Leaves the title screen (a tap on it that no button took).
  virtual void startGame() = 0;
  // The title screen's last step: the base, its first visit's state.
  virtual void leaveTitle() = 0;
  // Deletes the saved game and starts the player over: one fresh warrior
  // who falls at once, so the wiped party goes home to the first tutorial.
  virtual void deleteSavedGame() = 0;
  // The HUD as the title screen leaves it, as the title screen keeps it, and
  // as a new floor shows it again when the tutorial had hidden it.
  virtual void showHUDForStart() = 0;
  virtual void hideHUDOnTitle() = 0;
  virtual void showHUDOnNextFloor() = 0;
  // Switches automatic re-entry off as its HUD button would.
  virtual void switchAutoRaidOff() = 0;

  // The dungeon doors of the base.
  virtual bool isUnlocked(int index) const = 0;
  virtual double dungeonPrice(int index) const = 0;
  // Pays for the door's dungeon and opens it.
  virtual void unlockDungeon(TileEntity& door) = 0;

  // The interface.
  virtual void closeInventory() = 0;
  // The inventory panel is open (the portraits stand higher then).
  virtual bool inventoryOpen() const = 0;
  // The details box fades out.
  virtual void hideInfoBox() = 0;
  // Asks every tooltip to fade out.
  virtual void removeTooltips() = 0;
  virtual void showBanner(const std::string& text) = 0;
  // The yes/no dialog asks the question; a yes runs the action, with `arg`
  // when the question is asked with one. A new question replaces an open one.
  virtual void ask(const std::string& question, std::function<void()> action) = 0;
  virtual void ask(const std::string& question, std::function<void(double)> action, double arg) = 0;

  // The party's words.
  // The first living hero says the text after `delay` seconds.
  virtual void sayLater(const std::string& text, double delay) = 0;
  // The first living hero says a random line of a message list of the data
  // file; the bubble goes after `keep` seconds.
  virtual void sayRandom(const std::string& list, double keep) = 0;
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

  // The live pieces: each adds itself when made and leaves when it ends.
  virtual std::vector<std::shared_ptr<Bullet>>& bullets() = 0;
  virtual std::vector<std::shared_ptr<Message>>& floatingTexts() = 0;
  virtual std::vector<std::shared_ptr<Tooltip>>& tooltips() = 0;

  // The hero who died last; the camera looks at it when the whole party is dead.
  virtual void heroFell(const std::shared_ptr<SpriteEntity>& hero) = 0;
  virtual std::shared_ptr<SpriteEntity> lastFallenHero() const = 0;

  // The item widget being dragged (none when null).
  virtual std::shared_ptr<ItemUI> draggedItem() const { return nullptr; }
  // A pick-up or a potion may rearrange the inventory under a drag: the drag
  // is set aside before and taken up again after, on the widget that then
  // holds the item.
  virtual void holdDrag() {}
  virtual void resumeDrag() {}

  // What the touches and keys that reach the root do (the input service).
  // A touch began: the tutorial steps on when it waits for one.
  virtual void touchBegan() {}
  // The info box, the inventory, the extended portraits and the combining panel close.
  virtual void closePanels() {}
  // A touch began in the pause screen: the game goes on once that screen shows.
  virtual void touchInPause() {}
  // The sell-all corner: asks whether to sell every item under the auto-sell level.
  virtual void askSellAll() {}
  virtual void toggleInventory() {}

  // The tutorial hears of the moments it waits for.
  // An item was picked up off the floor.
  virtual void tutorialItemPickedUp() {}
  // The inventory panel was toggled open or shut by its button or key.
  virtual void tutorialInventoryToggled(bool /*opened*/) {}
  // An item went onto a hero.
  virtual void tutorialEquipped() {}
};
