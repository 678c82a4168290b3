#pragma once
#include "core/EnumNames.h"

// Where the game is: the title screen (Menu), the base while the tutorial of a
// new game or of a prestige reset runs (StartGame), the base (Base), a dungeon
// floor (Dungeon), or the pause screen over any of them (Pause).
enum class DirectorState { Menu, StartGame, Base, Dungeon, Pause };

template <>
struct EnumNames<DirectorState> {
  static constexpr std::pair<DirectorState, const char*> table[] = {{DirectorState::Menu, "menu"},
                                                                    {DirectorState::StartGame, "startGame"},
                                                                    {DirectorState::Base, "base"},
                                                                    {DirectorState::Dungeon, "dungeon"},
                                                                    {DirectorState::Pause, "pause"}};
};
