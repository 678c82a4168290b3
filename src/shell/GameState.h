#pragma once
#include "core/EnumNames.h"

// The start-up of the game: the phone setting's three splash frames, then
// running (Init), or stopped for good by a broken asset (Failed).
enum class GameState { Splash, Splash2, Splash3, Init, Failed };

template <>
struct EnumNames<GameState> {
  static constexpr std::pair<GameState, const char*> table[] = {{GameState::Splash, "splash"},
                                                                {GameState::Splash2, "splash2"},
                                                                {GameState::Splash3, "splash3"},
                                                                {GameState::Init, "init"},
                                                                {GameState::Failed, "failed"}};
};
