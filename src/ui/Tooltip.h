#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Container.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "world/OwningList.h"

class SpriteEntity;
class World;
class TileEntity;
namespace platform {
class Event;
}

// A speech bubble over an actor or a label over a tile (the base's dungeon
// doors). It lives in the tooltip layer, inside the world, so it moves with
// the camera; the world's list of tooltips owns it, and frees it at the end
// of the frame in which it has faded out after remove().
class Tooltip {
 public:
  // What the bubble hangs over. Only handles: the actor or tile may go away
  // at any time and the bubble then fades out on its own.
  struct Target {
    // The drawing the tip points at (an actor's image or a tile's picture).
    std::weak_ptr<platform::DisplayObject> image;
    // An actor's bubble follows its drawing every frame; a tile's stays put
    // and bobs.
    bool actor = false;
    // The object whose life the bubble hangs on; when set and gone, so is
    // the bubble.
    std::weak_ptr<const void> owner;
    // True while the actor is dead: the bubble turns transparent.
    std::function<bool()> dead;
    // The target's own touch handler; taps on the bubble are passed on to it.
    std::function<void(platform::Event&)> touch;
    // For a door's label: whether the purse holds the door's price, asked
    // every frame; none for a door without a price (open) or another target.
    std::function<std::optional<bool>()> affordable;

    // Over a sprite entity (alive() decides dead); taps go to its touch().
    static Target of(SpriteEntity* entity);
    // Over a tile's picture; taps go to the tile's touch().
    static Target of(const std::shared_ptr<TileEntity>& tile);
  };

  Tooltip(World& world, std::string text, Target target);
  Tooltip(const Tooltip&) = delete;
  Tooltip& operator=(const Tooltip&) = delete;
  // Makes the bubble in the world's list of tooltips and puts it on screen.
  static Tooltip* create(World& world, const std::string& text, Target target);
  static Tooltip* create(World& world, const std::string& text, SpriteEntity* actor);
  static Tooltip* create(World& world, const std::string& text, const std::shared_ptr<TileEntity>& tile);

  World& world;
  std::string text;
  std::shared_ptr<platform::Container> holder;
  std::shared_ptr<platform::TextField> field;
  // The bubble's picture: "tooltipBg" itself, or grown to a longer text.
  std::shared_ptr<platform::DisplayObject> bg;
  Target target;
  int32_t tick = 0;
  float dx = 0, dy = 0;
  // How far keepApart() moved the bubble off its place over the speaker, in
  // its layer's units.
  float shiftX = 0, shiftY = 0;
  float my = -20;
  bool dueRemove = false;
  bool hovered = false;
  float spring = 0;

  void touch(platform::Event& event);
  // Starts the fade-out (again, when asked again); the bubble leaves 30
  // frames later.
  void remove();
  // Takes the bubble off the screen at once; its handles read null and the
  // list frees it at the end of the frame.
  void doRemove();
  // Re-anchors an actor's bubble over its drawing.
  void setActorPos();
  void update();

  bool removed() const { return removed_; }
  // What handles on the bubble watch: it expires with doRemove().
  std::weak_ptr<const void> liveToken() const { return live_; }
  // A door's price label: whether the gold held now pays for it; none for
  // any other bubble or label.
  std::optional<bool> priceAffordable() const;
  // The label's text colours while its price is held and while it is not.
  static constexpr uint32_t kAffordableColour = 0x7CFF6A, kUnaffordableColour = 0xFF8070, kPlainColour = 0xFFFFFF;
  // True when the bubble points at that drawing.
  bool hangsOver(const platform::DisplayObject* drawing) const;
  // Where the bubble rests once it has grown in, in its layer's space: at its
  // resting scale, over its target, a tile's label with the whole of its bob.
  platform::Rect restingBounds() const;
  // Where the bubble or label stands on the stage once grown in, moved as
  // keepApart() left it; empty while it fades out, over a dead actor, or
  // off the screen's tree.
  platform::Rect stageBounds() const;
  // Once a frame: the speech bubbles of different speakers, oldest first, and
  // what they must not cover (`kept`, in stage units: the floor banner, a HUD
  // button over the world; empty ones count as none) do not cover one
  // another. A later bubble that would cover an earlier one or a kept thing
  // is moved up, or aside when up would take it off the stage; one that
  // would still stand over the stage's top edge comes down onto it.
  static void keepApart(OwningList<Tooltip>& bubbles, const std::vector<platform::Rect>& kept);

 private:
  void attach();
  // The text's colour and glow for the price's state.
  void showAffordable();
  // Sizes the text and the bubble: the picture's own 120 x 50 when the text
  // fits there, otherwise as wide as the text needs up to a width that stays
  // on screen, and then as tall.
  void fitText();
  bool targetDead() const;
  float restingScale() const;
  float restingX() const;
  bool targetGone() const;
  bool removed_ = false;
  bool ownerGiven_ = false;
  std::shared_ptr<const int> live_ = std::make_shared<const int>(0);
};
