#pragma once
#include "shell/EnumNames.h"

// Where the game is: the title screen, the base during the first visit's
// tutorial, the base, a dungeon floor, or the pause screen over either.
enum class DirectorState { Menu, StartGame, Base, Dungeon, Pause };

template <>
struct EnumNames<DirectorState> {
  static constexpr std::pair<DirectorState, const char*> table[] = {{DirectorState::Menu, "menu"},
                                                                    {DirectorState::StartGame, "startGame"},
                                                                    {DirectorState::Base, "base"},
                                                                    {DirectorState::Dungeon, "dungeon"},
                                                                    {DirectorState::Pause, "pause"}};
};
