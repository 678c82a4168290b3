#pragma once
#include "core/EnumNames.h"

// The tutorial's step: the first visit to the base (Intro), the first floor's
// walk (Dungeon0), its first fight (Kill0), its second floor (Dungeon0_1), the
// first visit after a prestige reset (Reset), the homecoming after a lost raid
// (Dead), or no tutorial any more (Ended). Equip0, the step that asks for an
// item to be put on, keeps the sell area from selling.
enum class TutorialState { Intro, Dungeon0, Kill0, Dungeon0_1, Reset, Dead, Ended, Equip0 };

template <>
struct EnumNames<TutorialState> {
  static constexpr std::pair<TutorialState, const char*> table[] = {
      {TutorialState::Intro, "Intro"},           {TutorialState::Dungeon0, "Dungeon0"}, {TutorialState::Kill0, "Kill0"},
      {TutorialState::Dungeon0_1, "Dungeon0_1"}, {TutorialState::Reset, "Reset"},       {TutorialState::Dead, "Dead"},
      {TutorialState::Ended, "Ended"},           {TutorialState::Equip0, "Equip0"}};
};
