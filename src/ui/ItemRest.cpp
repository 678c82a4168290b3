/*
 * Compares the board's stir count and the reset scaling with what settle() last stored; one
 * difference makes the whole host update again.
 */
#include "ui/ItemRest.h"

#include "actors/Party.h"
#include "ui/ItemBoard.h"
#include "ui/ItemUI.h"
#include "world/World.h"

bool ItemRest::resetShown() const { return board_.world.party().reset > 0; }

bool ItemRest::stirred() const { return fresh_ || board_.stirs != stirs_ || resetShown() != reset_; }

void ItemRest::keep(ItemUI& widget) {
  if (widget.update()) moving_.push_back(&widget);
}

void ItemRest::settle() {
  stirs_ = board_.stirs;
  reset_ = resetShown();
  fresh_ = false;
}
