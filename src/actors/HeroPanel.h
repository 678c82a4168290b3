#pragma once
#include <string>

// What a hero and its party ask of the hero's panel on the screen (its
// portrait): refresh the texts, bars and pictures after a change, follow the
// equipment slots, slide in and out, and go when the hero leaves. The
// interface builds the panel; the hero owns it.
class HeroPanel {
 public:
  virtual ~HeroPanel() = default;

  // The six combat values, after a level-up or a recalculation of the stats.
  virtual void setExtended() = 0;
  // The hero's picture with the worn equipment over it.
  virtual void setHeroPicture() = 0;
  // The experience bar and the level text.
  virtual void setExperience() = 0;
  // The life bar and the health text.
  virtual void setHealth() = 0;
  // The record worn in that slot changed: its widget is built again.
  virtual void showSlot(const std::string& slot) = 0;
  // Once per frame, from the equipment: the slot widgets move and scale.
  virtual void updateSlots() = 0;

  // Shows the equipment; with `extended` the combat values too.
  virtual void open(bool extended) = 0;
  // Folds the panel down to its top strip.
  virtual void close() = 0;
  // Once per frame, from the player: sliding and fading.
  virtual void update() = 0;
  // Takes the panel off the screen for good.
  virtual void remove() = 0;
};
